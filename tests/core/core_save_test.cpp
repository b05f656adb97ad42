// Saving through the staged all-or-nothing writer: links, permissions, files
// the user may not write, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/Error.h"
#include "core/FileIo.h"
#include "tests/support/CliRunner.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;

// The span borrows the text, so the characters must outlive the call it is passed to; the literals
// used here do.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Contents(const fs::path& file) { return test::ReadFileBytes(file.string()); }

// Every entry below the folder, links included, sorted.
[[maybe_unused]] std::vector<fs::path> Listing(const fs::path& folder) {
  // The iterator does not follow links to folders, so a link counts as one entry. The sorted list,
  // taken before and after a save, exposes a leftover temporary file or a lost entry.
  std::vector<fs::path> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path());
  std::sort(names.begin(), names.end());
  return names;
}

// Follows links, so it reports the target's mode. Its callers are in the POSIX block alone, hence
// the maybe_unused for Windows.
[[maybe_unused]] fs::perms Mode(const fs::path& file) { return fs::status(file).permissions(); }

// Symbolic links, permission bits and owners are POSIX matters; the Windows
// build has tests of its own for read-only files.
#ifndef _WIN32
TEST(SaveFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // name -> what it points to
    const char* saveAs;
    const char* written;  // the file that must receive the bytes
  };
  // A relative link counts from the folder that holds it: ../old/preview.jpg inside art means
  // old/preview.jpg, whereas counted from the root it would leave the temporary folder. The last
  // case names a file that does not exist yet.
  const Case cases[] = {
      {"relative link into a subfolder",
       {{"preview.jpg", "art/preview-v3.jpg"}},
       "preview.jpg",
       "art/preview-v3.jpg"},
      {"relative link from a subfolder, read from the link's folder",
       {{"art/latest.jpg", "../old/preview.jpg"}},
       "art/latest.jpg",
       "old/preview.jpg"},
      {"a chain of two links",
       {{"a.jpg", "b.jpg"}, {"b.jpg", "art/preview-v3.jpg"}},
       "a.jpg",
       "art/preview-v3.jpg"},
      {"dangling link: the file it names is created",
       {{"new.jpg", "art/new-v1.jpg"}},
       "new.jpg",
       "art/new-v1.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path root = dir.Path();
    fs::create_directories(root / "art");
    fs::create_directories(root / "old");
    dir.Write("art/preview-v3.jpg", "old picture");
    dir.Write("old/preview.jpg", "old picture");
    for (const auto& [name, pointsTo] : c.links) fs::create_symlink(pointsTo, root / name);
    // The dangling link's target is added by hand, since the save creates it; then one comparison
    // serves every case.
    const std::vector<fs::path> before = [&] {
      auto names = Listing(root);
      if (!fs::exists(root / c.written)) names.push_back(root / c.written);
      std::sort(names.begin(), names.end());
      return names;
    }();

    WriteFileAtomically((root / c.saveAs).string(), AsBytes("new picture"));

    EXPECT_EQ(Contents(root / c.written), "new picture");
    // symlink_status looks at the entry itself; plain status would follow the links below and
    // could not tell a kept link from a file that replaced it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / c.written)));
    for (const auto& [name, pointsTo] : c.links) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / name))) << name;
      EXPECT_EQ(fs::read_symlink(root / name), fs::path(pointsTo)) << name;
    }
    EXPECT_EQ(Listing(root), before) << "a temporary file was left, or a file went missing";
  }
}

TEST(SaveFile, LinkLoopsAndFoldersAreRefusedWithTheirReason) {
  test::TempDir dir;
  const fs::path root = dir.Path();
  // Each link points to the other, so resolving either has no end and must stop with an error.
  fs::create_symlink("loop-b.jpg", root / "loop-a.jpg");
  fs::create_symlink("loop-a.jpg", root / "loop-b.jpg");
  fs::create_directory(root / "folder.jpg");
  fs::create_symlink("folder.jpg", root / "to-folder.jpg");
  const std::vector<fs::path> before = Listing(root);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"loop-a.jpg", "Too many levels of symbolic links"},
      {"folder.jpg", "Is a directory"},
      {"to-folder.jpg", "Is a directory"},
  };
  for (const auto& c : cases) {
    const std::string name = (root / c.name).string();
    try {
      WriteFileAtomically(name, AsBytes("x"));
      ADD_FAILURE() << c.name << " was written";
    } catch (const WriteError& e) {
      // The message carries the name the caller gave, even for to-folder.jpg, where the folder
      // behind the link is the cause.
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + name + "\". " + c.reason);
    }
  }
  EXPECT_EQ(Listing(root), before);
}

