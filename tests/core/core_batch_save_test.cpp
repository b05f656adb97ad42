// BatchSave: many files written whole, flushed once, then renamed; what is
// left behind when a file fails or the batch is abandoned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/BatchSave.h"
#include "core/Error.h"
#include "tests/support/ByteVector.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, hence the sort. Temporary files are listed too, which is what
// lets the tests count them.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "f" and the number; built by appending, which GCC 12's -Wrestrict accepts.
std::string FileName(std::size_t k) {
  std::string name = "f";
  name += std::to_string(k);
  return name;
}

// Two threads stage the even and the odd numbers at once, each writing its own elements of
// tickets. Which ticket a file gets depends on how the threads interleave, so after the commit an
// error is looked up through tickets[k], not by k.
TEST(BatchSave, FilesFromSeveralThreadsTakeTheirNamesOnlyAtCommit) {
  const test::TempDir dir;
  // The new contents are the single byte 9 (3 * 3), so a write that did not shorten the file would
  // show.
  dir.Write("f3", "old contents, longer than the new");
  BatchSave save;
  std::vector<std::size_t> tickets(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t k = t; k < tickets.size(); k += 2) {
        tickets[k] = save.Stage(dir.File(FileName(k)), test::ToByteVector(std::to_string(k * k)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Before the commit the old file is untouched and no new name exists.
  EXPECT_EQ(test::ReadFileBytes(dir.File("f3")), "old contents, longer than the new");
  EXPECT_FALSE(fs::exists(dir.File("f0")));

  const std::vector<std::string> errors = save.Commit();
  ASSERT_EQ(errors.size(), tickets.size());
  for (std::size_t k = 0; k < tickets.size(); ++k) {
    EXPECT_EQ(errors[tickets[k]], "") << k;
    EXPECT_EQ(test::ReadFileBytes(dir.File(FileName(k))), std::to_string(k * k)) << k;
  }
  EXPECT_EQ(FileNames(dir.Path()).size(), tickets.size()) << "no temporary file left";
}

TEST(BatchSave, AFileThatCannotTakeItsNameAtCommitFailsAloneAndLeavesNothing) {
  const test::TempDir dir;
  BatchSave save;
  const std::size_t a = save.Stage(dir.File("a"), test::ToByteVector("A"));
  // The name is still free when this file is staged, so the failure can only surface in Commit, at
  // this ticket's place in the result.
  const std::size_t late = save.Stage(dir.File("late"), test::ToByteVector("L"));
  const std::size_t b = save.Stage(dir.File("b"), test::ToByteVector(""));
  // Taken meanwhile by a folder with contents, which a rename never replaces.
  fs::create_directory(dir.File("late"));
  dir.Write("late/inside", "x");
  const std::vector<std::string> errors = save.Commit();
  EXPECT_EQ(errors[a], "");
  EXPECT_EQ(errors[b], "");
  // Searching from position 0 alone makes this a prefix check; the system's reason follows and is
  // not compared.
  EXPECT_EQ(errors[late].rfind("Cannot create file \"" + dir.File("late") + "\". ", 0), 0u)
      << errors[late];
  EXPECT_EQ(test::ReadFileBytes(dir.File("a")), "A");
  EXPECT_TRUE(fs::is_regular_file(dir.File("b")));
  EXPECT_EQ(fs::file_size(dir.File("b")), 0u);
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b", "late"}));
}

TEST(BatchSave, AnAbandonedBatchLeavesTheOldFilesAndNoTemporaries) {
  const test::TempDir dir;
  dir.Write("kept", "old");
  {
    BatchSave save;
    save.Stage(dir.File("kept"), test::ToByteVector("new"));
    save.Stage(dir.File("fresh"), test::ToByteVector("new"));
    // Staging puts its temporary file in the target's own folder. The end of the block destroys
    // the uncommitted batch, which must remove both.
    EXPECT_EQ(FileNames(dir.Path()).size(), 3u) << "the two temporary files and the old one";
  }
  EXPECT_EQ(test::ReadFileBytes(dir.File("kept")), "old");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"kept"});
}

TEST(BatchSave, ATargetThatMayNotBeReplacedIsRefusedWhenStaged) {
  const test::TempDir dir;
  fs::create_directory(dir.File("folder"));
  dir.Write("locked", "kept");
  // The folder stays writable, so a rename over this file would succeed on POSIX; the refusal has
  // to come from the file's own permission bits.
  fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::group_read);
  const char* const targets[] = {"no/such/file", "folder", "locked"};
  BatchSave save;
  for (const char* target : targets) {
    EXPECT_THROW(save.Stage(dir.File(target), test::ToByteVector("x")), WriteError) << target;
  }
  // A Stage that threw leaves no entry in the batch, so the commit has nothing to report.
  EXPECT_TRUE(save.Commit().empty());
  EXPECT_EQ(test::ReadFileBytes(dir.File("locked")), "kept");
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"folder", "locked"}));
}

}  // namespace
}  // namespace dyeloom
