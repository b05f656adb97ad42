/*
 * Asks the system about a file and packs the answer into a stamp to compare with an earlier one.
 * One of the two StampOf bodies is compiled, and both fill the same fields. A failed open or query
 * returns the default stamp, so two failures in a row compare equal.
 */
#include "core/FileStamp.h"

#include "core/NativeFile.h"

#ifdef _WIN32
#include "core/WindowsApi.h"
#else
#include <sys/stat.h>
#endif

namespace dyeloom::platform {

#ifdef _WIN32

// Backup semantics let a folder be opened too, so its name gets a stamp as it does from stat.
FileStamp StampOf(const std::string& utf8Name) {
  // Opened for its attributes only, sharing everything, so a program saving
  // the file meanwhile (writing, deleting or renaming over it) is not hindered.
  const HANDLE file = ::CreateFileW(PathFromUtf8(utf8Name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return {};
  // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined; high 1 and low 5
  // give 4294967301.
  const auto join = [](DWORD high, DWORD low) {
    return (std::uint64_t{high} << 32) | std::uint64_t{low};
  };
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = join(info.nFileSizeHigh, info.nFileSizeLow);
  stamp.modified = static_cast<std::int64_t>(
      join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = join(info.nFileIndexHigh, info.nFileIndexLow);
  return stamp;
}

#else

FileStamp StampOf(const std::string& utf8Name) {
  struct stat info {};
  if (::stat(PathFromUtf8(utf8Name).c_str(), &info) != 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
#ifdef __APPLE__
  const struct timespec& modified = info.st_mtimespec;
#else
  const struct timespec& modified = info.st_mtim;
#endif
  // Seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
  stamp.modified = static_cast<std::int64_t>(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec;
  stamp.volume = static_cast<std::uint64_t>(info.st_dev);
  stamp.index = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}

#endif

}  // namespace dyeloom::platform
