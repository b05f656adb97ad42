#pragma once
// File names are UTF-8 text everywhere in the program. These helpers turn
// such a name into what the system's file calls take: the bytes as they are
// on Linux, wide characters on Windows (whose narrow calls only know the
// local code page, so "портрет.fox" would not open on a Western system).
#include <cstdio>
#include <filesystem>
#include <string>

namespace dyeloom::platform {

std::filesystem::path PathFromUtf8(const std::string& utf8Name);
std::string PathToUtf8(const std::filesystem::path& path);

// std::fopen for a UTF-8 name.
std::FILE* OpenFile(const std::string& utf8Name, const char* mode);

}  // namespace dyeloom::platform
