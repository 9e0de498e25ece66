# Shared helpers for the project's targets.

if(ORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVEL_BUILD_FUZZ)
  # Everything the fuzz targets link is instrumented for coverage and checked by ASan.
  # -fno-sanitize=function: with clang 14 it fails to compile the kit together with the
  # fuzzer instrumentation ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ORVEL_LINKER: a linker for -fuse-ld=<name> (lld, mold), taken only when the
# compiler links with it; otherwise the default linker, with a note.
set(ORVEL_LINKER "" CACHE STRING "Linker passed as -fuse-ld=<name> (lld, mold); empty for the default")
if(ORVEL_LINKER)
  include(CheckLinkerFlag)
  string(MAKE_C_IDENTIFIER "${ORVEL_LINKER}" linker_id)
  check_linker_flag(CXX "-fuse-ld=${ORVEL_LINKER}" ORVEL_LINKER_${linker_id}_WORKS)
  if(ORVEL_LINKER_${linker_id}_WORKS)
    add_link_options(-fuse-ld=${ORVEL_LINKER})
  else()
    message(STATUS "Linker ${ORVEL_LINKER} not usable here: the default linker links")
  endif()
endif()

function(orvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports std::string assignments of literals as overlapping copies (a false positive).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orvel_library(<target> [DEPS <targets...>])
# One static library per folder, from every .cpp directly in it. Includes are
# written from the project root: #include "platform/engine/time.h".
function(orvel_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND srcs ${ARG_SOURCES})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    orvel_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orvel_tests(<name> LIBS <targets...>)
# One GoogleTest executable per tests/ folder, from every *_test.cpp in it.
function(orvel_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(APPEND srcs ${ARG_SOURCES})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  orvel_warnings(${name})
  if(ORVEL_PCH)
    # Every test file includes GoogleTest, itself or through its fixture: parsed once per executable.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120
                       WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# orvel_bench(<name> LIBS <targets...>): one Google Benchmark executable per bench/ folder.
function(orvel_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  list(APPEND srcs ${ARG_SOURCES})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  orvel_warnings(${name})
endfunction()

# orvel_fuzz(<name> SOURCE <file> LIBS <targets...> [CORPUS <dir>] [SECONDS <n>])
# A libFuzzer target, run by CTest for a bounded time over its seed corpus.
function(orvel_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS;SECONDS" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  orvel_warnings(${name})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  set(args -max_total_time=${ARG_SECONDS} -print_final_stats=1 ${work})
  if(ARG_CORPUS)
    list(APPEND args ${ARG_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${args})
  set_property(GLOBAL APPEND PROPERTY ORVEL_FUZZ_TARGETS ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# Adds every folder below <root> that holds a CMakeLists.txt. Those files never
# add_subdirectory themselves, so a new folder needs no edit elsewhere.
function(orvel_add_tree root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(d ${f} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
    add_subdirectory(${d} ${PROJECT_BINARY_DIR}/${rel})
  endforeach()
endfunction()

# orvel_uses_sample_data(<target>): the target runs on the sample asset set in the
# build tree. Only its link waits for the table conversion, not its compiles.
function(orvel_uses_sample_data target)
  if(NOT TARGET sample_data)
    return()
  endif()
  if(CMAKE_GENERATOR MATCHES "Ninja")
    get_target_property(files sample_data ORVEL_SAMPLE_DATA_FILES)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
  else()
    add_dependencies(${target} sample_data)
  endif()
endfunction()
