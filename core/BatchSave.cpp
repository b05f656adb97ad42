/*
 * Gathers finished temporary files and puts them all in place in one pass. Stage closes each file
 * and appends it to staged_, the index serving as its ticket; Commit then syncs the file systems
 * behind the target folders, shares the renames among threads and empties the list. Failures at
 * commit are kept as text on the entry concerned, so one bad file does not stop the others.
 */
#include "core/BatchSave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "core/Error.h"
#include "core/PlatformFiles.h"

namespace dyeloom {

std::size_t BatchSave::Stage(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  AtomicFileWriter writer(fileName);
  writer.Write(bytes);
  return Stage(std::move(writer));
}

std::size_t BatchSave::Stage(AtomicFileWriter&& written) {
  SaveTarget target = written.Target();
  // Moving the TempFile out marks the writer's own one as committed, so the writer's destructor
  // leaves the file on disk. Closing or flushing happens before the lock is taken, so staging
  // threads queue only for the append.
  TempFile temp = std::move(written.Temp());
  if constexpr (platform::kCanSyncFileSystem) {
    temp.CloseForBatchFlush();  // Commit flushes them all at once
  } else {
    temp.Flush();
  }
  auto staged = std::make_unique<Staged>(Staged{std::move(target), std::move(temp), ""});
  const std::lock_guard lock(mutex_);
  staged_.push_back(std::move(staged));
  return staged_.size() - 1;
}

std::vector<std::string> BatchSave::Commit(unsigned threads) {
  const std::lock_guard lock(mutex_);
  std::vector<std::filesystem::path> folders;
  for (const auto& file : staged_) {
    const std::filesystem::path folder = file->target.file.parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  if constexpr (platform::kCanSyncFileSystem) {
    for (const std::filesystem::path& folder : folders) {
      if (platform::SyncFileSystem(folder)) continue;
      // Unflushed, no file may take its name.
      const std::string reason = SystemErrorText(errno != 0 ? errno : EIO);
      for (const auto& file : staged_) {
        if (file->target.file.parent_path() != folder) continue;
        file->error = "Cannot create file \"" + file->target.requestedName + "\". " + reason;
      }
    }
  }
  // Each worker takes the next file; each file's error is its own.
  std::atomic<std::size_t> next{0};
  auto renameNext = [this, &next] {
    for (std::size_t i = next++; i < staged_.size(); i = next++) {
      Staged& file = *staged_[i];
      // A failed folder sync has already left its reason here, and renaming now could expose
      // contents that never reached the disk.
      if (!file.error.empty()) continue;
      try {
        file.temp.CommitOver(file.target, FolderFlush::kByCaller);
      } catch (const WriteError& e) {
        file.error = e.what();
      }
    }
  };
  std::vector<std::thread> workers;
  try {
    // The calling thread renames too: 4 threads for 10 files start 3 workers, while 0 or 1 start
    // none.
    while (workers.size() + 1 < std::min<std::size_t>(threads, staged_.size())) {
      workers.emplace_back(renameNext);
    }
  } catch (const std::system_error&) {
    // Fewer threads: the others take over the work.
  }
  renameNext();
  for (std::thread& worker : workers) worker.join();

  std::vector<std::string> errors;
  errors.reserve(staged_.size());
  for (const auto& file : staged_) errors.push_back(file->error);
  for (const std::filesystem::path& folder : folders) platform::SyncFolder(folder);
  staged_.clear();  // removes the temporary files of those that failed
  return errors;
}

}  // namespace dyeloom
