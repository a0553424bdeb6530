# Helpers that give every library, test, fuzz target and benchmark the same shape.

# lotus_library(NAME SOURCES ... [LIBS ...]): a static library whose headers are
# included from the source root ("core/Logger.h").
function(lotus_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# lotus_test(NAME SOURCES ... [LIBS ...]): a GoogleTest program; each test case
# becomes a CTest test, run from the source root with the packaged resources. Its main
# (tests/TestMain.cpp) gives the run a temporary persistent data folder.
function(lotus_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(LOTUS_FUZZ)
    return()
  endif()
  if(NOT TARGET lotus_test_main)
    add_library(lotus_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(lotus_test_main PUBLIC GTest::gtest)
    target_include_directories(lotus_test_main PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lotus_test_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE LOTUS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # NO_PRETTY_VALUES: a parameterised case is named by its name generator, never by the
  # printed bytes of its value.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "LOTUS_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
endfunction()

# lotus_fuzz(NAME SOURCES ... [LIBS ...] [CORPUS dir...]): a libFuzzer target, built
# only in the fuzz build, registered as a short CTest run labelled "fuzz". The seed folders
# are read, never written; what the runs find goes to NAME-corpus in the build folder. Each
# target is also listed in fuzz-targets.txt of the build folder (name, program, folders) for
# long runs (scripts/fuzz-long).
function(lotus_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(NOT LOTUS_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(seeds "")
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${LOTUS_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${corpus} ${seeds}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  list(JOIN seeds " " seedText)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name}\t${CMAKE_CURRENT_BINARY_DIR}/${name}\t${corpus} ${seedText}\n")
endfunction()

# lotus_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (not run by the tests).
function(lotus_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(LOTUS_FUZZ OR LOTUS_SANITIZE)
    return()
  endif()
  # Its main (bench/BenchMain.cpp) gives the run a temporary persistent data folder.
  if(NOT TARGET lotus_bench_main)
    add_library(lotus_bench_main STATIC ${PROJECT_SOURCE_DIR}/bench/BenchMain.cpp)
    target_link_libraries(lotus_bench_main PUBLIC benchmark::benchmark)
    target_include_directories(lotus_bench_main PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} lotus_bench_main benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE LOTUS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# lotus_folder_library(NAME [SUBDIRS dir...] [LIBS ...]): a library of every .cpp file in the
# current folder (and the named subfolders), so adding a class needs no build-file edit.
function(lotus_folder_library name)
  cmake_parse_arguments(L "" "" "SUBDIRS;LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${L_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    # A folder that has no classes yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
    return()
  endif()
  lotus_library(${name} SOURCES ${sources} LIBS ${L_LIBS})
endfunction()

# lotus_folder_test(NAME [LIBS ...]): one GoogleTest program of every *Test.cpp in the current
# folder.
function(lotus_folder_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  lotus_test(${name} SOURCES ${sources} LIBS ${T_LIBS})
endfunction()

# lotus_add_subfolders(): adds every subfolder of the current folder that has a CMakeLists.txt.
function(lotus_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
