#pragma once
// Saving many files, each all or nothing, with one flush to the disk for the
// whole batch instead of one per file.
//
// Each file goes through the stages of WriteFileAtomically (the same target
// rules: links followed, files the user may not write refused, permissions
// kept), except that its temporary file is not flushed alone: Commit pushes
// every temporary file to the disk at once (where the system can; elsewhere
// each is flushed as it is written) and only then renames each over its
// name, so a crash at any moment leaves every name either as it was or
// complete with its new contents. Temporary files may be left behind after a
// crash, never after an error or an orderly end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/FileIo.h"

namespace dyeloom {

class BatchSave {
 public:
  BatchSave() = default;
  // Removes the temporary files of what was not committed.
  ~BatchSave() = default;
  BatchSave(const BatchSave&) = delete;
  BatchSave& operator=(const BatchSave&) = delete;

  // Resolves fileName as a save target, writes the bytes to a new temporary
  // file beside it and gives the ticket that Commit's result is indexed by.
  // Safe to call from several threads at once. Throws WriteError (a target
  // that may not be replaced included), leaving nothing behind.
  std::size_t Stage(const std::string& fileName, std::span<const std::uint8_t> bytes);
  // The same for a file already written through a writer, not committed:
  // it joins the batch as the bytes above would.
  std::size_t Stage(AtomicFileWriter&& written);

  // Flushes every staged file to the disk, then renames each over its name,
  // with up to `threads` renames at a time: replacing a file waits on the
  // disk to free the old one's blocks, and those waits overlap. Returns, per
  // ticket, why that file was not saved (the WriteError message), or an
  // empty text when it was.
  std::vector<std::string> Commit(unsigned threads = 1);

 private:
  struct Staged {
    SaveTarget target;
    TempFile temp;  // removes its file unless committed
    std::string error;
  };
  std::mutex mutex_;
  std::vector<std::unique_ptr<Staged>> staged_;
};

}  // namespace dyeloom
