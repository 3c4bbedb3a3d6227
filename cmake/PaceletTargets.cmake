# Helpers shared by every folder's CMakeLists.

# Warnings for our own code only; generated and third-party code is left alone.
function(pacelet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# pacelet_library(NAME DIR [DEPS ...]): one library for one subsystem folder.
# Its sources are the folder's own .cpp/.h files (subfolders listed in SUBDIRS
# join them), so adding a class means adding its two files.
function(pacelet_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS;EXCLUDE" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pacelet_warnings(${name})
endfunction()

# pacelet_test(NAME DIR DEPS ...): one GoogleTest executable per tests/ folder,
# each test case registered with CTest on its own.
function(pacelet_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE pacelet_testsupport ${ARG_DEPS})
  pacelet_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
