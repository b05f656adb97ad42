#pragma once
// Runs dyeloom-cli as a user would, with standard output and standard error
// caught byte for byte in files of a temporary directory: through the shell
// on Linux, through CreateProcessW with a Windows command line on Windows.
// RunProgramIn runs another program the same way (a stand-in, in the tests
// of the runner itself).
#ifdef _WIN32
#include "core/WindowsApi.h"
#else
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/NativeFile.h"
#include "tests/support/TempDir.h"

namespace dyeloom::test {

struct CliResult {
  int exitCode = -1;
  // Standard output and error as text: the Windows build ends its lines with
  // CR LF, which reads here as LF, so the same expectations hold for both.
  std::string out, err;
  // Standard output exactly as written (pictures written to "-o -").
  std::string outBytes;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// CR LF line ends as LF; a CR elsewhere stays.
inline std::string WithLfLineEnds(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

#ifdef _WIN32

inline std::wstring Wide(const std::string& utf8) { return platform::PathFromUtf8(utf8).wstring(); }

// An argument for the Windows command line, which holds characters, not
// bytes: UTF-8 as its characters, and each byte that is not part of valid
// UTF-8 as the character of that number (U+0080 to U+00FF), which the
// program reads back as that byte, as on Linux.
inline std::wstring WindowsArgument(const std::string& text) {
  std::wstring wide;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned lead = byte(i);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    char32_t point = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      point = (point << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid =
        valid && point >= least[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    if (!valid) {
      wide += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    if (point >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(point);
    }
    i += length;
  }
  return wide;
}

// One argument as the C runtime's command line parser reads it back.
inline std::wstring QuoteWindowsArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  for (auto it = arg.begin();; ++it) {
    std::size_t backslashes = 0;
    for (; it != arg.end() && *it == L'\\'; ++it) ++backslashes;
    if (it == arg.end()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (*it == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted += *it;
  }
  return quoted + L"\"";
}

// A program built beside the test program, by its file name.
inline std::string ProgramBesideTests(const std::wstring& name) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  return platform::PathToUtf8(self.substr(0, self.find_last_of(L"\\/") + 1) + name);
}

// dyeloom-cli.exe is built beside the test program.
inline std::string CliProgram() { return ProgramBesideTests(L"dyeloom-cli.exe"); }

// Under Wine a program now and then fails to start at all: see RunProgramIn.
inline constexpr bool kStartAgainWhatNeverRan = true;

inline int RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& errFile) {
  std::wstring commandLine = QuoteWindowsArgument(Wide(program));
  for (const std::string& arg : args) {
    commandLine += L' ' + QuoteWindowsArgument(WindowsArgument(arg));
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const std::wstring& name, DWORD access, DWORD disposition) {
    return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = open(Wide(outFile), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = open(Wide(errFile), GENERIC_WRITE, CREATE_ALWAYS);
  int exitCode = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process)) {
      ::WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (::GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<int>(code);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
  }
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  return exitCode;
}

#else

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string CliProgram() { return DYELOOM_CLI_PATH; }

inline constexpr bool kStartAgainWhatNeverRan = false;

inline int RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& errFile) {
  std::string command = ShellQuote(program);
  for (const std::string& arg : args) command += ' ' + ShellQuote(arg);
  command += " >" + ShellQuote(outFile) + " 2>" + ShellQuote(errFile) + " </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// Runs program with args. stdoutTarget, when given, replaces the capture of
// standard output (a terminal device, say); out is then empty.
//
// With startAgain, a run that never started (it ended within 3 s, nonzero,
// with not one byte written) is started once more, as
// tests/windows/wine-run.sh does for the test programs under Wine, where this
// happens now and then; a run that wrote anything or took longer counts as
// it is, so a program that fails now and then fails here too.
inline CliResult RunProgramIn(const TempDir& dir, const std::string& program,
                              const std::vector<std::string>& args, const std::string& stdoutTarget,
                              bool startAgain) {
  const std::string outFile = dir.File("cli.stdout"), errFile = dir.File("cli.stderr");
  CliResult result;
  std::string errBytes;
  for (int attempt = 1;; ++attempt) {
    const auto started = std::chrono::steady_clock::now();
    result.exitCode =
        RunProcess(program, args, stdoutTarget.empty() ? outFile : stdoutTarget, errFile);
    const bool quick = std::chrono::steady_clock::now() - started < std::chrono::seconds(3);
    if (stdoutTarget.empty()) result.outBytes = ReadFileBytes(outFile);
    errBytes = ReadFileBytes(errFile);
    if (!startAgain || result.exitCode == 0 || !result.outBytes.empty() || !errBytes.empty() ||
        !quick || attempt == 2) {
      break;
    }
    std::fprintf(stderr, "RunCli: %s ended at once with %d and no output; starting it once more\n",
                 program.c_str(), result.exitCode);
  }
#ifdef _WIN32
  // The Windows build ends its lines with CR LF.
  result.out = WithLfLineEnds(result.outBytes);
  result.err = WithLfLineEnds(errBytes);
#else
  result.out = result.outBytes;
  result.err = errBytes;
#endif
  return result;
}

// dyeloom-cli with args (dyeloom-cli says why whenever it fails, so a run
// without a byte written has not run).
inline CliResult RunCliIn(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& stdoutTarget = "") {
  return RunProgramIn(dir, CliProgram(), args, stdoutTarget, kStartAgainWhatNeverRan);
}

inline CliResult RunCli(const std::vector<std::string>& args) {
  const TempDir dir;
  return RunCliIn(dir, args);
}

}  // namespace dyeloom::test
