#pragma once
// How a file stands on the disk, for noticing that it was saved again: its
// size, modification time and identity (device and inode; on Windows, volume
// and file index), so a file replaced by a rename is told from the one it
// replaced even at the same size and time.
#include <cstdint>
#include <string>

namespace dyeloom::platform {

struct FileStamp {
  bool exists = false;  // false: nothing of that name can be looked at
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file a UTF-8 name names now; a name that names nothing
// (or cannot be looked at) gives exists = false. Links are followed.
FileStamp StampOf(const std::string& utf8Name);

}  // namespace dyeloom::platform
