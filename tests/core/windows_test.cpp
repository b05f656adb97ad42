// What only Windows does differently: replacing a file that exists, a file
// marked read-only, and trace lines for the debugger.
#ifdef _WIN32
#include <gtest/gtest.h>
#include "core/WindowsApi.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "core/NativeFile.h"
#include "core/Trace.h"
#include "tests/support/ByteVector.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FolderContents(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    names.push_back(platform::PathToUtf8(entry.path().filename()));
  }
  return names;
}

// A plain rename refuses an existing target on Windows; the save replaces it,
// under plain and non-code-page names alike, and leaves no temporary file.
TEST(WindowsSave, ReplacesAnExistingFile) {
  for (const char* name : {"preview.jpg", "предпросмотр.jpg", "出力.bmp"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    const std::string target = dir.Write(name, "old contents");
    WriteFileAtomically(target, test::ToByteVector("new"));
    EXPECT_EQ(test::ReadFileBytes(target), "new");
    WriteFileAtomically(target, test::ToByteVector("newer, and longer than before"));
    EXPECT_EQ(test::ReadFileBytes(target), "newer, and longer than before");
    EXPECT_EQ(FolderContents(dir), std::vector<std::string>{name});
  }
}

TEST(WindowsSave, ReadOnlyFileIsLeftUntouched) {
  test::TempDir dir;
  const std::string target = dir.Write("kept.jpg", "old contents");
  const std::wstring wide = platform::PathFromUtf8(target).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    WriteFileAtomically(target, test::ToByteVector("new"));
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const WriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target + "\". Permission denied");
  }
  EXPECT_EQ(test::ReadFileBytes(target), "old contents");
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(FolderContents(dir), std::vector<std::string>{"kept.jpg"});
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// OutputDebugStringA raises an exception that a debugger (or a debug viewer)
// takes the text from; a vectored handler sees it first, as a debugger would.
std::vector<std::string>& DebuggerLines() {
  static std::vector<std::string> lines;
  return lines;
}

LONG CALLBACK ReadDebugString(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2) {
    const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    DebuggerLines().emplace_back(text, record.ExceptionInformation[0] - 1);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(WindowsTrace, LinesReachTheDebugger) {
  DebuggerLines().clear();
  void* handler = ::AddVectoredExceptionHandler(1, ReadDebugString);
  ASSERT_NE(handler, nullptr);
  DebugTrace("Error: Not a Furcadia FOX file!");
  {
    // Captured lines go to the capture only.
    const TraceCapture capture;
    DebugTrace("captured");
  }
  ::RemoveVectoredExceptionHandler(handler);
  EXPECT_EQ(DebuggerLines(), std::vector<std::string>{"Error: Not a Furcadia FOX file!\n"});
}

}  // namespace
}  // namespace dyeloom
#endif
