#pragma once
// A read position over a file on disk, with the reads of ByteCursor's stream
// form: a read past the end of the file throws ReadError "Stream read error".
// Only the bytes asked for are read, so a game file is read header first and
// then just the frame that is used, whatever the file's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace dyeloom {

class FileCursor {
 public:
  // Throws FileOpenError ("Cannot open file ...") when the file cannot be
  // opened, a folder included.
  explicit FileCursor(const std::string& fileName);

  std::uint64_t Position() const { return pos_; }
  std::uint64_t Size() const { return size_; }

  void Skip(std::uint64_t count) {
    Need(count);
    pos_ += count;
  }
  // Moves the read position anywhere in the file, backwards too; a position
  // past the end throws as a read there would.
  void Seek(std::uint64_t position);
  std::uint8_t U8() { return static_cast<std::uint8_t>(ReadLe(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(ReadLe(2)); }
  std::uint32_t U32() { return ReadLe(4); }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next count bytes; the view lasts until the next read.
  std::string_view Bytes(std::size_t count);

  // Throws unless count more bytes remain.
  void Need(std::uint64_t count) const;

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::uint32_t ReadLe(std::size_t width);

  std::string fileName_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t size_ = 0;
  std::uint64_t pos_ = 0;
  std::uint64_t filePos_ = 0;  // where the next fread starts
  std::string buffer_;
};

}  // namespace dyeloom
