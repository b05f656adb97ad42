#include "core/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/Error.h"
#include "core/NativeFile.h"

namespace dyeloom {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string TempNameBeside(const std::string& target) {
  std::random_device rd;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
  return target + suffix;
}

// Pushes the file's bytes to the disk, so a rename never exposes a file
// whose contents are still only in memory.
bool SyncToDisk(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return ::fsync(::fileno(f)) == 0 || errno == EINVAL;
#endif
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, std::size_t maxBytes) {
  std::error_code ec;
  const std::filesystem::path path = platform::PathFromUtf8(fileName);
  if (std::filesystem::is_directory(path, ec)) throw MakeFileOpenError(fileName, EISDIR);
  errno = 0;
  FilePtr file(platform::OpenFile(fileName, "rb"));
  if (!file) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);

  std::string data;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) {
    if (size > maxBytes) throw Error("File \"" + fileName + "\" is too large");
    data.reserve(static_cast<std::size_t>(size));
  }
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.get());
    if (n > 0) {
      if (data.size() + n > maxBytes) throw Error("File \"" + fileName + "\" is too large");
      data.append(buf, n);
    }
    if (n < sizeof buf) {
      if (std::ferror(file.get())) {
        const int err = errno != 0 ? errno : EIO;
        throw Error("Cannot read file \"" + fileName + "\". " + SystemErrorText(err));
      }
      break;
    }
  }
  return data;
}

void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  const std::string temp = TempNameBeside(fileName);
  errno = 0;
  FilePtr file(platform::CreateNewFile(temp));
  auto failWith = [&](const std::string& reason) {
    file.reset();
    std::error_code ignored;
    std::filesystem::remove(platform::PathFromUtf8(temp), ignored);
    throw WriteError("Cannot create file \"" + fileName + "\". " + reason);
  };
  auto fail = [&](int err) { failWith(SystemErrorText(err)); };
  if (!file) {
    throw WriteError("Cannot create file \"" + fileName + "\". " +
                     SystemErrorText(errno != 0 ? errno : EACCES));
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    fail(errno != 0 ? errno : EIO);
  }
  if (!SyncToDisk(file.get())) fail(errno != 0 ? errno : EIO);
  if (std::fclose(file.release()) != 0) fail(errno != 0 ? errno : EIO);
  if (const int err = platform::MoveIntoPlace(temp, fileName); err != 0) fail(err);
}

}  // namespace dyeloom
