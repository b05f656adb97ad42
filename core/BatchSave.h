#pragma once
// Saving many files, each all or nothing, with one flush to the disk for the
// whole batch instead of one per file.
//
// Each file is first written in full to a temporary file beside its name.
// Commit then pushes every temporary file to the disk at once and only then
// renames each over its name, so a crash at any moment leaves every name
// either as it was or complete with its new contents; temporary files
// (NAME.XXXXXXXX.tmp) may be left behind after a crash, never after an error
// or an orderly end.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace dyeloom {

class BatchSave {
 public:
  BatchSave() = default;
  // Removes the temporary files of what was not committed.
  ~BatchSave();
  BatchSave(const BatchSave&) = delete;
  BatchSave& operator=(const BatchSave&) = delete;

  // Writes the bytes to a new temporary file beside fileName and gives the
  // ticket that Commit's result is indexed by. Safe to call from several
  // threads at once. Throws WriteError, leaving nothing behind.
  std::size_t Stage(const std::string& fileName, std::span<const std::uint8_t> bytes);

  // Flushes every staged file to the disk, then renames each over its name,
  // in staging order. Returns, per ticket, why that file was not saved
  // (the WriteError message), or an empty text when it was.
  std::vector<std::string> Commit();

 private:
  struct Staged {
    std::string target, temp;
    std::string error;
  };
  std::mutex mutex_;
  std::vector<Staged> staged_;
};

}  // namespace dyeloom
