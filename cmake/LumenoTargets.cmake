# Test and picture programs drive the library; their own code needs no full
# optimisation, and at -O2 they were most of the build's time.
function(lumeno_quick_build name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

# lumeno_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <K=V...>] [TIMEOUT <s>] [ON_X_SERVER])
# One QTest executable per topic; every test runs headless on the offscreen
# platform, but one that is about the X server runs on a virtual one of its own.
function(lumeno_add_test name)
  cmake_parse_arguments(T "ON_X_SERVER" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE app Qt6::Test ${T_LIBS})
  # Loaded by app at the first request.
  add_dependencies(${name} app_net)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Some tests take pictures through the same start (tests/support/screenshot.h).
  target_compile_definitions(${name} PRIVATE LUMENO_SCREENSHOT_SOURCE="${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/patient_waits.h)
  lumeno_quick_build(${name})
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

# lumeno_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
function(lumeno_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE app benchmark::benchmark ${B_LIBS})
  add_dependencies(${name} app_net)
endfunction()

# Each area keeps its own CMakeLists.txt in a folder of its own.
function(lumeno_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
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
  target_link_libraries(${name} PRIVATE app Qt6::Test ${S_LIBS})
  add_dependencies(${name} app_net)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/app)
  # Where the stand-in's scripts are found (tests/support/screenshot.h).
  target_compile_definitions(${name} PRIVATE LUMENO_SCREENSHOT_SOURCE="${CMAKE_SOURCE_DIR}")
  lumeno_quick_build(${name})
  set_property(GLOBAL APPEND PROPERTY LUMENO_SCREENSHOT_PROGRAMS ${name})
endfunction()
