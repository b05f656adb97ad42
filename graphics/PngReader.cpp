// PNG reader over libpng. libpng reports errors by longjmp, so the libpng
// calls live in two small functions (header, pixels) that hold no objects
// with destructors across their setjmp; everything owned (the read structs,
// the bitmap, the row table) lives in ReadPng, which only sees a true/false
// result and turns false into an exception.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/FileCursor.h"
#include "graphics/ImageReaders.h"
#include "graphics/Limits.h"
#include "graphics/PictureSize.h"

#include "core/NativeFile.h"
namespace dyeloom {
namespace {

// Ancillary chunks (text, profiles) larger than this are refused by libpng.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
// How many ancillary chunks libpng keeps before it refuses the file.
constexpr png_uint_32 kMaxPngCachedChunks = 256;

// What the libpng callbacks share: the input and the last error message.
struct PngContext {
  const png_byte* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep out, std::size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (length > context->size - context->position) png_error(png, "unexpected end of data");
  std::memcpy(out, context->data + context->position, length);
  context->position += length;
}

// libpng reads each chunk before the pixel data whole into a buffer of the
// size its header claims (and clears it) before it finds the data missing:
// a 50-byte file claiming a 2 GB text chunk costs 2 GB and many seconds. So
// every such chunk must lie within the data before libpng sees the file.
void CheckChunksBeforePixels(std::string_view data) {
  std::size_t at = 8;
  while (data.size() - at >= 8) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<std::uint8_t>(data[at + i]);
    if (data.compare(at + 4, 4, "IDAT") == 0) return;
    if (length > data.size() - at - 8 || data.size() - at - 8 - length < 4) {
      throw GraphicsError("Invalid PNG file: a chunk is longer than the file");
    }
    at += 12 + std::size_t{length};
  }
}

// Owns libpng's read and info structures.
class PngReadStructs {
 public:
  explicit PngReadStructs(PngContext& context) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) throw GraphicsError("Out of system resources");
    png_set_read_fn(png_, &context, ReadPngBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzing only: mutated chunks would almost all stop at their checksums,
    // so let them through to the decoding behind.
    png_set_crc_action(png_, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  }
  ~PngReadStructs() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReadStructs(const PngReadStructs&) = delete;
  PngReadStructs& operator=(const PngReadStructs&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int paletteCount = 0;
  png_color palette[256] = {};
};

// Header stage: signature, IHDR and the chunks up to the first IDAT.
bool ReadPngHeader(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxBitmapDimension, kMaxBitmapDimension);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, kMaxPngCachedChunks);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->colorType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  if (header->colorType == PNG_COLOR_TYPE_PALETTE &&
      png_get_PLTE(png, info, &palette, &count) != 0 && palette != nullptr) {
    header->paletteCount = std::clamp(count, 0, 256);
    std::memcpy(header->palette, palette, sizeof(png_color) * header->paletteCount);
  }
  return true;
}

struct PngPixelRequest {
  bool strip16 = false;
  bool stripAlpha = false;
  std::size_t rowBytes = 0;  // what the rows must hold after the transformations
  png_bytepp rows = nullptr;
};

// Pixel stage: every pass of an interlaced file is merged into the rows.
bool ReadPngPixels(png_structp png, png_infop info, const PngPixelRequest* request) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (request->strip16) png_set_strip_16(png);
  if (request->stripAlpha) png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != request->rowBytes) png_error(png, "unexpected row size");
  png_read_image(png, request->rows);
  return true;
}

std::vector<Rgb> GreyRamp(int entries) {
  std::vector<Rgb> ramp(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    ramp[static_cast<std::size_t>(i)] = {v, v, v};
  }
  return ramp;
}

// Spreads 2-bit indices (four to a byte) over 4-bit nibbles, values unchanged.
void UnpackTwoBitRow(const png_byte* src, int width, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x) {
    const int index = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    if (x & 1) {
      dst[x >> 1] = static_cast<std::uint8_t>(dst[x >> 1] | index);
    } else {
      dst[x >> 1] = static_cast<std::uint8_t>(index << 4);
    }
  }
}

// The total length of the IDAT chunks, found by walking the chunk list as far
// as the data goes (libpng reports whatever is wrong with the chunks later).
std::uint64_t CompressedPixelBytes(std::string_view data) {
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(data[at + i]);
    return v;
  };
  std::uint64_t total = 0;
  for (std::size_t at = 8; data.size() - at >= 12;) {
    const std::uint32_t length = be32(at);
    if (data.compare(at + 4, 4, "IDAT") == 0) total += length;
    if (length > data.size() - at - 12) break;
    at += 12 + std::size_t{length};
  }
  return total;
}

