/*
 * Plain byte-wise helpers; PictureExtension keeps the case as written, so ignoring case needs
 * ToLowerAscii as well.
 */
#include "graphics/FileExtension.h"

namespace dyeloom {

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string PictureExtension(std::string_view fileName) {
  // Cutting at the slash first keeps a directory's dot out: "a.b/c" yields an empty result.
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view name =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return std::string(name.substr(dot + 1));
}

}  // namespace dyeloom
