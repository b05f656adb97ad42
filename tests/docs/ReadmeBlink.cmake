# The README's animated sheet, docs/blink.png, is what dyeloom-cli animate
# makes of the blinking sample today: made afresh and compared byte for byte.
# With -DUPDATE=ON the file in docs/ is replaced instead.
#   cmake -DCLI=... -DSOURCE_DIR=... -DWORK_DIR=... [-DUPDATE=ON] -P ReadmeBlink.cmake
foreach(var CLI SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(made "${WORK_DIR}/blink.png")
execute_process(
  COMMAND "${CLI}" animate "${SOURCE_DIR}/samples/portrait5.fox"
          "--code" "1=t58K#J;;;;;$%#" "--code" "2=w58K#J%%%%%$%#AB" "--code" "3=t######$$$$"
          "--large" "1" "-o" "${made}"
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS "${made}")
  message(FATAL_ERROR "dyeloom-cli animate failed (${status}): ${err}")
endif()
if(UPDATE)
  file(COPY_FILE "${made}" "${SOURCE_DIR}/docs/blink.png")
  message(STATUS "docs/blink.png written")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${made}" "${SOURCE_DIR}/docs/blink.png"
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "docs/blink.png is not what animate makes now (${made}); "
                      "run this script with -DUPDATE=ON and look at the result")
endif()
