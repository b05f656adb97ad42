#include "core/NativeFile.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace dyeloom::platform {

#ifdef _WIN32

namespace {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  // Bytes that are not UTF-8 become U+FFFD: such a name cannot exist on
  // Windows, so opening it fails as for any missing file.
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

int ErrnoFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
  }
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8Name) {
  return std::filesystem::path(Widen(utf8Name));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::FILE* OpenFile(const std::string& utf8Name, const char* mode) {
  return ::_wfopen(Widen(utf8Name).c_str(), Widen(mode).c_str());
}

std::FILE* CreateNewFile(const std::string& utf8Name) {
  const int fd = ::_wopen(Widen(utf8Name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::_close(fd);
  return file;
}

int MoveIntoPlace(const std::string& source, const std::string& target) {
  const std::wstring wideTarget = Widen(target);
  // Windows lets a move replace a read-only file on some file systems;
  // a file the user protected is never replaced.
  const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return EACCES;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  // A plain rename refuses an existing target on Windows.
  if (!::MoveFileExW(Widen(source).c_str(), wideTarget.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ErrnoFromWindows(::GetLastError());
  }
  return 0;
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8Name) {
  return std::filesystem::path(utf8Name);
}

std::string PathToUtf8(const std::filesystem::path& path) { return path.string(); }

std::FILE* OpenFile(const std::string& utf8Name, const char* mode) {
  return std::fopen(utf8Name.c_str(), mode);
}

std::FILE* CreateNewFile(const std::string& utf8Name) {
  // "x": never reuse a file that happens to be there already.
  return std::fopen(utf8Name.c_str(), "wbx");
}

int MoveIntoPlace(const std::string& source, const std::string& target) {
  std::error_code ec;
  std::filesystem::rename(source, target, ec);
  return ec ? ec.value() : 0;
}

#endif

}  // namespace dyeloom::platform
