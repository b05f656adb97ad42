/*
 * Reads whole files or prefixes into strings, and replaces files by way of a temporary one beside
 * the target. A save resolves the target, creates the TempFile, writes, flushes or closes it, and
 * then renames it; AtomicFileWriter ties these steps together for one file. TempFile's flags guard
 * the order: CommitOver refuses a file that was not closed through Flush or CloseForBatchFlush,
 * and committed_ tells the destructor that there is nothing to remove.
 */
#include "core/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "core/Error.h"
#include "core/NativeFile.h"
#include "core/PlatformFiles.h"

namespace dyeloom {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// "<name>.<8 hex digits>.tmp" in the target's folder; creation refuses a name
// that exists already, so a leftover file is never reused.
std::filesystem::path TempNameBeside(const std::filesystem::path& target) {
  std::random_device rd;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
  std::filesystem::path name = target;
  name += suffix;
  return name;
}

}  // namespace

Error FileTooLargeError(const std::string& fileName) {
  return Error("File \"" + fileName + "\" is too large");
}

std::string ReadWholeFile(const std::string& fileName, std::size_t maxBytes) {
  std::error_code ec;
  const std::filesystem::path path = platform::PathFromUtf8(fileName);
  // Checked before opening, because on some systems fopen accepts a folder and only the first read
  // fails.
  if (std::filesystem::is_directory(path, ec)) throw MakeFileOpenError(fileName, EISDIR);
  errno = 0;
  FilePtr file(platform::OpenFile(fileName, "rb"));
  if (!file) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);
  const auto tooLarge = [&fileName] { return FileTooLargeError(fileName); };
  // Unbuffered: the C library's own buffer would keep a copy of the bytes.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);

  // The bytes go straight into the buffer handed back, with no read buffer
  // between, so a caller that wipes it (a character file) leaves no copy.
  // The buffer holds one byte more than the file's size, so one read reaches
  // the end; a file that grows meanwhile, or a pipe, grows the buffer.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > maxBytes) throw tooLarge();
  // A 100-byte file gets a 101-byte buffer, so the first read comes up short and meets the end at
  // once. When the size cannot be had, reading starts with 4096 bytes.
  std::string data(ec ? std::size_t{4096} : static_cast<std::size_t>(size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == data.size()) {
      if (filled > maxBytes) throw tooLarge();
      // One byte beyond the limit is enough to prove a file too large, so growth stops there: with
      // a limit of 10000 the sizes run 4096, 8192, 10001.
      std::string bigger(std::min(data.size() * 2, maxBytes + 1), '\0');
      std::copy(data.begin(), data.end(), bigger.begin());
      // The old buffer is freed after the swap, so it is wiped first; otherwise a part of the file
      // would linger in released memory.
      WipeBytes(data);
      data.swap(bigger);
    }
    const std::size_t n = std::fread(data.data() + filled, 1, data.size() - filled, file.get());
    filled += n;
    // A short read means either an error or the end, and the error is tested first so that a
    // partly read file is not returned as complete.
    if (n == 0 || filled < data.size()) {
      if (std::ferror(file.get())) {
        const int err = errno != 0 ? errno : EIO;
        throw Error("Cannot read file \"" + fileName + "\". " + SystemErrorText(err));
      }
      if (std::feof(file.get())) break;
    }
  }
  // Covers input that passed the limit without filling the buffer: with a limit of 1000, 2000
  // bytes from a pipe fit in the first 4096 and never reach the check in the growth step.
  if (filled > maxBytes) throw tooLarge();
  data.resize(filled);
  return data;
}

std::string ReadFilePrefix(const std::string& fileName, std::size_t maxBytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(platform::PathFromUtf8(fileName), ec)) {
    throw MakeFileOpenError(fileName, EISDIR);
  }
  errno = 0;
  FilePtr file(platform::OpenFile(fileName, "rb"));
  if (!file) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);
  std::string data(maxBytes, '\0');
  const std::size_t n = std::fread(data.data(), 1, data.size(), file.get());
  // A file shorter than maxBytes is no error; the string is just cut to what was read.
  if (n < data.size() && std::ferror(file.get())) {
    const int err = errno != 0 ? errno : EIO;
    throw Error("Cannot read file \"" + fileName + "\". " + SystemErrorText(err));
  }
  data.resize(n);
  return data;
}

