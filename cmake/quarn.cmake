# Helpers shared by every folder.
include(GoogleTest)

include(${CMAKE_CURRENT_LIST_DIR}/libraries_alone.cmake)

# The libraries whose sources are compiled several to a unit (the large ones, whose files spend
# most of their compile time in the same headers).
set(QUARN_UNITY_LIBRARIES base game obj3d GFX DazeVezuv gfont pexal_lib)

# quarn_unity(target alone srcs...) : compiles the target's sources several to a unit when
# QUARN_UNITY_BUILD is on, those listed in the variable named by alone (QUARN_LIBRARIES_ALONE, made
# by tools/unity/unity_names.py, or QUARN_TESTS_ALONE) by themselves.
function(quarn_unity target alone)
  if(NOT QUARN_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST ${alone})
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# quarn_library(name) : a static library from every .cpp below the calling folder.
function(quarn_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(name IN_LIST QUARN_UNITY_LIBRARIES)
      quarn_unity(${name} QUARN_LIBRARIES_ALONE ${srcs})
    endif()
  else()
    # nothing built here yet: headers only
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# quarn_test(name LIBS ... [WAITING filter]) : one GoogleTest executable from every .cpp in the
# calling folder (not its sub-folders), run headless (SDL dummy drivers) from its own scratch
# directory. WAITING names (as a GoogleTest filter) the cases that mostly wait: programs on a real
# X server driven at a person's pace, whole front-end runs.
#
# Each case takes one slot of a ctest resource: "cpu" for the cases that compute, "waits" for the
# waiting ones. tools/setup.sh gives ctest as many cpu slots as there are cores and more waits
# slots besides, so waiting cases run alongside the computing ones without crowding the cores;
# the waiting cases are started first (their cost), so that they never make the run's tail.
# A plain `ctest` without a resource file ignores the slots.
function(quarn_test name)
  cmake_parse_arguments(QT "" "WAITING" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} quarn_test_main GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # Test files compiled several to a unit: most of a test file's compile time goes to the headers
  # and templates it shares with its neighbours. A file whose own helpers share a name with a
  # neighbour's is listed in QUARN_TESTS_ALONE (tests/CMakeLists.txt) and compiled by itself. In a
  # unit, GCC takes a file's fixtures in an unnamed namespace for a header's.
  quarn_unity(${name} QUARN_TESTS_ALONE ${srcs})
  # The test code itself is optimised less than the libraries it tests: the cases spend their
  # time in the libraries, and the test code compiles in three quarters of the time at -O1 (a
  # third, unoptimised, under the sanitizers, where the libraries keep -O1).
  if(QUARN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${work})
  # Each case is its own ctest test, so a failure is named in the output. The environment the
  # tests need is set by their entry (tests/test_main.cpp).
  if(QT_WAITING)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${work}
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${QT_WAITING}"
      PROPERTIES TIMEOUT 600 RESOURCE_GROUPS "waits:1" COST 1000)
    set(computing "-${QT_WAITING}")
  else()
    set(computing "*")
  endif()
  if(QUARN_SANITIZE)
    # Under the sanitizers a process costs a few tenths of a second to start and leak-check, so
    # the computing cases run a suite to a process (cmake/gtest_suites.cmake); the optimised
    # build keeps a case to a process.
    set(exclude "")
    if(QT_WAITING)
      set(exclude "-${QT_WAITING}")
    endif()
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D PROGRAM=${name} -D FILTER=* "-D EXCLUDE=${exclude}" -D WORKDIR=${work}
              -D OUT=${suites} -D TIMEOUT=600 -D RESOURCES=cpu:1 -P ${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake
      VERBATIM)
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
    file(WRITE ${include} "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${work}
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${computing}"
      PROPERTIES TIMEOUT 600 RESOURCE_GROUPS "cpu:1")
  endif()
endfunction()

# quarn_bench(name LIBS ...) : one Google Benchmark executable from every .cpp in the calling folder.
function(quarn_bench name)
  cmake_parse_arguments(QB "" "" "LIBS" ${ARGN})
  if(NOT QUARN_BENCH)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${QB_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# quarn_program(target file_name) : put a program into the game directory under its shipped name.
function(quarn_program target file_name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${file_name}
    SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${QUARN_GAME_DIR})
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(quarn_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quarn_link(target lib ...) : links the libraries that exist (folders fill in over time).
function(quarn_link target)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()
