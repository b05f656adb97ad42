/*
 * Keeps one UTF-8 string per argument and, beside them, an argv-style pointer array that points
 * into those strings. The strings must all be in place before the first pointer is taken.
 */
#include "cli/CommandLine.h"

#ifdef _WIN32
#include "core/WindowsApi.h"
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#endif

namespace dyeloom::cli {
namespace {

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The size includes the terminating zero, so 1 means empty text and 0 a failed conversion.
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size) - 1);  // the terminating zero
  return utf8;
}

bool ReadWideCommandLine(std::vector<std::string>& arguments) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return false;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return true;
}
#endif

}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
#ifdef _WIN32
  if (!ReadWideCommandLine(arguments_)) arguments_.assign(argv, argv + argc);
#else
  arguments_.assign(argv, argv + argc);
#endif
  // Adding to arguments_ after this loop could move the strings and leave these pointers dangling.
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

}  // namespace dyeloom::cli
