#pragma once
// File name extensions, and other ASCII words the program reads (format
// names, option values), without regard to case. Only A to Z are folded:
// names are bytes of any encoding, and no locale may change the others.
#include <string>
#include <string_view>

namespace dyeloom {

// The text with A to Z made a to z; every other byte as it is.
std::string ToLowerAscii(std::string_view text);

// The extension of a file name: the text after the last "." of its last
// component ("/" separated), without the dot, as written; empty when none.
std::string PictureExtension(std::string_view fileName);

}  // namespace dyeloom
