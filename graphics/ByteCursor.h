#pragma once
// A read position over picture bytes in memory. Every read first asks whether
// enough bytes remain; a read past the end throws GraphicsError naming the
// stage being read, instead of touching memory beyond the data. Multi-byte
// fields are little-endian.
//
// It lives in its own namespace: the game-format readers have a cursor of the
// same name with other errors, and two inline classes of one name in one
// program would be merged by the linker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/Error.h"

namespace dyeloom::graphics {

class ByteCursor {
 public:
  // stage names the part of the file being read, for error messages.
  explicit ByteCursor(std::string_view data, std::string stage = "data")
      : data_(data), stage_(std::move(stage)) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool Has(std::size_t count) const { return count <= Remaining(); }

  void SetStage(std::string stage) { stage_ = std::move(stage); }

  // Moves to an absolute offset; the end of the data itself is allowed.
  void Seek(std::size_t offset) {
    if (offset > data_.size()) Fail();
    pos_ = offset;
  }
  void Skip(std::size_t count) {
    Need(count);
    pos_ += count;
  }

  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(ReadLe(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(ReadLe(4)); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next count bytes, without copying; the cursor moves past them.
  std::string_view Bytes(std::size_t count) {
    Need(count);
    std::string_view out = data_.substr(pos_, count);
    pos_ += count;
    return out;
  }

  // Throws unless count more bytes remain.
  void Need(std::size_t count) const {
    if (!Has(count)) Fail();
  }

  [[noreturn]] void Fail() const { throw GraphicsError("Truncated picture data (" + stage_ + ")"); }

 private:
  std::uint64_t ReadLe(int width) {
    Need(static_cast<std::size_t>(width));
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      value |= std::uint64_t{static_cast<std::uint8_t>(data_[pos_ + i])} << (8 * i);
    }
    pos_ += static_cast<std::size_t>(width);
    return value;
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  std::string stage_;
};

}  // namespace dyeloom::graphics
