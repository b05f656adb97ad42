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
  if (std::filesystem::is_directory(fileName, ec)) throw MakeFileOpenError(fileName, EISDIR);
  errno = 0;
  FilePtr file(std::fopen(fileName.c_str(), "rb"));
  if (!file) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);

  std::string data;
  const auto size = std::filesystem::file_size(fileName, ec);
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

std::string WriteTemporaryBeside(const std::string& fileName, std::span<const std::uint8_t> bytes,
                                 TemporaryFlush flush) {
  const std::string temp = TempNameBeside(fileName);
  errno = 0;
  // "x": never reuse a file that happens to be there already.
  FilePtr file(std::fopen(temp.c_str(), "wbx"));
  auto fail = [&](int err) {
    file.reset();
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw WriteError("Cannot create file \"" + fileName + "\". " + SystemErrorText(err));
  };
  if (!file) {
    throw WriteError("Cannot create file \"" + fileName + "\". " +
                     SystemErrorText(errno != 0 ? errno : EACCES));
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    fail(errno != 0 ? errno : EIO);
  }
  if (flush == TemporaryFlush::kNow ? !SyncToDisk(file.get()) : std::fflush(file.get()) != 0) {
    fail(errno != 0 ? errno : EIO);
  }
  if (std::fclose(file.release()) != 0) fail(errno != 0 ? errno : EIO);
  return temp;
}

void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  const std::string temp = WriteTemporaryBeside(fileName, bytes, TemporaryFlush::kNow);
  std::error_code ec;
  std::filesystem::rename(temp, fileName, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw WriteError("Cannot create file \"" + fileName + "\". " + ec.message());
  }
}

}  // namespace dyeloom
