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

# pacelet_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): one static
# library for one folder, its sources listed by the caller. DEPS are linked
# publicly: a layer hands its own dependencies on to the layers above it.
# PRIVATE_DEPS serve only the target's own sources (its headers show none of
# their types), so the targets above it compile without them. A folder of
# headers only (plain record types) is an interface library with nothing to
# compile.
function(pacelet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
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
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    pacelet_warnings(${name})
  endif()
endfunction()

# pacelet_test(NAME [WIDGETS] SOURCES ... DEPS ...): one GoogleTest executable
# per tested target, linking only the test support its layer may use: a
# logic target's tests run under a QCoreApplication with the core support
# (sandbox, resets, fake network manager); WIDGETS gives a QApplication and
# the widget support (piece fixture, shown windows, toasts). Tests against
# the simulated service host name pacelet_testsupport_host in DEPS.
function(pacelet_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE pacelet_testsupport_widgets)
  else()
    target_link_libraries(${name} PRIVATE pacelet_testmain)
  endif()
  target_link_libraries(${name} PRIVATE pacelet_testsupport ${ARG_DEPS})
  pacelet_warnings(${name})
  pacelet_add_suites(${name} ${ARG_SOURCES})
endfunction()

# pacelet_add_suites(EXECUTABLE SOURCES ...): one CTest per test suite named
# in the sources ("store_tests.StepRecordStore"), each one process running
# that suite's cases, plus "<executable>.rest" for any case no suite's
# filter took (a suite added since CMake last ran, or made by a macro of our
# own), so nothing goes unrun. A process per case would start the
# application hundreds of times over. Time-outs come from ctest's --timeout
# (scripts/test gives a sanitizer build more).
function(pacelet_add_suites exe)
  set(suites)
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} text)
    string(REGEX MATCHALL "[^A-Za-z0-9_](TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*"
      found "\n${text}")
    foreach(match ${found})
      string(REGEX REPLACE ".*\\([ \t\r\n]*" "" suite "${match}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(taken)
  foreach(suite ${suites})
    # Plain, parameterised (Prefix/Suite.Case) and typed (Suite/0.Case) cases.
    set(filter "${suite}.*:${suite}/*:*/${suite}.*:*/${suite}/*")
    string(APPEND taken ":${filter}")
    add_test(NAME ${exe}.${suite} COMMAND ${exe} --gtest_filter=${filter} --gtest_brief=1)
    set_tests_properties(${exe}.${suite} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
  string(SUBSTRING "${taken}" 1 -1 taken)
  add_test(NAME ${exe}.rest COMMAND ${exe} --gtest_filter=-${taken} --gtest_brief=1)
  set_tests_properties(${exe}.rest PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# pacelet_module(NAME FOR TARGET DEFINE MACRO SOURCES ... HEADERS ... DEPS ...):
# a part of TARGET kept out of start-up in a module of its own, which TARGET
# loads when it is first needed (ModuleLoader). Only its maker is exported;
# HEADERS are the checkout headers its sources include (a class with signals
# among them keeps its own copy of the meta-object). TARGET is built after
# the module and finds it through MACRO, the path where the build made it.
function(pacelet_module name)
  cmake_parse_arguments(ARG "" "FOR;DEFINE" "SOURCES;HEADERS;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${ARG_HEADERS})
  pacelet_stage_headers(${name} module_root ${ARG_HEADERS})
  target_include_directories(${name} PRIVATE ${module_root})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  pacelet_warnings(${name})
  add_dependencies(${ARG_FOR} ${name})
  target_compile_definitions(${ARG_FOR} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()
