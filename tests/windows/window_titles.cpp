// A small Windows program for the installer check (installer_check.sh): what
// windows a running program shows, and closing them as their close buttons
// would, so that the program ends by itself.
//   window_titles list EXE    the title of each visible top-level window of
//                             every process running EXE (its file name, any
//                             letter case), one per line in UTF-8
//   window_titles close EXE   posts WM_CLOSE to each of those windows
//   window_titles menus EXE   how many popups (open menus: visible top-level
//                             windows without a title bar) it shows
// The windows are those with a title bar; an open menu is not one of them.
// Exit status 0, or 2 for a usage error.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The file name of the program a process runs; empty when it cannot be asked.
std::wstring ProgramName(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  std::vector<wchar_t> path(32768);
  DWORD size = static_cast<DWORD>(path.size());
  std::wstring name;
  if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
    name.assign(path.data(), size);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
  }
  CloseHandle(process);
  return name;
}

struct Search {
  std::wstring program;
  std::vector<HWND> windows;  // with a title bar
  int popups = 0;             // without
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (_wcsicmp(ProgramName(processId).c_str(), search.program.c_str()) == 0) {
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
      search.windows.push_back(window);
    } else {
      ++search.popups;
    }
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "list") != 0 && std::strcmp(argv[1], "close") != 0 &&
                    std::strcmp(argv[1], "menus") != 0)) {
    std::fputs("usage: window_titles list|close|menus PROGRAM.exe\n", stderr);
    return 2;
  }
  Search search{Widen(argv[2]), {}, 0};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  if (std::strcmp(argv[1], "menus") == 0) {
    std::printf("%d\n", search.popups);
    return 0;
  }
  for (HWND window : search.windows) {
    if (std::strcmp(argv[1], "close") == 0) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      continue;
    }
    // InternalGetWindowText sends no message, so a busy program cannot hold
    // this one up.
    std::vector<wchar_t> title(1024);
    const int length = InternalGetWindowText(window, title.data(), static_cast<int>(title.size()));
    std::printf("%s\n", Utf8(std::wstring(title.data(), static_cast<std::size_t>(length))).c_str());
  }
  return 0;
}
