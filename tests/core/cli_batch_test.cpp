// dyeloom-cli render with several portraits or folders: one sheet per
// portrait in the output folder, skipped portraits reported, the summary line
// and the exit status, parallel rendering and the progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "tests/support/ByteVector.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#endif

namespace dyeloom {
namespace {

using test::ByteVector;

namespace fs = std::filesystem;
using test::CliResult;
using test::Lines;
using test::ReadFileBytes;
using test::RunCliIn;

// The part before the code, 1=, names the field for the command line. ExpectedSheet cuts off those
// two characters to get the bare code.
constexpr const char* kCode = "1=t58K#J;;;;;$%#";

// A 95 x 95 portrait that differs from those of other seeds.
Bitmap Portrait(int seed) {
  // The value wraps at 256: seed 3 at x = 94, y = 94 gives 282 + 94 = 376, stored as 120. The
  // pixel at x = 1, y = 0 is the seed itself, so portraits with different seeds below 256 are sure
  // to differ, and a sheet saved under the wrong name shows.
  Bitmap bitmap = test::MakeIndexedBitmap(95, 95);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>(x * seed + y);
  }
  return bitmap;
}

// The sheet the library composes for that portrait with kCode in field 1.
ByteVector ExpectedSheet(const Bitmap& portrait, const std::string& extension) {
  // codes[0] is field 1 of the command line. Settings the command gets beyond kCode are not
  // mirrored here, so this sheet fits only runs that add no other drawing options.
  SheetRequest request;
  request.codes[0] = std::string(kCode).substr(2);
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait, request, LoadWatermark(""));
  // The EncodePng here is the library's, for a finished sheet; test::EncodePng makes the portraits
  // that are fed in. The other formats are chosen by the extension, dot included.
  return extension == ".png" ? EncodePng(sheet) : EncodePreviewFile(sheet, extension);
}

// Turns the text into the type ExpectedSheet returns, so that EXPECT_EQ can compare the two.
ByteVector FileBytes(const std::string& path) {
  const std::string text = ReadFileBytes(path);
  return ByteVector(text.begin(), text.end());
}

// Sorted by byte value, so capitals come before small letters: Q.jpg stands before p.fsh.jpg in
// the expected lists. A folder that does not exist makes the iterator throw, which fails the test.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? "" : lines.back();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and sees
// no files of another.
class CliBatch : public ::testing::Test {
 protected:
  // Puts the command name first and the code last, so tests pass just portraits and options. The
  // list is taken by value, so the caller's copy stays as it was and can be used again. Tests that
  // start the program in another way must add both parts themselves.
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "render");
    args.insert(args.end(), {"--code", kCode});
    return RunCliIn(dir, args);
  }
  // Without a name this gives the folder with a closing slash, which makes -o mean a folder even
  // for a single portrait.
  std::string Out(const std::string& name = "") const { return dir.File("out/" + name); }

  test::TempDir dir;
};

TEST_F(CliBatch, FilesAndFoldersRenderInTheirOrderWithTheLibrarysBytes) {
  fs::create_directory(dir.File("in"));
  fs::create_directory(dir.File("in/sub"));
  const Bitmap z = Portrait(1), a = Portrait(2), b = Portrait(3), nested = Portrait(4);
  const std::string lone = dir.Write("z.bmp", WriteBmp(z));
  dir.Write("in/b.png", test::EncodePng(b));
  dir.Write("in/a.gif", test::EncodeGif(a));
  // Not a picture by its name, so it is passed over in silence: the summary below still says 0
  // refused.
  dir.Write("in/notes.txt", "not a picture");
  dir.Write("in/sub/c.png", test::EncodePng(nested));  // sub-folders are not entered

  const CliResult run = Run({lone, dir.File("in"), "-o", Out()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FileBytes(Out("z.jpg")), ExpectedSheet(z, ".jpg"));
  EXPECT_EQ(FileBytes(Out("a.jpg")), ExpectedSheet(a, ".jpg"));
  EXPECT_EQ(FileBytes(Out("b.jpg")), ExpectedSheet(b, ".jpg"));
  EXPECT_EQ(FolderNames(Out()), (std::vector<std::string>{"a.jpg", "b.jpg", "z.jpg"}));
  // The order is that of the arguments, and by name within a folder: z comes first because it was
  // given first, and a before b although b was written to the folder first.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{Out("z.jpg") + ": 285 x 190 JPEG",
                                                      Out("a.jpg") + ": 285 x 190 JPEG",
                                                      Out("b.jpg") + ": 285 x 190 JPEG"}));
  EXPECT_EQ(run.err, "3 rendered, 0 refused\n");  // no progress line off a terminal
}

