# Test and picture programs drive the library; their own code needs no full
# optimisation, and at -O2 they were most of the build's time. Nor line
# tables: the library's frames keep theirs, and the tests' own took up to a fifth
# of their compile time.
function(lumeno_quick_build name)
  target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g0>")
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
  # The shared header begins with tests/support/patient_waits.h and
  # test_main.h; without it, those are forced in alone.
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/patient_waits.h
                                           -include ${CMAKE_SOURCE_DIR}/tests/support/test_main.h)
  endif()
  # The meta-object unit of a program whose headers hold no QObject is
  # empty: it needs no header at all (with the waits' QTest forced into it,
  # it took seconds).
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# lumeno_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <K=V...>] [TIMEOUT <s>]
#                 [ON_X_SERVER] [ALONE] [DEFINES <D=V...>] [INCLUDES <dirs...>] [DEPENDS <targets...>])
# One QTest program per topic. The programs of one folder are compiled
# together into one executable (see tests/support/test_main.h); each is still
# a test of its own, run alone in its own process. Every test runs headless on
# the offscreen platform, but one that is about the X server runs on a virtual
# one of its own. A program with a main of its own is built ALONE.
function(lumeno_add_test name)
  cmake_parse_arguments(T "ON_X_SERVER;ALONE" "TIMEOUT" "SOURCES;LIBS;ENV;DEFINES;INCLUDES;DEPENDS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(sources "")
  foreach(source ${T_SOURCES})
    get_filename_component(source "${source}" ABSOLUTE)
    list(APPEND sources "${source}")
  endforeach()
  get_property(names DIRECTORY PROPERTY LUMENO_TESTS)
  if(NOT names)
    cmake_language(DEFER CALL lumeno_add_folder_tests)
  endif()
  set_property(DIRECTORY APPEND PROPERTY LUMENO_TESTS ${name})
  foreach(part SOURCES LIBS ENV DEFINES INCLUDES DEPENDS)
    set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_${part} "${T_${part}}")
  endforeach()
  set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_SOURCES "${sources}")
  set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_TIMEOUT ${T_TIMEOUT})
  set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_ON_X_SERVER ${T_ON_X_SERVER})
  set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_ALONE ${T_ALONE})
endfunction()

# Run at the end of a folder's CMakeLists.txt: its tests' executable, alone
# or shared, and the tests.
function(lumeno_add_folder_tests)
  get_property(names DIRECTORY PROPERTY LUMENO_TESTS)
  set(shared "")
  foreach(name ${names})
    get_property(alone DIRECTORY PROPERTY LUMENO_TEST_${name}_ALONE)
    if(alone)
      lumeno_add_test_program(${name} ${name})
    else()
      list(APPEND shared ${name})
    endif()
  endforeach()
  list(LENGTH shared count)
  if(count EQUAL 1)
    lumeno_add_test_program(${shared} ${shared})
  elseif(count GREATER 1)
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    lumeno_add_test_program(tests_${folder} ${shared})
  endif()
endfunction()

# lumeno_add_test_program(<executable> <test names...>)
function(lumeno_add_test_program program)
  set(names ${ARGN})
  list(LENGTH names count)
  add_executable(${program})
  lumeno_test_target(${program})
  target_link_libraries(${program} PRIVATE lumeno_test_main)
  if(count GREATER 1)
    # Each of its programs' sources parses the same headers: together they
    # parse them once.
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  endif()
  foreach(name ${names})
    foreach(part SOURCES LIBS ENV DEFINES INCLUDES DEPENDS TIMEOUT ON_X_SERVER PICTURES)
      get_property(T_${part} DIRECTORY PROPERTY LUMENO_TEST_${name}_${part})
    endforeach()
    # The shared main finds a program by its source's name.
    if(count GREATER 1)
      set(own ${T_SOURCES})
      list(FILTER own INCLUDE REGEX "/${name}\\.cpp$")
      if(NOT own)
        message(FATAL_ERROR "test ${name}: its source must be named ${name}.cpp")
      endif()
    endif()
    target_sources(${program} PRIVATE ${T_SOURCES})
    target_link_libraries(${program} PRIVATE ${T_LIBS})
    target_compile_definitions(${program} PRIVATE ${T_DEFINES})
    target_include_directories(${program} PRIVATE ${T_INCLUDES})
    if(T_DEPENDS)
      add_dependencies(${program} ${T_DEPENDS})
    endif()
    if(T_PICTURES)
      set_property(GLOBAL APPEND PROPERTY LUMENO_SCREENSHOT_EXECUTABLES ${program})
      set_property(GLOBAL APPEND PROPERTY LUMENO_SCREENSHOT_PROGRAMS ${name})
      continue()
    endif()
    set(command $<TARGET_FILE:${program}>)
    if(count GREATER 1)
      list(APPEND command ${name})
    endif()
    if(T_ON_X_SERVER)
      add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/on_x_server.sh ${command})
    else()
      add_test(NAME ${name} COMMAND ${command})
    endif()
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMENO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
  endforeach()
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
# Not a test: a program of its folder's executable like the tests (its source
# <name>.cpp has LUMENO_PICTURE_MAIN for main), but no ctest test.
# scripts/screenshots.sh builds every executable holding one (target
# "screenshots") and runs each such program on a virtual screen with the output
# folder as its argument.
function(lumeno_add_screenshots name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  lumeno_add_test(${name} SOURCES ${S_SOURCES} LIBS ${S_LIBS} INCLUDES ${CMAKE_SOURCE_DIR}/app)
  set_property(DIRECTORY PROPERTY LUMENO_TEST_${name}_PICTURES ON)
endfunction()