// Deflate expands at most about 1032 to 1; a file whose pixel data could not
// fill the picture is refused before the picture is allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void FailPng(const PngContext& context, const char* stage) {
  throw GraphicsError(std::string("Invalid PNG file (") + stage + "): " + context.message);
}

// What ReadPng makes of a file's colour type and depth.
struct PngLayout {
  PixelFormat format = PixelFormat::Bpp8;
  std::vector<Rgb> palette;
  bool twoBit = false;
  PngPixelRequest request;
};

PngLayout DecidePngLayout(const PngHeader& header) {
  PngLayout layout;
  const int depth = header.bitDepth;
  layout.twoBit = depth == 2;
  layout.request.strip16 = depth == 16;
  switch (header.colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      layout.format = depth == 1   ? PixelFormat::Bpp1
                      : depth == 8 ? PixelFormat::Bpp8
                                   : PixelFormat::Bpp4;
      layout.palette.reserve(static_cast<std::size_t>(header.paletteCount));
      for (int i = 0; i < header.paletteCount; ++i) {
        layout.palette.push_back(
            {header.palette[i].red, header.palette[i].green, header.palette[i].blue});
      }
      break;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      layout.format = depth == 1   ? PixelFormat::Bpp1
                      : depth <= 4 ? PixelFormat::Bpp4
                                   : PixelFormat::Bpp8;
      layout.palette = GreyRamp(depth >= 8 ? 256 : 1 << depth);
      layout.request.stripAlpha = header.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
      break;
    case PNG_COLOR_TYPE_RGB: layout.format = PixelFormat::Bpp24; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: layout.format = PixelFormat::Bpp32; break;
    default: throw GraphicsError("Invalid PNG file: unsupported colour type");
  }
  return layout;
}

// The sampled read: each stored row goes to its slot when it is kept, or to
// a scratch row. Every pass of an interlaced file is merged into the slots,
// which therefore live until the last pass.
struct PngSampledRequest {
  PngPixelRequest pixels;
  png_uint_32 height = 0;
  const int* slotOfRow = nullptr;  // -1: not kept
  png_bytepp slots = nullptr;
  png_bytep scratch = nullptr;
};

bool ReadPngSampledPixels(png_structp png, png_infop info, const PngSampledRequest* request) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (request->pixels.strip16) png_set_strip_16(png);
  if (request->pixels.stripAlpha) png_set_strip_alpha(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != request->pixels.rowBytes) {
    png_error(png, "unexpected row size");
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < request->height; ++y) {
      const int slot = request->slotOfRow[y];
      png_read_row(png, slot >= 0 ? request->slots[slot] : request->scratch, nullptr);
    }
  }
  return true;
}

// libpng reads a file through this; errors become libpng errors.
void ReadPngFileBytes(png_structp png, png_bytep out, std::size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(out, 1, length, file) != length) png_error(png, "unexpected end of data");
}

}  // namespace

Bitmap ReadPng(std::string_view data) {
  PngContext context;
  context.data = reinterpret_cast<const png_byte*>(data.data());
  context.size = data.size();
  if (data.size() < 8 || png_sig_cmp(context.data, 0, 8) != 0) {
    throw GraphicsError("Invalid PNG file: not a PNG file");
  }
  CheckChunksBeforePixels(data);
  PngReadStructs png(context);
  PngHeader header;
  if (!ReadPngHeader(png.png(), png.info(), &header)) FailPng(context, "header");

  PngLayout layout = DecidePngLayout(header);
  const int depth = header.bitDepth;
  const bool twoBit = layout.twoBit;
  const PixelFormat format = layout.format;
  PngPixelRequest& request = layout.request;
  CheckPictureSize(header.width, header.height, BitsPerPixel(format), "PNG");
  // Each stored row is its filter byte and the samples at the file's depth.
  const int channels = png_get_channels(png.png(), png.info());
  const std::uint64_t storedRow = (std::uint64_t{header.width} * channels * depth + 7) / 8 + 1;
  if (storedRow * header.height > CompressedPixelBytes(data) * kMaxDeflateRatio + 1024) {
    throw GraphicsError("Invalid PNG file: the image data is too short for its size");
  }

  Bitmap out(static_cast<int>(header.width), static_cast<int>(header.height), format);
  out.Palette() = std::move(layout.palette);
  // 2-bit rows are read as they are stored and unpacked afterwards; every
  // other kind is read straight into the bitmap's rows.
  std::vector<png_byte> packed;
  request.rowBytes = twoBit ? (std::size_t{header.width} * 2 + 7) / 8 : out.Stride();
  if (twoBit) packed.resize(request.rowBytes * header.height);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) {
    rows[y] = twoBit ? packed.data() + y * request.rowBytes : out.Row(static_cast<int>(y));
  }
  request.rows = rows.data();
  if (!ReadPngPixels(png.png(), png.info(), &request)) FailPng(context, "pixels");
  if (twoBit) {
    for (png_uint_32 y = 0; y < header.height; ++y) {
      UnpackTwoBitRow(rows[y], out.Width(), out.Row(static_cast<int>(y)));
    }
  }
  return out;
}

