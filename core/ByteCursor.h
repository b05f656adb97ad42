#pragma once
// A read position over file bytes in memory. Every read first asks whether
// enough bytes remain, so no reader touches memory beyond the data; a read
// past the end throws instead. Multi-byte fields are little-endian.
//
// What a short read throws depends on the file: the game's own files are read
// as a stream and fail as one ("Stream read error"); pictures fail with a
// GraphicsError naming the part of the file being read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/Error.h"

namespace dyeloom {

class ByteCursor {
 public:
  // Short reads throw GraphicsError "Truncated picture data (<stage>)".
  ByteCursor(std::string_view data, std::string stage) : data_(data), stage_(std::move(stage)) {}

  // Short reads throw ReadError "Stream read error".
  static ByteCursor OverStream(std::string_view data) { return ByteCursor(data); }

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
  std::uint32_t U32() { return ReadLe(4); }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next count bytes, without copying; the cursor moves past them.
  std::string_view Bytes(std::size_t count) {
    Need(count);
    const std::string_view out = data_.substr(pos_, count);
    pos_ += count;
    return out;
  }

  // Throws unless count more bytes remain.
  void Need(std::size_t count) const {
    if (!Has(count)) Fail();
  }

  [[noreturn]] void Fail() const {
    if (stream_) throw MakeReadError();
    throw GraphicsError("Truncated picture data (" + stage_ + ")");
  }

 private:
  explicit ByteCursor(std::string_view data) : data_(data), stream_(true) {}

  std::uint32_t ReadLe(std::size_t width) {
    Need(width);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value |= std::uint32_t{static_cast<std::uint8_t>(data_[pos_ + i])} << (8 * i);
    }
    pos_ += width;
    return value;
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  std::string stage_;
  bool stream_ = false;
};

}  // namespace dyeloom
