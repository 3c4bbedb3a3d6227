# Renders the screens that show the time, the host's step counts, a QR code
# of a moment, or a background picked at random, twice, and checks that
# both renders give the same bytes.
set(screens home-page-today home-row-segment-run-today circle-qr-card circle-home-other game-live-ranking)
file(REMOVE_RECURSE ${OUT})
foreach(run first second)
  execute_process(COMMAND ${TOOL} ${OUT}/${run} ${screens} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pacelet-screens ${OUT}/${run} failed (${status}): ${output}")
  endif()
endforeach()
foreach(screen ${screens})
  if(NOT EXISTS ${OUT}/first/${screen}.png)
    message(FATAL_ERROR "no ${OUT}/first/${screen}.png")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${screen}.png ${OUT}/second/${screen}.png
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${screen} differs between two renders")
  endif()
endforeach()