TEST(SaveFile, KeepsTheExistingFilesPermissionsAndGivesANewFileTheDefault) {
  test::TempDir dir;
  for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0755)}) {
    const std::string file = dir.Write("kept.jpg", "old");
    fs::permissions(file, mode);
    // The old file is replaced, not rewritten, so its mode has to be carried over to the new one
    // or it would be lost.
    WriteFileAtomically(file, AsBytes("new"));
    EXPECT_EQ(Mode(file), mode) << std::oct << static_cast<unsigned>(mode);
    EXPECT_EQ(Contents(file), "new");
  }
  // umask can be read only by setting it, so it is set to 0 and put back at once. The value
  // belongs to the whole process: a file created by another thread in between would get the wrong
  // mode. With a mask of 022 the mode expected below is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const std::string fresh = dir.File("fresh.jpg");
  WriteFileAtomically(fresh, AsBytes("new"));
  EXPECT_EQ(Mode(fresh), fs::perms(0666 & ~mask));
}

// The user's own folder holds a file the user may not write: saving over it
// fails like any write failure and leaves everything as it was.
TEST(SaveFile, AFileTheUserMayNotWriteIsRefusedAndKept) {
  struct Case {
    const char* what;
    fs::perms mode;
    bool viaLink;             // saved through a symbolic link to the file
    bool ownedBySomeoneElse;  // only an administrator can set this up
  };
  std::vector<Case> cases = {
      {"read-only file (0444)", fs::perms(0444), false, false},
      {"read-only file reached through a link", fs::perms(0444), true, false}};
  if (test::RunningAsAdministrator()) {
    cases.push_back({"someone else's file (0644)", fs::perms(0644), false, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string file = dir.Write("preview.jpg", "old picture");
    const fs::path link = dir.Path() / "link.jpg";
    if (c.viaLink) fs::create_symlink("preview.jpg", link);
    fs::permissions(file, c.mode);
    // The user owns the folder and could rename a new file over the old one, so a refusal must
    // come from checking the file itself. The file goes to the administrator second, so that this
    // ownership is the one that lasts.
    test::HandToOrdinaryUser(dir.Path());
    if (c.ownedBySomeoneElse) test::HandToAdministrator(file);
    const std::vector<fs::path> before = Listing(dir.Path());
    const std::string saveAs = c.viaLink ? link.string() : file;

    // The lambda answers with text: empty for the expected refusal, otherwise what went wrong. The
    // check on it is made after the call.
    const std::string failure = test::RunAsOrdinaryUser([&]() -> std::string {
      try {
        WriteFileAtomically(saveAs, AsBytes("new picture"));
        return "the file was replaced";
      } catch (const WriteError& e) {
        const std::string expected = "Cannot create file \"" + saveAs + "\". Permission denied";
        return e.what() == expected ? "" : std::string("message: ") + e.what();
      }
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Contents(file), "old picture");
    EXPECT_EQ(Mode(file), c.mode);
    EXPECT_EQ(Listing(dir.Path()), before);
  }
}

TEST(SaveFile, EvenTheAdministratorDoesNotReplaceAReadOnlyFile) {
  test::TempDir dir;
  const std::string file = dir.Write("preview.jpg", "old picture");
  // An administrator on POSIX may write to a 0444 file, so opening it would not fail; the
  // permission bits themselves have to be looked at.
  fs::permissions(file, fs::perms(0444));
  EXPECT_THROW(WriteFileAtomically(file, AsBytes("new")), WriteError);
  EXPECT_EQ(Contents(file), "old picture");
}

TEST(SaveFile, TheCommandLineRefusesAReadOnlyOutputWithExitCodeOne) {
  test::TempDir dir;
  const std::string out = dir.Write("out.bmp", "old picture");
  fs::permissions(out, fs::perms(0444));
  // The write error ends the run with exit code 1 and the writer's message behind the program's
  // name.
  const test::CliResult r = test::RunCliIn(
      dir, {"remap", DYELOOM_SOURCE_DIR "/samples/portrait.png", "t58K#J;;;;;", "-o", out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "dyeloom-cli: Cannot create file \"" + out + "\". Permission denied\n");
  EXPECT_EQ(Contents(out), "old picture");
}
#endif

// The streaming writer: chunks go to the temporary file as they come; the
// name takes them only at Commit, and a writer dropped before it (an error,
// a cancel) leaves the old file and nothing else.
TEST(SaveFile, AStreamedFileTakesItsNameOnlyWhenCommitted) {
  test::TempDir dir;
  const std::string file = dir.Write("sheet.png", "old picture");
  const std::vector<fs::path> before = Listing(dir.Path());
  {
    AtomicFileWriter writer(file);
    writer.Write(AsBytes("half "));
    writer.Write(AsBytes("written"));
    // 5 + 7 bytes: Size counts what has been written so far, before any commit.
    EXPECT_EQ(writer.Size(), 12u);
    EXPECT_EQ(Listing(dir.Path()).size(), before.size() + 1);  // the temporary file
    EXPECT_EQ(Contents(file), "old picture");
  }
  EXPECT_EQ(Listing(dir.Path()), before);
  EXPECT_EQ(Contents(file), "old picture");

  AtomicFileWriter writer(file);
  // The empty chunk in the middle must add nothing and must not end the file.
  for (const char* chunk : {"new ", "", "picture"}) writer.Write(AsBytes(chunk));
  writer.Commit();
  EXPECT_EQ(Contents(file), "new picture");
  EXPECT_EQ(Listing(dir.Path()), before);

  // A new name is created only at the commit, too.
  const std::string fresh = dir.File("fresh.gif");
  AtomicFileWriter second(fresh);
  second.Write(AsBytes("GIF89a"));
  EXPECT_FALSE(fs::exists(fresh));
  second.Commit();
  EXPECT_EQ(Contents(fresh), "GIF89a");
  // A folder is refused before anything is written.
  EXPECT_THROW(AtomicFileWriter{dir.Path().string()}, WriteError);
}

TEST(SaveFile, StagesLeaveNothingBehindUntilTheCommit) {
  test::TempDir dir;
  const std::string file = dir.Write("preview.jpg", "old picture");
  const std::vector<fs::path> before = Listing(dir.Path());
  const SaveTarget target = ResolveSaveTarget(file);
  EXPECT_TRUE(target.exists);
  {
    TempFile temp = TempFile::CreateFor(target);
    // A rename replaces a file in one step only within one file system, which a temporary file in
    // the target's own folder ensures.
    EXPECT_EQ(temp.Path().parent_path(), dir.Path());
    temp.Write(AsBytes("abandoned"));
    temp.Flush();
  }  // dropped without a commit
  EXPECT_EQ(Listing(dir.Path()), before);
  EXPECT_EQ(Contents(file), "old picture");

  TempFile unflushed = TempFile::CreateFor(target);
  unflushed.Write(AsBytes("half"));
  // Without a Flush the commit is refused, and the temporary file is gone at once, while the
  // object is still in scope.
  EXPECT_THROW(unflushed.CommitOver(target), WriteError);
  EXPECT_EQ(Listing(dir.Path()), before);

  // Create, write, flush, commit is the order the stages need. The target resolved once above
  // serves three temporary files in turn.
  TempFile complete = TempFile::CreateFor(target);
  complete.Write(AsBytes("new picture"));
  complete.Flush();
  complete.CommitOver(target);
  EXPECT_EQ(Contents(file), "new picture");
  EXPECT_EQ(Listing(dir.Path()), before);
}

}  // namespace
}  // namespace dyeloom
