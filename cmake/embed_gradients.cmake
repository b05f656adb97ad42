# Writes OUT, a C++ file defining dyeloom::resources::NAME() over the colour
# gradients of IN (resources/gradients.tsv: family, index, name, 1,536 hex
# digits). The bytes: five counts (fur, hair, eyes, badge, clothing), then
# each gradient in that order as 768 differences, red, green and blue of each
# step minus the step before (from black), modulo 256. The steps of a
# gradient change little, so the differences compress well on the web page.
#   cmake -DIN=... -DOUT=... -DNAME=... -P embed_gradients.cmake
set(families fur hair eyes badge clothing)
file(STRINGS "${IN}" lines)
set(counts 0 0 0 0 0)
set(family_at 0)
set(body "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z]+)\t([0-9]+)\t[^\t]*\t([0-9a-fA-F]+)$")
    message(FATAL_ERROR "${IN}: a line is not family, index, name and gradient: ${line}")
  endif()
  set(family ${CMAKE_MATCH_1})
  set(index ${CMAKE_MATCH_2})
  set(hex ${CMAKE_MATCH_3})
  list(FIND families ${family} f)
  if(f LESS family_at)
    message(FATAL_ERROR "${IN}: family '${family}' is unknown or out of order")
  endif()
  set(family_at ${f})
  list(GET counts ${f} count)
  string(LENGTH "${hex}" digits)
  if(NOT index EQUAL count OR NOT digits EQUAL 1536)
    message(FATAL_ERROR "${IN}: ${family} ${index} is out of order or not 256 colours")
  endif()
  math(EXPR count "${count} + 1")
  list(REMOVE_AT counts ${f})
  list(INSERT counts ${f} ${count})
  set(previous 0 0 0)
  set(row "")
  foreach(pos RANGE 0 1534 2)
    math(EXPR channel "(${pos} / 2) % 3")
    string(SUBSTRING "${hex}" ${pos} 2 byte)
    math(EXPR value "0x${byte}")
    list(GET previous ${channel} before)
    math(EXPR step "(${value} - ${before}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    list(REMOVE_AT previous ${channel})
    list(INSERT previous ${channel} ${value})
    string(APPEND row "${step},")
  endforeach()
  string(APPEND body "${row}\n")
endforeach()
string(REPLACE ";" "," count_bytes "${counts}")
file(WRITE "${OUT}" "#include \"resources/Resources.h\"
namespace dyeloom::resources {
namespace {
const std::uint8_t kData[] = {
${count_bytes},
${body}};
}
std::span<const std::uint8_t> ${NAME}() { return kData; }
}  // namespace dyeloom::resources
")