void WipeBytes(std::string& bytes) {
  // Writes through a volatile pointer count as observable, so the compiler may not drop them even
  // if the string is never read again. The length stays as it was.
  volatile char* p = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

SaveTarget ResolveSaveTarget(const std::string& fileName) {
  namespace fs = std::filesystem;
  const auto refuse = [&fileName](const std::string& reason) -> WriteError {
    return WriteError("Cannot create file \"" + fileName + "\". " + reason);
  };
  // Links are followed one at a time, as the system would, so a relative
  // link is read from its own folder; 40 hops is the usual kernel limit.
  constexpr int kMaxLinkHops = 40;
  fs::path file = platform::PathFromUtf8(fileName);
  std::error_code ec;
  for (int hops = 0;; ++hops) {
    const fs::file_status linkStatus = fs::symlink_status(file, ec);
    // A missing file may set ec as well, yet it is a valid target, since the save will create it.
    if (ec && linkStatus.type() != fs::file_type::not_found) throw refuse(ec.message());
    if (!fs::is_symlink(linkStatus)) break;
    // Forty links are followed; a forty-first is refused as a loop.
    if (hops == kMaxLinkHops) throw refuse(SystemErrorText(ELOOP));
    const fs::path next = fs::read_symlink(file, ec);
    if (ec) throw refuse(ec.message());
    file = next.is_absolute() ? next : file.parent_path() / next;
  }

  SaveTarget target;
  target.requestedName = fileName;
  target.file = file;
  const fs::file_status status = fs::status(file, ec);
  // Returns with exists false and permissions none, which is how CreateFor learns that there are
  // no permissions to keep.
  if (status.type() == fs::file_type::not_found) return target;
  if (ec) throw refuse(ec.message());
  if (fs::is_directory(status)) throw refuse(SystemErrorText(EISDIR));
  // Renaming over a device or a pipe would replace it rather than write to it.
  if (!fs::is_regular_file(status)) throw refuse("Not a regular file");
  if (const int err = platform::WriteAccess(file, status.permissions()); err != 0) {
    throw refuse(SystemErrorText(err));
  }
  target.exists = true;
  target.permissions = status.permissions();
  return target;
}

TempFile TempFile::CreateFor(const SaveTarget& target) {
  const std::filesystem::path path = TempNameBeside(target.file);
  errno = 0;
  std::FILE* file = platform::CreateNewFile(path, target.exists, target.permissions, target.file);
  if (file == nullptr) {
    throw WriteError("Cannot create file \"" + target.requestedName + "\". " +
                     SystemErrorText(errno != 0 ? errno : EACCES));
  }
  return TempFile(target.requestedName, path, file);
}

TempFile::TempFile(std::string requestedName, std::filesystem::path path, std::FILE* file)
    : requestedName_(std::move(requestedName)), path_(std::move(path)), file_(file) {}

// The source is left marked as committed, so only the new object removes the file; without this,
// destroying the moved-from object could delete a file still in use.
TempFile::TempFile(TempFile&& other) noexcept
    : requestedName_(std::move(other.requestedName_)),
      path_(std::move(other.path_)),
      file_(std::move(other.file_)),
      flushed_(other.flushed_),
      closedForBatchFlush_(other.closedForBatchFlush_),
      committed_(std::exchange(other.committed_, true)) {}

TempFile::~TempFile() {
  if (committed_) return;
  // Closed before removal, because Windows does not normally delete a file that is still open.
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

// Cleans up at once instead of waiting for the destructor. With file_ now empty, a later Write or
// Flush ends here again with EBADF.
void TempFile::Fail(const std::string& reason) {
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  committed_ = true;  // nothing left to remove
  throw WriteError("Cannot create file \"" + requestedName_ + "\". " + reason);
}

void TempFile::Write(std::span<const std::uint8_t> bytes) {
  if (!file_) Fail(SystemErrorText(EBADF));
  errno = 0;
  // Success may only mean that the bytes are in the stream's buffer; a full disk can show up as
  // late as the flush or the close, which is why those results are checked too.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    Fail(SystemErrorText(errno != 0 ? errno : EIO));
  }
}

void TempFile::Flush() {
  if (!file_) Fail(SystemErrorText(EBADF));
  errno = 0;
  if (!platform::SyncFile(file_.get())) Fail(SystemErrorText(errno != 0 ? errno : EIO));
  // fclose ends the stream even when it fails, so ownership is released first; otherwise the reset
  // in Fail would close it a second time.
  if (std::fclose(file_.release()) != 0) Fail(SystemErrorText(errno != 0 ? errno : EIO));
  flushed_ = true;
}

void TempFile::CloseForBatchFlush() {
  if (!file_) Fail(SystemErrorText(EBADF));
  errno = 0;
  if (std::fflush(file_.get()) != 0) Fail(SystemErrorText(errno != 0 ? errno : EIO));
  if (std::fclose(file_.release()) != 0) Fail(SystemErrorText(errno != 0 ? errno : EIO));
  closedForBatchFlush_ = true;
}

void TempFile::CommitOver(const SaveTarget& target, FolderFlush folder) {
  // Only a complete, flushed file may take the target's place.
  if (!(flushed_ || closedForBatchFlush_) || committed_) Fail(SystemErrorText(EBADF));
  if (const std::error_code ec = platform::MoveIntoPlace(path_, target.file)) Fail(ec.message());
  // Set only after the move has succeeded, since from then on path_ no longer names a file of
  // ours.
  committed_ = true;
  if (folder == FolderFlush::kNow) platform::SyncFolder(target.file.parent_path());
}

AtomicFileWriter::AtomicFileWriter(const std::string& fileName)
    : target_(ResolveSaveTarget(fileName)), temp_(TempFile::CreateFor(target_)) {}

void AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
  temp_.Write(bytes);
  size_ += bytes.size();
}

void AtomicFileWriter::Commit() {
  // The flush must come first, as CommitOver rejects a file that is still open for writing.
  temp_.Flush();
  temp_.CommitOver(target_);
}

void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  AtomicFileWriter writer(fileName);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace dyeloom
