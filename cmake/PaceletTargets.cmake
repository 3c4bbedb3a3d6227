# Helpers shared by every folder's CMakeLists.

# CI builds treat warnings as errors; local builds only show them.
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
  set(pacelet_werror_default ON)
else()
  set(pacelet_werror_default OFF)
endif()
option(PACELET_WERROR "Treat warnings in our own code as errors" ${pacelet_werror_default})

# Warnings for our own code only; generated and third-party code is left alone.
function(pacelet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${PACELET_WERROR}>:-Werror>)
endfunction()

# The folder of the current CMakeLists relative to the checkout, e.g.
# "platform/core" or "activity/pages".
function(pacelet_folder out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Stages the listed headers of a target under build/include/<target>/<folder>/
# as links to the sources and returns that include root. A target that links
# another sees exactly the headers that one lists, spelled as in the checkout
# ("store/WatchDataManager.h"), and no header of a target it does not link.
function(pacelet_stage_headers target out)
  pacelet_folder(folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(source ${ARGN})
    if(source MATCHES "\\.h$")
      get_filename_component(name ${source} NAME)
      get_filename_component(dir ${source} DIRECTORY)
      file(MAKE_DIRECTORY ${root}/${folder}/${dir})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${root}/${folder}/${source} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Exposes a whole folder (tests, tools, benchmarks) under its checkout path
# to the targets given; used where no other target includes those headers.
function(pacelet_stage_folder target)
  pacelet_folder(folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# pacelet_library(NAME SOURCES ... [DEPS ...]): one static library for one
# folder, its sources listed by the caller. DEPS are linked publicly: a layer
# hands its own dependencies on to the layers above it. A folder of headers
# only (plain record types) is an interface library with nothing to compile.
function(pacelet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
  if(compiled)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    set(scope INTERFACE)
  endif()
  pacelet_stage_headers(${name} include_root ${ARG_SOURCES})
  target_include_directories(${name} ${scope} ${include_root})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(compiled)
    pacelet_warnings(${name})
  endif()
endfunction()

# pacelet_test(NAME SOURCES ... DEPS ...): one GoogleTest executable per
# tested target, each test case registered with CTest on its own.
function(pacelet_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pacelet_testsupport ${ARG_DEPS})
  pacelet_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
