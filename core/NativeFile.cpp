#include "core/NativeFile.h"

#ifdef _WIN32
#include "core/WindowsApi.h"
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

#else

std::filesystem::path PathFromUtf8(const std::string& utf8Name) {
  return std::filesystem::path(utf8Name);
}

std::string PathToUtf8(const std::filesystem::path& path) { return path.string(); }

std::FILE* OpenFile(const std::string& utf8Name, const char* mode) {
  return std::fopen(utf8Name.c_str(), mode);
}

#endif

}  // namespace dyeloom::platform
