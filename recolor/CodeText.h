#pragma once
// Colour codes are 8-bit text: one byte per character. Text that arrives as
// characters (a window field, a command-line argument in UTF-8) becomes
// bytes by these rules, the same everywhere.
#include <string>
#include <string_view>

namespace dyeloom {

// A character beyond Latin-1 becomes this byte, which selects no colour.
inline constexpr char kUnmappableCodeByte = 0x1A;

// One character (Unicode code point) of a code as its byte: U+0000 to U+00FF
// become that byte, any other kUnmappableCodeByte.
inline char CodeByteOf(char32_t character) {
  return character <= 0xFF ? static_cast<char>(character) : kUnmappableCodeByte;
}

// UTF-8 text as code bytes: every character read as CodeByteOf reads it, so
// "té" gives 't' and 0xE9, as typing it into a field does. A byte that does
// not start a valid UTF-8 sequence (overlong forms, surrogates and values
// beyond U+10FFFF included) is taken as it is.
std::string CodeBytesFromUtf8(std::string_view text);

}  // namespace dyeloom
