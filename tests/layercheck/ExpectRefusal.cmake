# Runs the layer check over a small tree and passes only when it fails with
# the given message among its lines:
#   cmake -DCHECK=<LayerCheck.cmake> -DROOT=<tree> -DQT_HEADERS=<dir> -DMESSAGE=<text> -P ExpectRefusal.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DQT_HEADERS=${QT_HEADERS} -P ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed over ${ROOT}")
endif()
string(FIND "${output}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the layer check failed without: ${MESSAGE}")
endif()
