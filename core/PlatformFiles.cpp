#include "core/PlatformFiles.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include "core/WindowsApi.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dyeloom::platform {
namespace fs = std::filesystem;

namespace {

bool AnyoneMayWrite(fs::perms permissions) {
  constexpr fs::perms kWriteBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (permissions & kWriteBits) != fs::perms::none;
}

}  // namespace

#ifdef _WIN32

namespace {

int ErrnoFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
  }
}

}  // namespace

std::error_code MoveIntoPlace(const fs::path& from, const fs::path& to) {
  // Windows lets a move replace a read-only file on some file systems; a
  // file the user protected is never replaced.
  const DWORD attributes = ::GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return {EACCES, std::generic_category()};
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {EISDIR, std::generic_category()};
  }
  if (!::MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {ErrnoFromWindows(::GetLastError()), std::generic_category()};
  }
  return {};
}

int WriteAccess(const fs::path&, fs::perms permissions) {
  // std::filesystem reports the read-only attribute as a missing write bit.
  return AnyoneMayWrite(permissions) ? 0 : EACCES;
}

std::FILE* CreateNewFile(const fs::path& file, bool, fs::perms, const fs::path&) {
  // Exclusive creation: never reuse a file that happens to be there already.
  const int fd =
      ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::_fdopen(fd, "wb");
  if (stream == nullptr) ::_close(fd);
  return stream;
}

bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

void SyncFolder(const fs::path&) {}

bool SyncFileSystem(const fs::path&) {
  errno = ENOSYS;
  return false;
}

#else

std::error_code MoveIntoPlace(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

int WriteAccess(const fs::path& file, fs::perms permissions) {
  if (!AnyoneMayWrite(permissions)) return EACCES;
  // The effective user and groups decide, as they do for open().
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno != 0 ? errno : EACCES;
  }
  return 0;
}

std::FILE* CreateNewFile(const fs::path& file, bool keepPermissions, fs::perms permissions,
                         const fs::path& ownerOf) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (keepPermissions) {
    // Owner and group first, where allowed: only an administrator can give a
    // file away, so a refusal is no error. Set-id bits are not carried over
    // to what is only a picture.
    struct stat original {};
    if (::stat(ownerOf.c_str(), &original) == 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd, original.st_uid, original.st_gid);
    }
    const auto mode = static_cast<mode_t>(permissions & fs::perms::all);
    if (::fchmod(fd, mode) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(file.c_str());
      errno = err;
      return nullptr;
    }
  }
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(file.c_str());
    errno = err;
  }
  return stream;
}

bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  return ::fsync(::fileno(file)) == 0 || errno == EINVAL;
}

void SyncFolder(const fs::path& folder) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SyncFileSystem(const fs::path& folder) {
#ifdef __linux__
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return synced;
#else
  (void)folder;
  errno = ENOSYS;
  return false;
#endif
}

#endif

}  // namespace dyeloom::platform
