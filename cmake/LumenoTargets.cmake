# Test and picture programs drive the library; their own code needs no full
# optimisation, and at -O2 they were most of the build's time.
function(lumeno_quick_build name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

# What every test program, test library and picture program is compiled
# with. It must be the same for all of them: they share one precompiled
# header (tests/support/test_headers.h), made with lumeno_test_support.
function(lumeno_test_target name)
  target_link_libraries(${name} PRIVATE app Qt6::Test)
  if(NOT name STREQUAL "lumeno_test_support")
    target_link_libraries(${name} PRIVATE lumeno_test_support)
  endif()
  # Loaded by app at the first request.
  add_dependencies(${name} app_net)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Some tests take pictures through the same start (tests/support/screenshot.h).
  target_compile_definitions(${name} PRIVATE LUMENO_SCREENSHOT_SOURCE="${CMAKE_SOURCE_DIR}")
  # QtTest names each folder's own test-data paths, which would make the
  # shared header differ per folder; no test looks test data up.
  target_compile_options(${name} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  lumeno_quick_build(${name})
  if(name STREQUAL "lumeno_test_support")
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/test_headers.h)
  else()
    target_precompile_headers(${name} REUSE_FROM lumeno_test_support)
  endif()
  # The shared header begins with tests/support/patient_waits.h; without it,
  # that one is forced in alone.
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/patient_waits.h)
  endif()
  # The meta-object unit of a program whose headers hold no QObject is
  # empty: it needs no header at all (with the waits' QTest forced into it,
  # it took seconds).
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# lumeno_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <K=V...>] [TIMEOUT <s>] [ON_X_SERVER])
# One QTest executable per topic; every test runs headless on the offscreen
# platform, but one that is about the X server runs on a virtual one of its own.
function(lumeno_add_test name)
  cmake_parse_arguments(T "ON_X_SERVER" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  lumeno_test_target(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_ON_X_SERVER)
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/on_x_server.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMENO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
endfunction()

# lumeno_add_test_library(<name> SOURCES <files...> [LIBS <targets...>])
# A fixture several test programs share, compiled once.
function(lumeno_add_test_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  lumeno_test_target(${name})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# lumeno_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
function(lumeno_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE app benchmark::benchmark ${B_LIBS})
  add_dependencies(${name} app_net)
endfunction()

# Each area keeps its own CMakeLists.txt in a folder of its own.
# One added before them (to be defined first) is not added again.
function(lumeno_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  get_property(added DIRECTORY PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt AND NOT child IN_LIST added)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# lumeno_add_screenshots(<name> SOURCES <files...> [LIBS <targets...>])
# Not a test: scripts/screenshots.sh builds every such program (target "screenshots")
# and runs each on a virtual screen with the output folder as its argument.
function(lumeno_add_screenshots name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${S_SOURCES})
  lumeno_test_target(${name})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/app)
  set_property(GLOBAL APPEND PROPERTY LUMENO_SCREENSHOT_PROGRAMS ${name})
endfunction()