TEST_F(CliBatch, FormatOptionPicksTheSheetsFormat) {
  const Bitmap p = Portrait(5), q = Portrait(6);
  // Only the last extension is dropped, so p.fsh.png becomes p.fsh.jpg, and an extension in
  // capitals is accepted as well.
  const std::string inputs[] = {dir.Write("p.fsh.png", test::EncodePng(p)),
                                dir.Write("Q.PNG", test::EncodePng(q))};
  struct Case {
    std::vector<std::string> flags;
    const char* extension;
    const char* kind;  // as the list of sheets names it
  };
  // Covers the default, both ways to ask for BMP, values in any case and the form with an equals
  // sign.
  const Case cases[] = {
      {{}, ".jpg", "JPEG"},
      {{"--format", "jpg"}, ".jpg", "JPEG"},
      {{"--bmp"}, ".bmp", "BMP"},
      {{"--format", "BMP"}, ".bmp", "BMP"},
      {{"--format", "png"}, ".png", "PNG"},
      {{"--format=Png"}, ".png", "PNG"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& flag : c.flags) shown += flag + " ";
    SCOPED_TRACE(shown);
    // Removes the sheets of the previous case, so that the listing shows what this run wrote.
    fs::remove_all(Out());
    std::vector<std::string> args = {inputs[0], inputs[1], "-o", Out()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const CliResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string ext = c.extension;
    EXPECT_EQ(FolderNames(Out()), (std::vector<std::string>{"Q" + ext, "p.fsh" + ext}));
    EXPECT_EQ(FileBytes(Out("p.fsh" + ext)), ExpectedSheet(p, ext));
    EXPECT_EQ(FileBytes(Out("Q" + ext)), ExpectedSheet(q, ext));
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{Out("p.fsh" + ext) + ": 285 x 190 " + c.kind,
                                        Out("Q" + ext) + ": 285 x 190 " + c.kind}));
  }
  // Two formats at once, or one the program does not write, are mistakes.
  fs::remove_all(Out());
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--bmp", "--format", "png"},
        std::vector<std::string>{"--format", "gif"}}) {
    std::vector<std::string> args = {inputs[0], inputs[1], "-o", Out()};
    args.insert(args.end(), flags.begin(), flags.end());
    // Status 2 marks a mistake in the command line, against 1 for a portrait that is refused. It
    // has to be found before any output is made, since the output folder must not exist
    // afterwards.
    const CliResult run = Run(args);
    EXPECT_EQ(run.exitCode, 2) << flags.back();
    EXPECT_NE(run.err.find("--"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(CliBatch, SkippedPortraitsAreReportedAndTheOthersStillRendered) {
  fs::create_directory(Out());
  fs::create_directory(Out("taken.jpg"));  // the sheet's name is a folder: cannot be written
  dir.Write("out/locked.jpg", "kept");     // a file nobody may write is not replaced
  // On POSIX systems a rename over a file depends on the permissions of the folder, not of the
  // file. Writing a temporary file and renaming it would therefore replace this one unless the
  // program checks the file itself.
  fs::permissions(Out("locked.jpg"), fs::perms::owner_read | fs::perms::group_read);
  const Bitmap good = Portrait(7);
  // Of these nine, the first good.png and last.bmp are rendered and the other seven refused. A
  // good portrait at the very end shows that the batch goes on after the refusals.
  const std::string args[] = {
      dir.Write("good.png", test::EncodePng(good)),
      dir.Write("big.png", test::EncodePng(test::MakeIndexedBitmap(120, 95))),
      dir.Write("rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false))),
      dir.Write("broken.gif", "GIF89a"),
      dir.File("absent.png"),
      dir.Write("taken.png", test::EncodePng(Portrait(8))),
      dir.Write("locked.png", test::EncodePng(Portrait(10))),
      dir.File("good.png"),  // the same portrait again: its sheet's name is taken
      dir.Write("last.bmp", WriteBmp(Portrait(9))),
  };
  std::vector<std::string> argv(std::begin(args), std::end(args));
  argv.insert(argv.end(), {"-o", Out()});
  const CliResult run = Run(argv);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LastLine(run.err), "2 rendered, 7 refused") << run.err;
  // Each report is one whole line.
  const struct {
    std::string name, message;
  } reports[] = {
      {"big.png", "Image is the wrong size!"},
      {"rgb.png", "Image is the wrong color depth!"},
      {"broken.gif", "Invalid GIF file (header): No screen descriptor detected"},
      {"absent.png",
       "Cannot open file \"" + dir.File("absent.png") + "\". " + SystemErrorText(ENOENT)},
      {"taken.png", "Cannot create file \"" + Out("taken.jpg") + "\". " + SystemErrorText(EISDIR)},
      {"locked.png", "Cannot create file \"" + Out("locked.jpg") + "\". Permission denied"},
      {"good.png",
       "Not rendered: its sheet good.jpg would replace that of \"" + dir.File("good.png") + "\""},
  };
  const std::vector<std::string> errLines = Lines(run.err);
  for (const auto& r : reports) {
    // Compared with whole lines rather than searched for in the text, so a report that is broken
    // up or mixed with another one fails.
    const std::string line = "dyeloom-cli: " + dir.File(r.name) + ": " + r.message;
    EXPECT_NE(std::find(errLines.begin(), errLines.end(), line), errLines.end())
        << line << "\nnot in:\n"
        << run.err;
  }
  EXPECT_EQ(FileBytes(Out("good.jpg")), ExpectedSheet(good, ".jpg"));
  EXPECT_EQ(FolderNames(Out()),
            (std::vector<std::string>{"good.jpg", "last.jpg", "locked.jpg", "taken.jpg"}))
      << "no sheet of a skipped portrait, no temporary file left";
  // The folder that stood in the way must still be a folder, and the locked file must keep its
  // contents.
  EXPECT_TRUE(fs::is_directory(Out("taken.jpg")));
  EXPECT_EQ(ReadFileBytes(Out("locked.jpg")), "kept");
}

// Portraits that share a name, as an artist's exports of one portrait do:
// each sheet keeps its portrait's extension, and one line says so.
TEST_F(CliBatch, PortraitsThatShareANameKeepTheirExtensions) {
  fs::create_directory(dir.File("in"));
  const Bitmap gif = Portrait(2), png = Portrait(3), other = Portrait(4), bmp = Portrait(5);
  dir.Write("in/cat.gif", test::EncodeGif(gif));
  dir.Write("in/cat.png", test::EncodePng(png));
  dir.Write("in/other.png", test::EncodePng(other));
  // Given on its own and not in the folder, so the clash is found across all the arguments. It
  // counts as the same name even though the case differs.
  const std::string capital = dir.Write("CAT.bmp", WriteBmp(bmp));  // the same name on Windows

  const CliResult run = Run({dir.File("in"), capital, "-o", Out()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // other.png shares its name with no portrait and so becomes plain other.jpg. The three cats keep
  // .gif, .png and .bmp in front of the new extension.
  EXPECT_EQ(FolderNames(Out()),
            (std::vector<std::string>{"CAT.bmp.jpg", "cat.gif.jpg", "cat.png.jpg", "other.jpg"}));
  EXPECT_EQ(FileBytes(Out("cat.gif.jpg")), ExpectedSheet(gif, ".jpg"));
  EXPECT_EQ(FileBytes(Out("cat.png.jpg")), ExpectedSheet(png, ".jpg"));
  EXPECT_EQ(FileBytes(Out("CAT.bmp.jpg")), ExpectedSheet(bmp, ".jpg"));
  EXPECT_EQ(FileBytes(Out("other.jpg")), ExpectedSheet(other, ".jpg"));
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                Out("cat.gif.jpg") + ": 285 x 190 JPEG", Out("cat.png.jpg") + ": 285 x 190 JPEG",
                Out("other.jpg") + ": 285 x 190 JPEG", Out("CAT.bmp.jpg") + ": 285 x 190 JPEG"}));
  EXPECT_EQ(run.err,
            "3 sheets keep their portrait's extension in their names (such as cat.gif.jpg), as "
            "their portraits share a name\n"
            "4 rendered, 0 refused\n");

  // With --bmp, and when one of the two is refused.
  const CliResult bmpRun =
      Run({dir.File("in/cat.png"), dir.Write("cat.fsh", "short"), "--bmp", "-o", Out("b/")});
  EXPECT_EQ(bmpRun.exitCode, 1);
  // cat.fsh is refused, but its name still counts as shared: the one sheet is cat.png.bmp and not
  // cat.bmp. Names thus do not depend on which portraits turn out to be readable.
  EXPECT_EQ(FolderNames(Out("b")), std::vector<std::string>{"cat.png.bmp"});
  EXPECT_EQ(FileBytes(Out("b/cat.png.bmp")), ExpectedSheet(png, ".bmp"));
  const std::vector<std::string> err = Lines(bmpRun.err);
  // The note about names stands just before the summary, so at least two lines are needed before
  // indexing from the end.
  ASSERT_GE(err.size(), 2u);
  EXPECT_EQ(err[err.size() - 2],
            "1 sheet keeps its portrait's extension in its name (cat.png.bmp), as another "
            "portrait has the same name");
  EXPECT_EQ(err.back(), "1 rendered, 1 refused");

  // The same file name in another folder: its extension cannot tell the
  // sheets apart, so the later one is skipped.
  fs::create_directory(dir.File("more"));
  const std::string twin = dir.Write("more/cat.png", test::EncodePng(other));
  const CliResult twinRun =
      Run({dir.File("in/cat.png"), dir.File("in/cat.gif"), twin, "-o", Out("t/")});
  EXPECT_EQ(twinRun.exitCode, 1);
  EXPECT_EQ(FolderNames(Out("t")), (std::vector<std::string>{"cat.gif.jpg", "cat.png.jpg"}));
  // The sheet holds the first cat.png, not its twin: the earlier argument keeps the name and the
  // later one is refused.
  EXPECT_EQ(FileBytes(Out("t/cat.png.jpg")), ExpectedSheet(png, ".jpg"));
  EXPECT_NE(twinRun.err.find("dyeloom-cli: " + twin +
                             ": Not rendered: its sheet cat.png.jpg would replace that of \"" +
                             dir.File("in/cat.png") + "\"\n"),
            std::string::npos)
      << twinRun.err;
  EXPECT_EQ(LastLine(twinRun.err), "2 rendered, 1 refused");
}

// What the README promises: every sample is rendered.
TEST_F(CliBatch, TheSamplesFolderRendersEveryPortrait) {
  const CliResult run = Run({std::string(DYELOOM_SOURCE_DIR) + "/samples", "-o", Out()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Five samples are called portrait and keep their extensions; portrait5 and species have names
  // of their own. Adding a sample changes this list and the count below, and its name may change
  // those of other sheets.
  EXPECT_EQ(FolderNames(Out()),
            (std::vector<std::string>{"portrait.bmp.jpg", "portrait.fox.jpg", "portrait.fsh.jpg",
                                      "portrait.gif.jpg", "portrait.png.jpg", "portrait5.jpg",
                                      "species.jpg"}));
  EXPECT_EQ(LastLine(run.err), "7 rendered, 0 refused");
  // The two lines are the note about shared names and the summary, so no sample caused any other
  // message.
  EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;
}

TEST_F(CliBatch, OneJobAndFourJobsWriteTheSameFiles) {
  fs::create_directory(dir.File("in"));
  for (int k = 0; k < 12; ++k) {
    // Numbers from 10 to 21 all have two digits, so sorting by name keeps the order of the
    // portraits.
    dir.Write("in/p" + std::to_string(10 + k) + ".png", test::EncodePng(Portrait(k + 1)));
  }
  // Text under a picture's name: the folder scan takes it, reading it fails, and both runs end
  // with status 1. This way a refusal is part of the comparison too.
  dir.Write("in/p99.png", "refused");
  const std::vector<std::string> options = {"--code", "2=tAAAAAAAAAA", "--large", "2",
                                            "--watermark-minis"};
  // Run adds kCode for field 1 at the end, so together with the options both fields are in use.
  // Each run gets its own folder, to be compared afterwards.
  auto render = [&](const std::string& jobs, const std::string& out) {
    std::vector<std::string> args = {dir.File("in"), "--jobs", jobs, "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  };
  const CliResult one = render("1", dir.File("j1/")), four = render("4", dir.File("j4/"));
  EXPECT_EQ(one.exitCode, 1);
  EXPECT_EQ(four.exitCode, 1);
  EXPECT_EQ(LastLine(one.err), "12 rendered, 1 refused");
  EXPECT_EQ(LastLine(four.err), "12 rendered, 1 refused");
  EXPECT_EQ(Lines(one.out).size(), 12u);
  // The lines name different folders, j1 and j4, so only their number is compared. The bytes of
  // the sheets are compared file by file below.
  EXPECT_EQ(Lines(one.out).size(), Lines(four.out).size());
  const std::vector<std::string> names = FolderNames(dir.File("j1"));
  ASSERT_EQ(names.size(), 12u);
  ASSERT_EQ(FolderNames(dir.File("j4")), names);
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFileBytes(dir.File("j1/" + name)), ReadFileBytes(dir.File("j4/" + name))) << name;
  }
}

// What -o means: with one portrait file, a file (or - for standard output)
// unless it ends in / or is an existing folder; otherwise always a folder.
TEST_F(CliBatch, OutputNamesAFileOrAFolder) {
  const std::string p = dir.Write("p.png", test::EncodePng(Portrait(3)));
  const std::string q = dir.Write("q.png", test::EncodePng(Portrait(4)));
  fs::create_directory(dir.File("existing"));
  fs::create_directory(dir.File("in"));
  dir.Write("in/r.png", test::EncodePng(Portrait(5)));
  // With a slash after it, this name asks for a folder where a file already stands. The command
  // line itself is well formed, so the last case ends with status 1 and not 2.
  dir.Write("plain", "a file");

  // The cases share one folder and run in order, so earlier sheets are still there. The case with
  // p and q therefore looks for q.jpg: existing/p.jpg was already written by the case before it.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string written;  // the file expected, when any
  } cases[] = {
      {{p, "-o", dir.File("single.jpg")}, 0, "single.jpg"},
      {{p, "-o", dir.File("new/deeper/")}, 0, "new/deeper/p.jpg"},
      {{p, "-o", dir.File("existing")}, 0, "existing/p.jpg"},
      {{p, q, "-o", dir.File("existing")}, 0, "existing/q.jpg"},
      {{dir.File("in"), "-o", dir.File("fromfolder/")}, 0, "fromfolder/r.jpg"},
      {{p, q, "-o", dir.File("both.jpg")}, 2, ""},
      {{p, q, "-o", "-"}, 2, ""},
      {{dir.File("in"), "-o", dir.File("r.jpg")}, 2, ""},
      {{p, q, "--jobs", "0", "-o", dir.File("j/")}, 2, ""},
      {{p, "-o", dir.File("plain/")}, 1, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const CliResult run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.err;
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::is_regular_file(dir.File(c.written))) << shown;
    }
  }
  // The command lines that were mistakes must not have created the file or folder they named.
  EXPECT_FALSE(fs::exists(dir.File("both.jpg")));
  EXPECT_FALSE(fs::exists(dir.File("r.jpg")));
  EXPECT_FALSE(fs::exists(dir.File("j")));
}

TEST_F(CliBatch, AnExistingSheetIsReplacedWhole) {
  fs::create_directory(Out());
  // Longer than the 285 x 190 x 3 = 162,450 bytes the sheet's raw pixels would take, so writing
  // over the start without cutting the rest would leave a tail of x.
  dir.Write("out/p.jpg", std::string(500000, 'x'));
  const Bitmap p = Portrait(11);
  const CliResult run = Run({dir.Write("p.png", test::EncodePng(p)), "-o", Out()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FileBytes(Out("p.jpg")), ExpectedSheet(p, ".jpg"));
  EXPECT_EQ(FolderNames(Out()), std::vector<std::string>{"p.jpg"});
}

#ifndef _WIN32
struct TerminalRun {
  int exitCode = -1;
  std::string err;  // what the terminal received
};

// Runs the command with standard error on a new pseudo-terminal. The output
// is a few hundred bytes, well within what the terminal holds unread.
TerminalRun RunWithErrorOnTerminal(const test::TempDir& dir, const std::vector<std::string>& args) {
  TerminalRun run;
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  // grantpt and unlockpt have to succeed before the other end can be opened.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  // Copied into a string at once, because ptsname returns a buffer that a later call may
  // overwrite.
  const std::string slave = ::ptsname(master);
  // Held open here, so the terminal does not hang up when the command ends.
  const int held = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  // The code contains semicolons, a dollar sign and a hash, which the shell would act on if the
  // arguments were not quoted.
  std::string command = test::ShellQuote(DYELOOM_CLI_PATH);
  for (const std::string& arg : args) command += ' ' + test::ShellQuote(arg);
  command += " >" + test::ShellQuote(dir.File("cli.stdout")) + " 2>" + test::ShellQuote(slave) +
             " </dev/null";
  // Returns only when the command has ended, so the terminal is read afterwards and its buffer
  // must hold the whole output until then.
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // As the other end is held open, a read never reports the end of the output but would wait. The
  // loop therefore stops once nothing has arrived for 200 ms.
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 200) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.err.append(buf, static_cast<std::size_t>(n));
  }
  if (held >= 0) ::close(held);
  ::close(master);
  return run;
}

TEST_F(CliBatch, AProgressLineOnlyOnATerminalAndForSeveralPortraits) {
  const std::string p = dir.Write("p.png", test::EncodePng(Portrait(3)));
  const std::string q = dir.Write("q.png", test::EncodePng(Portrait(4)));
  const TerminalRun many =
      RunWithErrorOnTerminal(dir, {"render", p, q, "--code", kCode, "-o", Out()});
  EXPECT_EQ(many.exitCode, 0);
  // The searches stop short of a line's end, since a terminal may turn a newline into a carriage
  // return and a newline.
  EXPECT_NE(many.err.find("\r[------------------------------]  0/2"), std::string::npos)
      << many.err;
  EXPECT_NE(many.err.find("\r[##############################]  2/2"), std::string::npos)
      << many.err;
  // The bar is wiped before the summary takes its line.
  EXPECT_NE(many.err.find(" \r2 rendered, 0 refused"), std::string::npos) << many.err;

  const TerminalRun one =
      RunWithErrorOnTerminal(dir, {"render", p, "--code", kCode, "-o", dir.File("one/")});
  EXPECT_EQ(one.exitCode, 0);
  // The opening bracket stands for the progress bar. The summary is still printed, because the
  // output is a folder even with a single portrait.
  EXPECT_EQ(one.err.find('['), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("1 rendered, 0 refused"), std::string::npos) << one.err;
}

TEST_F(CliBatch, AnInterruptedBatchSavesNothingAndLeavesNoTemporaryFile) {
  fs::create_directory(Out());
  dir.Write("out/first.jpg", "old");
  const std::string first = dir.Write("first.png", test::EncodePng(Portrait(2)));
  // Reading this portrait waits until the test writes to it: the batch is
  // then surely under way, with the first sheet written but not yet renamed.
  const std::string waiting = dir.File("waiting.png");
  // A named pipe: opening it for reading waits until someone opens it for writing, which holds the
  // batch at its second portrait for as long as the test needs.
  ASSERT_EQ(::mkfifo(waiting.c_str(), 0600), 0);
  const std::string errFile = dir.File("cli.stderr");
  const std::string out = Out();

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child only redirects its streams and starts the program. If that fails, _exit ends it at
  // once, so it cannot go on to run the rest of the tests or their cleanup. One job makes sure the
  // first portrait is finished before the pipe is read.
  if (pid == 0) {
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::execl(DYELOOM_CLI_PATH, DYELOOM_CLI_PATH, "render", first.c_str(), waiting.c_str(), "--jobs",
            "1", "--code", kCode, "-o", out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A finished sheet waits in the output folder under a name ending in .tmp. Seeing one shows that
  // the batch has got past its first portrait.
  auto temporaryWritten = [&] {
    for (const std::string& name : FolderNames(Out())) {
      if (name.ends_with(".tmp")) return true;
    }
    return false;
  };
  // A limit on the wait, so that a program that never writes the sheet fails the test and does not
  // hang it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!temporaryWritten() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Not an ASSERT: leaving the test here would leave the child running and never waited for.
  EXPECT_TRUE(temporaryWritten()) << "the first sheet was never written";
  ::kill(pid, SIGINT);
  // Lets the batch go on: it then stops before the next portrait.
  int status = 0;
  bool ended = false;
  int writer = -1;
  const auto writerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Without a reader, a non-blocking open for writing fails at once, so it is tried again until
  // the batch opens the pipe. Each failed try also checks whether the program has already ended,
  // as no reader would come then.
  while (writer < 0 && !ended && std::chrono::steady_clock::now() < writerDeadline) {
    writer = ::open(waiting.c_str(), O_WRONLY | O_NONBLOCK);  // fails until it is being read
    if (writer < 0) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (writer >= 0) {
    // One byte and the close that follows give the reader its data and the end of the file, so the
    // blocked read returns and the program can act on the interrupt.
    EXPECT_EQ(::write(writer, "x", 1), 1);
    ::close(writer);
  } else if (!ended) {
    ADD_FAILURE() << "the batch never read the second portrait";
    ::kill(pid, SIGKILL);
  }
  // A child can be waited for only once. If the loop above has already collected it, status is set
  // and a second waitpid would fail.
  if (!ended) {
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  // The program must end by its own exit, not be killed by the signal, or it could not have
  // cleaned up. The status follows the shell's custom: 128 + 2 = 130 for SIGINT.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_NE(ReadFileBytes(errFile).find("Interrupted: no sheet was saved"), std::string::npos)
      << ReadFileBytes(errFile);
  // The temporary sheet is gone and the older first.jpg has its old contents: sheets take their
  // final names only when the batch completes, so an interrupt replaces nothing.
  EXPECT_EQ(FolderNames(Out()), std::vector<std::string>{"first.jpg"});
  EXPECT_EQ(ReadFileBytes(Out("first.jpg")), "old");
}
#endif

}  // namespace
}  // namespace dyeloom
