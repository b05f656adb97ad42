# Runs one QtTest program of the Windows build under Wine. Wine loses what a
# program writes to a pipe now and then, so the test writes its log to a file
# (QtTest's "-o FILE,txt"), which is then printed here. The run fails unless
# the program exited 0 and its log closes on a totals line with at least one
# test passed, none failed and none skipped. Wine hands no variable whose name
# begins with QT_ to Windows programs, so QT_QPA_PLATFORM never arrives: the
# offscreen platform is named on the command line instead. EMULATOR is
# tests/windows/wine-run.sh, told the log's name: a program that wrote its
# log has run, and is never started a second time.
#   cmake -DEMULATOR=wine-run.sh -DPROGRAM=... -DLOG=... -P RunQtTest.cmake
foreach(var EMULATOR PROGRAM LOG)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

get_filename_component(log_dir "${LOG}" DIRECTORY)
file(MAKE_DIRECTORY "${log_dir}")
file(REMOVE "${LOG}")
execute_process(COMMAND "${EMULATOR}" --log "${LOG}" "${PROGRAM}" -platform offscreen -o "${LOG},txt"
                RESULT_VARIABLE status INPUT_FILE /dev/null)
if(NOT EXISTS "${LOG}")
  message(FATAL_ERROR "${PROGRAM} wrote no log (exit ${status})")
endif()
file(READ "${LOG}" log)
message("${log}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}")
endif()
if(NOT log MATCHES "Totals: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped")
  message(FATAL_ERROR "${PROGRAM}: no totals line in its log")
endif()
if(CMAKE_MATCH_1 EQUAL 0 OR NOT CMAKE_MATCH_2 EQUAL 0 OR NOT CMAKE_MATCH_3 EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: ${CMAKE_MATCH_1} passed, ${CMAKE_MATCH_2} failed, ${CMAKE_MATCH_3} skipped")
endif()
