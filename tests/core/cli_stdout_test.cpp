// dyeloom-cli render -o -: the preview file on standard output, byte for byte
// what the same render writes to a file, and nothing else there.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "preview/PreviewFile.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::CliResult;

// The folder is declared before the portrait because the portrait's initialiser writes into it.
class CliStdout : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string portrait =
      dir.Write("portrait.png", test::EncodePng(test::MakeIndexedBitmap(95, 95)));

  // A stdoutTarget connects the program's standard output to that path, as the terminal test does
  // with a pseudo-terminal.
  CliResult Run(const std::vector<std::string>& args, const std::string& stdoutTarget = "") {
    return test::RunCliIn(dir, args, stdoutTarget);
  }
};

TEST_F(CliStdout, RenderWritesTheSameBytesAsToAFile) {
  struct Case {
    const char* name;
    std::vector<std::string> stdoutFlags;
    const char* fileName;
    std::string magic;  // the file's first bytes
  };
  // "-" has no extension to tell the format, so the flags do. JPEG is used when there are none,
  // the --format value may be in either case, and --bmp may be repeated as --format bmp because
  // the two agree.
  const Case cases[] = {
      {"JPEG", {}, "sheet.jpg", "\xFF\xD8"},
      {"JPEG by --format", {"--format", "jpg"}, "sheet.jpg", "\xFF\xD8"},
      {"BMP", {"--bmp"}, "sheet.bmp", "BM"},
      {"BMP by --format", {"--format", "BMP"}, "sheet.bmp", "BM"},
      {"BMP by both", {"--bmp", "--format", "bmp"}, "sheet.bmp", "BM"},
      {"PNG", {"--format", "png"}, "sheet.png", "\x89PNG\r\n\x1a\n"},
  };
  // Both runs start from this same request, so any difference in the bytes comes from where they
  // were sent.
  const std::vector<std::string> request = {"render", portrait, "--code",  "1=t58K#J;;;;;$%#",
                                            "--code", "3=t",    "--large", "1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> toFile = request;
    toFile.insert(toFile.end(), {"-o", dir.File(c.fileName)});
    ASSERT_EQ(Run(toFile).exitCode, 0);
    const std::string file = test::ReadFileBytes(dir.File(c.fileName));

    std::vector<std::string> toStdout = request;
    toStdout.insert(toStdout.end(), {"-o", "-"});
    toStdout.insert(toStdout.end(), c.stdoutFlags.begin(), c.stdoutFlags.end());
    const CliResult r = Run(toStdout);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.outBytes.size(), file.size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole binary files; the
    // size check above gives a readable first hint.
    EXPECT_TRUE(r.outBytes == file) << "standard output differs from the file";
    EXPECT_EQ(r.outBytes.substr(0, c.magic.size()), c.magic);
    // Only the JPEG output ends with the trailer, so the other formats skip this check.
    if (c.magic == "\xFF\xD8") {
      EXPECT_EQ(r.outBytes.substr(r.outBytes.size() - kPreviewTrailer.size()), kPreviewTrailer);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("-"))) << "no file named - is made";
  }
}

TEST_F(CliStdout, NothingReachesStandardOutputWhenTheRenderFails) {
  const std::string big = dir.Write("big.png", test::EncodePng(test::MakeIndexedBitmap(120, 120)));
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Code 1 is for pictures that are refused or cannot be read, 2 for bad options. A format flag is
  // refused with a named file, even where sweep is asked for BMP, and so are two flags that
  // disagree.
  const Case cases[] = {
      {{"render", big, "-o", "-"}, 1},
      {{"render", dir.File("absent.png"), "-o", "-"}, 1},
      {{"render", portrait, "-o", "-", "--watermark", dir.File("gone.png")}, 1},
      {{"render", portrait, "-o", "-", "--code", "9=t"}, 2},
      {{"render", portrait, "-o", dir.File("x.jpg"), "--bmp"}, 2},
      {{"render", portrait, "-o", dir.File("x.jpg"), "--format", "png"}, 2},
      {{"render", portrait, "-o", "-", "--bmp", "--format", "png"}, 2},
      {{"render", portrait, "-o", "-", "--format", "gif"}, 2},
      {{"sweep", portrait, "hair", "-o", dir.File("x.jpg"), "--format", "bmp"}, 2},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    // args[1] is the picture's path, so several cases share the same label in a failure.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_FALSE(r.err.empty()) << c.args[1];
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.jpg")));
}

#ifndef _WIN32
TEST_F(CliStdout, ImageDataIsNotWrittenToATerminal) {
  // A pseudo-terminal stands in for the user's terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The other end can be opened by name only after grantpt and unlockpt have succeeded, so both
  // come before the run.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // ptsname returns a pointer to a static buffer; the string keeps a copy of the name.
  const std::string terminal = ::ptsname(master);
  // The master stays open during the run, since closing it would hang up the terminal the program
  // writes to.
  const CliResult r = Run({"render", portrait, "-o", "-"}, terminal);
  ::close(master);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
}
#endif

}  // namespace
}  // namespace dyeloom
