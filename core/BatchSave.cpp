#include "core/BatchSave.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/Error.h"
#include "core/FileIo.h"

namespace dyeloom {
namespace {

std::string CreateMessage(const std::string& target, const std::string& reason) {
  return "Cannot create file \"" + target + "\". " + reason;
}

std::string ParentOf(const std::string& target) {
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

#ifdef __linux__
// One flush of the whole file system the folder is on: every temporary file
// of the batch reaches the disk for the price of one wait. Errors: errno.
bool SyncFileSystemOf(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}
#endif

// Makes the renames in the folder last across a crash. Best effort: the files
// themselves are complete either way.
void SyncFolder([[maybe_unused]] const std::string& folder) {
#ifndef _WIN32
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

}  // namespace

BatchSave::~BatchSave() {
  for (const Staged& file : staged_) {
    if (file.temp.empty()) continue;
    std::error_code ignored;
    std::filesystem::remove(file.temp, ignored);
  }
}

std::size_t BatchSave::Stage(const std::string& fileName, std::span<const std::uint8_t> bytes) {
#ifdef __linux__
  // The flush is left to Commit, once for all.
  const std::string temp = WriteTemporaryBeside(fileName, bytes, TemporaryFlush::kLater);
#else
  const std::string temp = WriteTemporaryBeside(fileName, bytes, TemporaryFlush::kNow);
#endif
  std::lock_guard lock(mutex_);
  try {
    staged_.push_back(Staged{fileName, temp, ""});
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw;
  }
  return staged_.size() - 1;
}

std::vector<std::string> BatchSave::Commit() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> folders;
  for (const Staged& file : staged_) {
    std::string folder = ParentOf(file.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  }
#ifdef __linux__
  for (const std::string& folder : folders) {
    if (SyncFileSystemOf(folder)) continue;
    // Without the flush no file may take its name.
    const std::string reason = SystemErrorText(errno != 0 ? errno : EIO);
    for (Staged& file : staged_) {
      if (ParentOf(file.target) == folder) file.error = CreateMessage(file.target, reason);
    }
  }
#endif
  std::vector<std::string> errors;
  errors.reserve(staged_.size());
  for (Staged& file : staged_) {
    if (file.error.empty()) {
      std::error_code ec;
      std::filesystem::rename(file.temp, file.target, ec);
      if (ec) {
        file.error = CreateMessage(file.target, ec.message());
      } else {
        file.temp.clear();  // taken its name: no longer ours to remove
      }
    }
    if (!file.temp.empty()) {
      std::error_code ignored;
      std::filesystem::remove(file.temp, ignored);
      file.temp.clear();
    }
    errors.push_back(file.error);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
  return errors;
}

}  // namespace dyeloom
