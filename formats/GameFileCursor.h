#pragma once
// A read position over a file held in memory. Every read first checks that
// the bytes are there; a short read throws ReadError "Stream read error",
// as reading past the end of a file does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/Error.h"

namespace dyeloom {

class GameFileCursor {
 public:
  explicit GameFileCursor(std::string_view data) : data_(data) {}

  std::size_t Remaining() const { return data_.size() - pos_; }

  void Skip(std::size_t count) {
    Need(count);
    pos_ += count;
  }

  // The next count bytes, without copying them.
  std::string_view Take(std::size_t count) {
    Need(count);
    const std::string_view bytes = data_.substr(pos_, count);
    pos_ += count;
    return bytes;
  }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
  std::int8_t S8() { return static_cast<std::int8_t>(U8()); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() { return Little(4); }
  std::int32_t S32() { return static_cast<std::int32_t>(U32()); }

 private:
  void Need(std::size_t count) const {
    if (count > Remaining()) throw MakeReadError();
  }

  std::uint32_t Little(std::size_t width) {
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
};

}  // namespace dyeloom
