# orvel_compile_fail_test(<name> SOURCE <file> CASES <n> [INCLUDES <dirs...>])
# Tests that each case 1..n of <file> (compiled with -DORVEL_CASE=<i>) does not
# compile, and that case 0, the same code written correctly, does: the control
# shows that a failing case fails for its own line, not for a broken set-up.
# Only the compiler's front end runs (-fsyntax-only), at test time.
function(orvel_compile_fail_test name)
  cmake_parse_arguments(ARG "" "SOURCE;CASES" "INCLUDES" ${ARGN})
  set(includes ${PROJECT_SOURCE_DIR} ${ARG_INCLUDES})
  list(JOIN includes "|" joined)
  foreach(i RANGE ${ARG_CASES})
    add_test(NAME ${name}.case${i}
             COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE=${ARG_SOURCE} -DCASE=${i}
                     "-DINCLUDES=${joined}" -P ${PROJECT_SOURCE_DIR}/cmake/CompileFail.cmake)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" dirs "${INCLUDES}")
  set(flags)
  foreach(d ${dirs})
    if(d)
      list(APPEND flags "-I${d}")
    endif()
  endforeach()
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} -DORVEL_CASE=${CASE} ${SOURCE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(CASE EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "The control case does not compile:\n${err}")
  elseif(NOT CASE EQUAL 0 AND result EQUAL 0)
    message(FATAL_ERROR "Case ${CASE} compiles; it must not.")
  endif()
endif()
