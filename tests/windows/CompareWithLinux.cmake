# The Windows dyeloom-cli (run under Wine) against the Linux one: for the same
# inputs the files they write and the pictures they send to standard output
# are the same bytes, and their text output is the same but for line ends,
# which are CR LF from the Windows build.
#   cmake -DHOST_CLI=... -DWINDOWS_CLI=... -DEMULATOR=wine -DSOURCE_DIR=...
#         -DWORK_DIR=... -P CompareWithLinux.cmake
foreach(var HOST_CLI WINDOWS_CLI EMULATOR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
foreach(program "${HOST_CLI}" "${WINDOWS_CLI}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "${program} does not exist")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/linux" "${WORK_DIR}/windows")
foreach(side linux windows)
  foreach(name portrait.png portrait.fox portrait.fsh portrait.gif portrait.bmp portrait5.fox
               species.fox)
    file(COPY "${SOURCE_DIR}/samples/${name}" DESTINATION "${WORK_DIR}/${side}")
  endforeach()
  file(COPY "${SOURCE_DIR}/tests/data/remap-chart.fox" DESTINATION "${WORK_DIR}/${side}")
  file(WRITE "${WORK_DIR}/${side}/crlf.ini" "Name=Quill\r\nColors=t58K#J%%%%%$%#\r\nDesc=x\r\n")
endforeach()

# Codes without ";", which would split a CMake list.
set(code "1=t58K#J%%%%%$%#")
set(wcode "w58K#J%%%%%$%#AB")
# Each case: a name, then "out:FILE" for a file to compare ("out32:FILE" for a
# BMP file that must be 32-bit), "stdout" for binary standard output or "text"
# for text output, then the arguments, split by commas. portrait5.fox is a
# 32-bit FOX5 portrait of several frames (LZMA-compressed, shaded by w codes)
# whose program blinks: its animated sheets hold every frame of one pass.
# species.fox holds three portraits (Male, Female, Unspecified), chosen with
# --portrait by number or label; the female one blinks.
# remap-chart.fox is one 32-bit remap frame of every colour and blend step at
# reds 0 to 255, shaded under several codes (indices past a family's end among
# them) and, as the large view without a code, by its own shades.
set(cases
  "render-jpg|out:sheet.jpg|render,portrait.png,--code,${code},--code,2=tAAAAAAAAAA,--code,6=t,--large,1,-o,sheet.jpg"
  "render-bmp|out:sheet.bmp|render,portrait.fox,--code,${code},--code,4=t%%%%%%%%%%,-o,sheet.bmp"
  "render-stdout-jpg|stdout|render,portrait.gif,--code,${code},-o,-"
  "render-stdout-bmp|stdout|render,portrait.bmp,--code,${code},--bmp,-o,-"
  "remap|out:remapped.bmp|remap,portrait.fsh,t58K#J%%%%%$%#,-o,remapped.bmp"
  "sweep|out:sweep.jpg|sweep,portrait.png,hair,-o,sweep.jpg"
  "decode|text|decode,t58K#J%%%%%$%#"
  "decode-map|text|decode,--map,t58K#J%%%%%$%#"
  "random|text|random,--count,20,--seed,42"
  "colors|text|colors,crlf.ini"
  "inspect|text|inspect,portrait.fox"
  "render-fox5-jpg|out:sheet5.jpg|render,portrait5.fox,--code,1=${wcode},--code,3=tAAAAAAAAAA,--large,1,-o,sheet5.jpg"
  "render-fox5-bmp|out:sheet5.bmp|render,portrait5.fox,--frame,3,--code,2=${wcode},--large,2,-o,sheet5.bmp"
  "remap-fox5|out32:remapped5.bmp|remap,portrait5.fox,${wcode},--frame,2,-o,remapped5.bmp"
  "inspect-fox5|text|inspect,portrait5.fox"
  "remap-chart-t|out32:chart-t.bmp|remap,remap-chart.fox,t58K#J%%%%%$%#,-o,chart-t.bmp"
  "remap-chart-w|out:chart-w.png|remap,remap-chart.fox,${wcode},-o,chart-w.png"
  "remap-chart-past|out32:chart-past.bmp|remap,remap-chart.fox,w<<P@AAAAA<A,-o,chart-past.bmp"
  "render-chart|out:chart.png|render,remap-chart.fox,--code,1=tAAAAAAAAAA,--code,2=w$$$$$$$$$$$$,--code,3=t,--large,none,-o,chart.png"
  "areas-chart|out:chart-areas.png|areas,remap-chart.fox,--scale,2,-o,chart-areas.png"
  "timeline-fox5|text|timeline,portrait5.fox,--ms,10000"
  "animate-apng|out:blink.png|animate,portrait5.fox,--code,1=${wcode},--code,2=tAAAAAAAAAA,--large,1,-o,blink.png"
  "animate-gif|out:blink.gif|animate,portrait5.fox,--code,1=${wcode},--code,5=t,--watermark-minis,-o,blink.gif"
  "animate-still|out:still.png|animate,portrait.png,--code,${code},-o,still.png"
  "inspect-portrait|text|inspect,species.fox,--portrait,female"
  "render-portrait|out:species.jpg|render,species.fox,--portrait,3,--code,1=${wcode},-o,species.jpg"
  "remap-portrait|out32:species.bmp|remap,species.fox,${wcode},--portrait,FEMALE,--frame,3,-o,species.bmp"
  "areas-portrait|out:species-areas.png|areas,species.fox,--portrait,Unspecified,-o,species-areas.png"
  "timeline-portrait|text|timeline,species.fox,--portrait,2"
  "animate-portrait|out:species.png|animate,species.fox,--portrait,female,--code,1=${wcode},-o,species.png")

set(failures "")
set(compared 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 kind)
  list(GET parts 2 args)
  string(REPLACE "," ";" args "${args}")
  foreach(side linux windows)
    if(side STREQUAL "linux")
      set(command "${HOST_CLI}")
    else()
      set(command "${EMULATOR}" "${WINDOWS_CLI}")
    endif()
    execute_process(COMMAND ${command} ${args}
                    WORKING_DIRECTORY "${WORK_DIR}/${side}"
                    OUTPUT_FILE "${WORK_DIR}/${side}/${name}.stdout"
                    ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the ${side} cli failed (${status}): ${err}")
    endif()
  endforeach()
  if(kind MATCHES "^out(32)?:(.*)$")
    set(linux_file "${WORK_DIR}/linux/${CMAKE_MATCH_2}")
    set(windows_file "${WORK_DIR}/windows/${CMAKE_MATCH_2}")
  else()
    set(linux_file "${WORK_DIR}/linux/${name}.stdout")
    set(windows_file "${WORK_DIR}/windows/${name}.stdout")
  endif()
  if(NOT EXISTS "${linux_file}" OR NOT EXISTS "${windows_file}")
    list(APPEND failures "${name}: an output file is missing")
    continue()
  endif()
  file(SIZE "${linux_file}" size)
  if(size EQUAL 0)
    list(APPEND failures "${name}: the Linux cli wrote nothing")
    continue()
  endif()
  if(kind MATCHES "^out32:")
    # The bits per pixel of the BMP's info header, little-endian.
    file(READ "${linux_file}" bits OFFSET 28 LIMIT 2 HEX)
    if(NOT bits STREQUAL "2000")
      list(APPEND failures "${name}: the Linux cli did not write a 32-bit BMP (${bits})")
      continue()
    endif()
  endif()
  if(kind STREQUAL "text")
    # file(READ) drops CRs as text; the bytes are read as hex, one "xx " per byte.
    file(READ "${linux_file}" linux_hex HEX)
    file(READ "${windows_file}" windows_hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " linux_hex "${linux_hex}")
    string(REGEX REPLACE "(..)" "\\1 " windows_hex "${windows_hex}")
    string(FIND "${linux_hex}" "0d " linux_cr)
    # Every LF of the Windows output follows a CR.
    string(REPLACE "0d 0a " "" windows_without_crlf "${windows_hex}")
    string(FIND "${windows_without_crlf}" "0a " windows_lone_lf)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files --ignore-eol
                            "${linux_file}" "${windows_file}" RESULT_VARIABLE differ)
    if(NOT linux_cr EQUAL -1)
      list(APPEND failures "${name}: the Linux cli wrote a CR")
    elseif(NOT differ EQUAL 0)
      file(READ "${linux_file}" linux_text)
      file(READ "${windows_file}" windows_text)
      list(APPEND failures "${name}: the text differs\n--- linux\n${linux_text}--- windows\n${windows_text}")
    elseif(NOT windows_lone_lf EQUAL -1)
      list(APPEND failures "${name}: the Windows cli did not end every line with CR LF")
    endif()
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${linux_file}" "${windows_file}"
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      file(SIZE "${windows_file}" windows_size)
      list(APPEND failures "${name}: the files differ (Linux ${size} bytes, Windows ${windows_size})")
    endif()
  endif()
  math(EXPR compared "${compared} + 1")
endforeach()

if(failures)
  string(REPLACE ";" "\n" report "${failures}")
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH cases total)
if(NOT compared EQUAL total)
  message(FATAL_ERROR "compared ${compared} of ${total} outputs")
endif()
message(STATUS "${compared} outputs of the Linux and the Windows cli are the same")
