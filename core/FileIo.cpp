#include "core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/Error.h"

namespace dyeloom {
namespace {

// Owns a file descriptor for the length of one operation.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string TempNameBeside(const std::string& target) {
  std::random_device rd;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
  return target + suffix;
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, std::size_t maxBytes) {
  Fd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw MakeFileOpenError(fileName, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw MakeFileOpenError(fileName, errno);
  if (S_ISDIR(st.st_mode)) throw MakeFileOpenError(fileName, EISDIR);
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    throw Error("File \"" + fileName + "\" is too large");
  }
  std::string data;
  if (S_ISREG(st.st_mode)) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error("Cannot read file \"" + fileName + "\". " + SystemErrorText(errno));
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      throw Error("File \"" + fileName + "\" is too large");
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  const std::string temp = TempNameBeside(fileName);
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    throw WriteError("Cannot create file \"" + fileName + "\". " + SystemErrorText(err));
  };
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    throw WriteError("Cannot create file \"" + fileName + "\". " + SystemErrorText(errno));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0 && errno != EINVAL) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(temp.c_str(), fileName.c_str()) != 0) fail(errno);
}

}  // namespace dyeloom
