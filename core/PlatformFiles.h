#pragma once
// The few file-system calls that differ between systems, used by the staged
// save in FileIo. Everything else there is portable std::filesystem code.
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace dyeloom::platform {

// 0 when the user may replace the existing file, otherwise an errno value
// (EACCES). A file whose mode lets nobody write it counts as not writable
// even for an administrator, who could otherwise override it.
int WriteAccess(const std::filesystem::path& file, std::filesystem::perms permissions);

// Creates a file that must not exist yet, open for binary writing, or gives
// nullptr with errno set. With keepPermissions, the file gets exactly those
// permissions (no umask) and, where the system allows it, the owner and
// group of ownerOf; otherwise the defaults for a new file.
std::FILE* CreateNewFile(const std::filesystem::path& file, bool keepPermissions,
                         std::filesystem::perms permissions, const std::filesystem::path& ownerOf);

// Pushes the file's bytes to the disk.
bool SyncFile(std::FILE* file);

// Pushes a folder's entries (a rename just made in it) to the disk. Best
// effort: some file systems cannot, and the data is already safe then.
void SyncFolder(const std::filesystem::path& folder);

// Whether SyncFileSystem exists here. Where it does not, a batch flushes
// each file as it is written.
#ifdef __linux__
inline constexpr bool kCanSyncFileSystem = true;
#else
inline constexpr bool kCanSyncFileSystem = false;
#endif

// Pushes everything written to the file system that holds the folder to the
// disk, in one call. False with errno set when it fails (ENOSYS where
// kCanSyncFileSystem is false).
bool SyncFileSystem(const std::filesystem::path& folder);

// Puts from in to's place in one step, replacing an existing file (a plain
// rename refuses to on Windows). A file marked read-only is left as it is.
std::error_code MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dyeloom::platform
