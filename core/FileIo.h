#pragma once
// Whole-file reading and all-or-nothing writing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "core/Error.h"

namespace dyeloom {

// Files larger than this are refused: nothing the program reads (portraits,
// watermarks, character files) comes anywhere near it.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Reads the whole file as bytes. Throws FileOpenError ("Cannot open file ...")
// when it cannot be opened (a directory included) and Error when it is larger
// than maxBytes or a read fails.
// The file is read straight into the string handed back: no other copy of
// its bytes is left in memory.
std::string ReadWholeFile(const std::string& fileName, std::size_t maxBytes = kMaxInputFileBytes);

// The error ReadWholeFile throws for a file larger than its limit, for bytes
// that arrived some other way (a browser's file) and are held to the same.
Error FileTooLargeError(const std::string& fileName);

// At most the file's first maxBytes bytes; errors as ReadWholeFile.
std::string ReadFilePrefix(const std::string& fileName, std::size_t maxBytes);

// Overwrites the bytes with zeros in a way the compiler keeps.
void WipeBytes(std::string& bytes);

// Writes the bytes to a temporary file beside the target and renames it over
// the target only when everything is written and flushed. On failure the
// target is untouched, no temporary file remains, and WriteError is thrown
// ("Cannot create file "<name>". <reason>"). It runs the stages below,
// through an AtomicFileWriter.
void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes);

// ---------------------------------------------------------------------------
// Saving in stages. WriteFileAtomically runs them for one file; a caller that
// saves several files together can resolve every target and write and flush
// every temporary first, and rename them all only when all are complete.
//
// 1. ResolveSaveTarget decides which file is replaced and whether the user may
//    replace it. Nothing is created.
// 2. TempFile::CreateFor makes a new, empty file in the target's own folder
//    (so the rename never crosses file systems) with the permissions the
//    target will keep.
// 3. Write, then Flush: the bytes are on the disk and the file is closed.
// 4. CommitOver renames the temporary over the target and flushes the folder,
//    so the rename itself survives a power cut.
// A TempFile that is destroyed before CommitOver removes its file, so a
// failure at any stage leaves the target as it was and no temporary behind.
// Every stage throws WriteError naming the file the user asked for.
// ---------------------------------------------------------------------------

// The file a save replaces or creates.
struct SaveTarget {
  // The name as the caller gave it; error messages use it.
  std::string requestedName;
  // The file itself: a symbolic link is followed, link by link, to the file
  // it names (a relative link from the link's own folder), so the file the
  // link points to is replaced and the link stays a link. A dangling link
  // gets the file it names created.
  std::filesystem::path file;
  // Whether that file exists now; when it does, its permissions, which the
  // new file keeps. A new file gets the default permissions (umask applied).
  bool exists = false;
  std::filesystem::perms permissions = std::filesystem::perms::none;
};

// Throws WriteError when the target is a folder or another non-regular file,
// when a link cannot be followed (a loop, an unreadable link), or when an
// existing file may not be written: its mode lets nobody write it (0444,
// even for an administrator), or the user lacks write access to it.
SaveTarget ResolveSaveTarget(const std::string& fileName);

// Whether CommitOver flushes the folder itself, or leaves that to a caller
// that commits several files into it.
enum class FolderFlush { kNow, kByCaller };

// A temporary file beside a save target; see the stages above.
class TempFile {
 public:
  static TempFile CreateFor(const SaveTarget& target);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was committed

  void Write(std::span<const std::uint8_t> bytes);
  // Flushes the bytes to the disk and closes the file.
  void Flush();
  // Instead of Flush, for a batch: closes the file with its bytes handed to
  // the system but not yet on the disk. The caller must push them there
  // (platform::SyncFileSystem) before CommitOver.
  void CloseForBatchFlush();
  // Renames the flushed file over target.file and flushes the folder.
  void CommitOver(const SaveTarget& target, FolderFlush folder = FolderFlush::kNow);

  const std::filesystem::path& Path() const { return path_; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  TempFile(std::string requestedName, std::filesystem::path path, std::FILE* file);
  [[noreturn]] void Fail(const std::string& reason);

  std::string requestedName_;
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, Closer> file_;
  bool flushed_ = false;
  bool closedForBatchFlush_ = false;
  bool committed_ = false;
};

// The streaming form of WriteFileAtomically, for a file written as it is
// made: the target is resolved and its temporary file created at once,
// chunks are appended as they come, and Commit puts the file in the
// target's place. Destroyed without Commit (an error, a cancel), it removes
// the temporary file and the target stays as it was. Every step throws
// WriteError naming the file asked for.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& fileName);
  AtomicFileWriter(AtomicFileWriter&&) noexcept = default;
  AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter() = default;  // the TempFile removes an uncommitted file

  void Write(std::span<const std::uint8_t> bytes);
  // How many bytes were written so far.
  std::uint64_t Size() const { return size_; }
  // Flushes the file to the disk and renames it over the target.
  void Commit();

  // For a batch that commits many files together (BatchSave): the target and
  // its temporary file, handed over with the writer.
  const SaveTarget& Target() const { return target_; }
  TempFile& Temp() { return temp_; }

 private:
  SaveTarget target_;
  TempFile temp_;
  std::uint64_t size_ = 0;
};

}  // namespace dyeloom