std::optional<PictureDimensions> ReadPngDimensions(std::string_view head) {
  if (head.size() < 24 || png_sig_cmp(reinterpret_cast<png_const_bytep>(head.data()), 0, 8) != 0 ||
      head.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(head[at + i]);
    return v;
  };
  return PictureDimensions{be32(16), be32(20)};
}

Surface32 ReadPngFileSampled(const std::string& fileName,
                             const std::function<std::vector<int>(int)>& columnsFor,
                             const std::function<std::vector<int>(int)>& rowsFor) {
  // Every chunk before the pixel data must fit in the file (see
  // CheckChunksBeforePixels), checked over the file itself.
  FileCursor chunks(fileName);
  chunks.Skip(8);
  for (;;) {
    if (chunks.Size() - chunks.Position() < 8) break;
    const std::string_view head = chunks.Bytes(8);
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<std::uint8_t>(head[i]);
    if (head.substr(4) == "IDAT") break;
    if (std::uint64_t{length} + 4 > chunks.Size() - chunks.Position()) {
      throw GraphicsError("Invalid PNG file: a chunk is longer than the file");
    }
    chunks.Skip(std::uint64_t{length} + 4);
  }

  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(fileName, "rb"),
                                                       &std::fclose);
  if (!file) throw MakeFileOpenError(fileName, errno != 0 ? errno : ENOENT);
  png_byte signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    throw GraphicsError("Invalid PNG file: not a PNG file");
  }
  PngContext context;
  PngReadStructs png(context);
  png_set_read_fn(png.png(), file.get(), ReadPngFileBytes);
  png_set_sig_bytes(png.png(), 8);
  PngHeader header;
  if (!ReadPngHeader(png.png(), png.info(), &header)) FailPng(context, "header");
  PngLayout layout = DecidePngLayout(header);
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);

  // One row of the picture as ReadPng would hold it, for its colours.
  Bitmap row(width, 1, layout.format);
  row.Palette() = std::move(layout.palette);
  const std::size_t rowBytes =
      layout.twoBit ? (std::size_t{header.width} * 2 + 7) / 8 : row.Stride();
  layout.request.rowBytes = rowBytes;

  const std::vector<int> columns = columnsFor(width);
  const std::vector<int> rows = rowsFor(height);
  std::vector<int> slotOfRow(header.height, -1);
  int slotCount = 0;
  for (const int y : rows) {
    if (y < 0 || y >= height) throw GraphicsError("Invalid PNG file: bad sample row");
    if (slotOfRow[static_cast<std::size_t>(y)] < 0)
      slotOfRow[static_cast<std::size_t>(y)] = slotCount++;
  }
  for (const int x : columns) {
    if (x < 0 || x >= width) throw GraphicsError("Invalid PNG file: bad sample column");
  }
  std::vector<png_byte> kept(rowBytes * static_cast<std::size_t>(slotCount));
  std::vector<png_bytep> slots(static_cast<std::size_t>(slotCount));
  for (int i = 0; i < slotCount; ++i)
    slots[static_cast<std::size_t>(i)] = kept.data() + rowBytes * i;
  std::vector<png_byte> scratch(rowBytes);

  PngSampledRequest request;
  request.pixels = layout.request;
  request.height = header.height;
  request.slotOfRow = slotOfRow.data();
  request.slots = slots.data();
  request.scratch = scratch.data();
  if (!ReadPngSampledPixels(png.png(), png.info(), &request)) FailPng(context, "pixels");

  Surface32 out(static_cast<int>(columns.size()), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    png_bytep stored =
        slots[static_cast<std::size_t>(slotOfRow[static_cast<std::size_t>(rows[r])])];
    if (layout.twoBit) {
      UnpackTwoBitRow(stored, width, row.Row(0));
    } else {
      std::memcpy(row.Row(0), stored, rowBytes);
    }
    std::uint32_t* to = out.Row(static_cast<int>(r));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const Rgba color = row.ColorAt(columns[c], 0);
      to[c] = PackArgb(color.a, color.r, color.g, color.b);
    }
  }
  return out;
}

}  // namespace dyeloom
