/*
 * Streams a generated PNG to disk one row at a time. The outer function opens the file and owns
 * the row buffer, so both are released normally when libpng fails and the inner function returns
 * false. That result becomes an exception only after libpng's jump target has been left behind.
 */
#include "tests/support/LargePictures.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dyeloom::test {

namespace {

// libpng's part alone: between the setjmp and any jump back to it nothing
// with a destructor lives here and nothing is thrown (WebAssembly builds
// allow no exception in a function that calls setjmp).
bool WritePngRows(std::FILE* file, int width, int height, int colorType, bool interlace,
                  std::uint8_t (*sample)(int x, int y, int channel), png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 2;
  // Seven passes for Adam7, one otherwise. libpng picks each pass's pixels out of a full row, so
  // every pass generates the whole picture again and sample must give the same value each time.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < channels; ++c) row[x * channels + c] = sample(x, y, c);
      }
      png_write_row(png, row);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WriteLargePng(const std::string& fileName, int width, int height, int colorType,
                   bool interlace, std::uint8_t (*sample)(int x, int y, int channel)) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("cannot create " + fileName);
  // Must agree with the channel count in WritePngRows, which fills this buffer: 1000 pixels need
  // 4000 bytes with RGBA, 2000 with the other type.
  const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 2;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
  if (!WritePngRows(file.get(), width, height, colorType, interlace, sample, row.data())) {
    // The file is closed during unwinding, but what was written stays on disk.
    throw std::runtime_error("cannot write " + fileName);
  }
}

}  // namespace dyeloom::test
