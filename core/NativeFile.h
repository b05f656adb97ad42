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

// Creates a new file for binary writing; fails (nullptr, errno set) when
// anything by that name exists already.
std::FILE* CreateNewFile(const std::string& utf8Name);

// Puts source in target's place in one step, replacing an existing target
// file, and waits until the move is on the disk. A target that may not be
// written (read-only) is left as it is. Returns 0, or an errno value.
int MoveIntoPlace(const std::string& source, const std::string& target);

}  // namespace dyeloom::platform
