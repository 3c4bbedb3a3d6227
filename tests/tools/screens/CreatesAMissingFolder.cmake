# Renders one screen into a folder two levels below one that does not exist
# yet, and checks that its picture is there.
file(REMOVE_RECURSE ${OUT})
set(target ${OUT}/missing/folder)
execute_process(COMMAND ${TOOL} ${target} account-welcome RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pacelet-screens ${target} failed (${status}): ${output}")
endif()
if(NOT EXISTS ${target}/account-welcome.png)
  message(FATAL_ERROR "no ${target}/account-welcome.png: ${output}")
endif()
