// PNG writer over libpng. libpng reports errors by longjmp, so the libpng
// calls live in one small function that holds no objects with destructors
// across its setjmp; the write structs and the row buffer are owned by
// CompressRowsToPng.
#include "graphics/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageWriters.h"

namespace dyeloom {
namespace {

// What the libpng callbacks share: the output and the last error message.
struct PngOutput {
  std::string bytes;
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
  std::snprintf(output->message, sizeof output->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void WritePngBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  // No C++ exception may cross libpng's C frames, and png_error's longjmp
  // may not leave a handler unfinished: the error is raised once the
  // handler is over.
  bool kept = true;
  try {
    output->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::exception&) {
    kept = false;
  }
  if (!kept) png_error(png, "Out of system resources");
}

void FlushPngBytes(png_structp) {}

// Owns libpng's write and info structures.
class PngWriteStructs {
 public:
  explicit PngWriteStructs(PngOutput& output) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, OnPngError, OnPngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) {
      png_destroy_write_struct(&png_, &info_);
      throw GraphicsError("Out of system resources");
    }
    png_set_write_fn(png_, &output, WritePngBytes, FlushPngBytes);
  }
  ~PngWriteStructs() { png_destroy_write_struct(&png_, &info_); }
  PngWriteStructs(const PngWriteStructs&) = delete;
  PngWriteStructs& operator=(const PngWriteStructs&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngImage {
  png_uint_32 width = 0, height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  const PngRowSource* rows = nullptr;
  png_bytep row = nullptr;  // one row of samples
};

// The header, every row as the source gives it, and the end.
bool WritePngImage(png_structp png, png_infop info, const PngImage* image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, image->width, image->height, 8, image->colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < image->height; ++y) {
    (*image->rows)(static_cast<int>(y), image->row);
    png_write_row(png, image->row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string CompressRowsToPng(const PngRowSource& rows, int width, int height,
                              PngChannels channels) {
  if (width <= 0 || height <= 0) throw GraphicsError("Cannot write an empty picture as PNG");
  const std::size_t samples = channels == PngChannels::Rgba ? 4 : 3;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * samples);
  PngOutput output;
  PngWriteStructs png(output);
  const PngImage image{
      static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
      channels == PngChannels::Rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, &rows,
      row.data()};
  if (!WritePngImage(png.png(), png.info(), &image)) {
    throw GraphicsError(std::string("Cannot write PNG: ") + output.message);
  }
  return std::move(output.bytes);
}

std::string WritePng(const Bitmap& bitmap) {
  if (bitmap.Empty() || bitmap.Format() == PixelFormat::None) {
    throw GraphicsError("Cannot write an empty picture as PNG");
  }
  if (bitmap.Format() == PixelFormat::Bpp32) {
    // Red, green, blue, alpha: the bitmap's own rows, alpha as stored.
    return CompressRowsToPng(
        [&bitmap](int y, std::uint8_t* out) {
          std::copy_n(bitmap.Row(y), static_cast<std::size_t>(bitmap.Width()) * 4, out);
        },
        bitmap.Width(), bitmap.Height(), PngChannels::Rgba);
  }
  return CompressRowsToPng(
      [&bitmap](int y, std::uint8_t* out) {
        if (bitmap.Format() == PixelFormat::Bpp24) {
          std::copy_n(bitmap.Row(y), static_cast<std::size_t>(bitmap.Width()) * 3, out);
          return;
        }
        for (int x = 0; x < bitmap.Width(); ++x, out += 3) {
          const Rgba c = bitmap.ColorAt(x, y);
          out[0] = c.r;
          out[1] = c.g;
          out[2] = c.b;
        }
      },
      bitmap.Width(), bitmap.Height(), PngChannels::Rgb);
}

}  // namespace dyeloom
