/*
 * Reads a file on demand with two positions: pos_, which Skip and Seek move without touching the
 * stream, and filePos_, where the C stream stands. Bytes brings the stream to pos_ only when the
 * two differ, and the integer reads go through it by way of ReadLe. The size is taken once, at
 * opening, and bounds are checked against it.
 */
#include "core/FileCursor.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "core/NativeFile.h"

namespace dyeloom {

FileCursor::FileCursor(const std::string& fileName) : fileName_(fileName) {
  std::error_code ec;
  const std::filesystem::path path = platform::PathFromUtf8(fileName);
  if (std::filesystem::is_directory(path, ec)) throw MakeFileOpenError(fileName, EISDIR);
  errno = 0;
  file_.reset(platform::OpenFile(fileName, "rb"));
  if (!file_) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw Error("Cannot read file \"" + fileName + "\". " + ec.message());
  size_ = size;
}

void FileCursor::Need(std::uint64_t count) const {
  // pos_ never passes size_, so this subtraction cannot wrap, whereas pos_ + count could for a
  // huge count.
  if (count > size_ - pos_) throw MakeReadError();
}

void FileCursor::Seek(std::uint64_t position) {
  if (position > size_) throw MakeReadError();
  pos_ = position;
}

std::string_view FileCursor::Bytes(std::size_t count) {
  Need(count);
  buffer_.resize(count);
  if (count == 0) return {};
  // Reads follow one another except across a Skip. Seeks go in steps a long
  // can hold on every system, so files beyond 2 GB work too.
  if (pos_ != filePos_) {
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0) throw MakeReadError();
    // A position of 2.5 GiB is reached in steps of 1, 1 and 0.5 GiB from the start.
    for (std::uint64_t left = pos_; left > 0;) {
      const std::uint64_t step = std::min<std::uint64_t>(left, std::uint64_t{1} << 30);
      if (std::fseek(file_.get(), static_cast<long>(step), SEEK_CUR) != 0) throw MakeReadError();
      left -= step;
    }
    filePos_ = pos_;
  }
  errno = 0;
  if (std::fread(buffer_.data(), 1, count, file_.get()) != count) {
    const int err = errno != 0 ? errno : EIO;
    throw Error("Cannot read file \"" + fileName_ + "\". " + SystemErrorText(err));
  }
  filePos_ += count;
  pos_ += count;
  return buffer_;
}

std::uint32_t FileCursor::ReadLe(std::size_t width) {
  const std::string_view bytes = Bytes(width);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // The bytes 34 12 give 0x1234; the cast to unsigned keeps a byte of 0x80 or more from
    // spreading its sign into the higher bits.
    value |= std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
  }
  return value;
}

}  // namespace dyeloom
