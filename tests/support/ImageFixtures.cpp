/*
 * Encodes bitmaps as PNG with libpng and as GIF with giflib, makes bitmaps with computed patterns,
 * and decodes JPEG streams with libjpeg. Both encoders append to a std::string through a callback
 * that finds it in the library's user pointer. EncodePng picks colour type and depth and passes
 * the rows to EncodePngRaw, which owns the libpng structs while WritePngJob makes the calls that
 * may jump. libpng and libjpeg report errors by longjmp, giflib by return codes; the encoders turn
 * them into exceptions, DecodeJpeg into false.
 */
#include "tests/support/ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace dyeloom::test {
namespace {

// --- PNG --------------------------------------------------------------------

struct PngJob {
  int width, height, colorType, bitDepth;
  bool interlace;
  // This and the other pointers are borrowed from EncodePngRaw's arguments and locals, which
  // outlive the job.
  const std::uint8_t* rows;
  std::size_t rowBytes;
  const png_color* palette;
  int paletteCount;
  const std::uint8_t* paletteAlpha;
  int paletteAlphaCount;
  int transparentGrey;
  double gamma;
  std::string* out;
};

void AppendPngBytes(png_structp png, png_bytep data, std::size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Needed although it does nothing: given a null flush function, libpng would fall back to its
// stdio one and treat the string as a FILE.
void FlushPng(png_structp) {}

// libpng work only: no objects with destructors live across the setjmp.
bool WritePngJob(png_structp png, png_infop info, const PngJob* job) {
  // libpng's errors jump back here. The structs are left for the caller to destroy.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, job->out, AppendPngBytes, FlushPng);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job->width),
               static_cast<png_uint_32>(job->height), job->bitDepth, job->colorType,
               job->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job->paletteCount > 0) png_set_PLTE(png, info, job->palette, job->paletteCount);
  if (job->paletteAlphaCount > 0) {
    png_set_tRNS(png, info, job->paletteAlpha, job->paletteAlphaCount, nullptr);
  }
  if (job->transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(job->transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  if (job->gamma > 0) png_set_gAMA(png, info, job->gamma);
  // Stops libpng from complaining about pixels that point beyond the palette, which EncodePng
  // writes as they are.
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  // 7 passes for Adam7, otherwise 1. Each pass is given all the rows, and libpng picks the pixels
  // that belong to it.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < job->height; ++y) {
      png_write_row(png, job->rows + static_cast<std::size_t>(y) * job->rowBytes);
    }
  }
  png_write_end(png, info);
  return true;
}

int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// --- GIF --------------------------------------------------------------------

int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  // giflib takes any other count as a failed write.
  return length;
}

struct ColorMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMapHandle = std::unique_ptr<ColorMapObject, ColorMapFree>;

// A colour map of at least `needed` entries (a power of two, 2 to 256).
ColorMapHandle MakeColorMap(const std::vector<Rgb>& palette, int needed) {
  // Grows until the table holds both the palette and `needed` entries, capped at 256: 3 colours
  // with needed = 5 give 3 bits, so 8 entries. Those past the palette stay black.
  int bits = 1;
  while ((1 << bits) < std::max<int>(needed, static_cast<int>(palette.size())) && bits < 8) ++bits;
  std::vector<GifColorType> colors(static_cast<std::size_t>(1) << bits);
  for (std::size_t i = 0; i < palette.size() && i < colors.size(); ++i) {
    colors[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  // giflib copies the colours, so the vector may go. It refuses a count that is not a power of
  // two.
  ColorMapHandle map(GifMakeMapObject(1 << bits, colors.data()));
  if (!map) throw std::runtime_error("GifMakeMapObject failed");
  return map;
}

int HighestIndex(const Bitmap& bitmap) {
  int highest = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) highest = std::max(highest, bitmap.IndexAt(x, y));
  }
  return highest;
}

void CheckGif(int result, const char* what) {
  if (result == GIF_ERROR) throw std::runtime_error(std::string("giflib failed: ") + what);
}

void PutGifFrame(GifFileType* gif, const Bitmap& bitmap, const GifOptions& options,
                 ColorMapObject* localMap) {
  CheckGif(EGifPutImageDesc(gif, options.left, options.top, bitmap.Width(), bitmap.Height(),
                            options.interlace, localMap),
           "image descriptor");
  std::vector<int> order;
  if (options.interlace) {
    // giflib writes lines in the order given, so the interlacing is done here. A height of 10
    // gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int pass = 0; pass < 4; ++pass) {
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int y = kStart[pass]; y < bitmap.Height(); y += kStep[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < bitmap.Height(); ++y) order.push_back(y);
  }
  for (int y : order) {
    // EGifPutLine takes a mutable pointer, so it gets a copy and the bitmap stays unchanged.
    std::vector<GifPixelType> row(bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
    CheckGif(EGifPutLine(gif, row.data(), bitmap.Width()), "line");
  }
}

}  // namespace

std::string EncodePngRaw(int width, int height, int colorType, int bitDepth,
                         const std::vector<std::uint8_t>& packedRows,
                         const std::vector<Rgb>& palette, bool interlace, const PngExtras& extras) {
  // Rows are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(width) * ChannelsOf(colorType) * bitDepth + 7) / 8;
  if (packedRows.size() < rowBytes * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("EncodePngRaw: too few row bytes");
  }
  std::vector<png_color> pngPalette;
  for (const Rgb& c : palette) pngPalette.push_back({c.r, c.g, c.b});
  std::string out;
  PngJob job{width,
             height,
             colorType,
             bitDepth,
             interlace,
             packedRows.data(),
             rowBytes,
             pngPalette.data(),
             static_cast<int>(pngPalette.size()),
             extras.paletteAlpha.data(),
             static_cast<int>(extras.paletteAlpha.size()),
             extras.transparentGrey,
             extras.gamma,
             &out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A struct that could not be created counts as a failure too. Both are destroyed before the
  // throw, and the destroy call accepts nulls.
  const bool ok = info != nullptr && WritePngJob(png, info, &job);
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("EncodePngRaw: libpng failed");
  return out;
}

std::string EncodePng(const Bitmap& bitmap, bool interlace) {
  int colorType = PNG_COLOR_TYPE_PALETTE;
  int depth = 8;
  switch (bitmap.Format()) {
    case PixelFormat::Bpp1: depth = 1; break;
    case PixelFormat::Bpp4: depth = 4; break;
    case PixelFormat::Bpp8: break;
    case PixelFormat::Bpp24: colorType = PNG_COLOR_TYPE_RGB; break;
    case PixelFormat::Bpp32: colorType = PNG_COLOR_TYPE_RGB_ALPHA; break;
    default: throw std::invalid_argument("EncodePng: unsupported pixel format");
  }
  // Our rows are packed exactly as libpng expects them.
  const std::vector<std::uint8_t>& rows = bitmap.Pixels();
  std::vector<Rgb> palette = bitmap.Palette();
  // An indexed PNG must have a PLTE chunk, so an empty palette becomes one default entry.
  if (colorType == PNG_COLOR_TYPE_PALETTE && palette.empty()) palette.resize(1);
  if (colorType != PNG_COLOR_TYPE_PALETTE) palette.clear();
  return EncodePngRaw(bitmap.Width(), bitmap.Height(), colorType, depth, rows, palette, interlace);
}

std::string EncodeGif(const Bitmap& bitmap, const GifOptions& options) {
  if (bitmap.Format() != PixelFormat::Bpp8) throw std::invalid_argument("EncodeGif: needs Bpp8");
  const int needed = HighestIndex(bitmap) + 1;
  ColorMapHandle imageMap = MakeColorMap(bitmap.Palette(), needed);
  ColorMapHandle globalMap;
  if (!options.localTable) {
    // The bitmap's colours become the global table and imageMap is left null. With localTable and
    // an empty globalTable, globalMap stays null and no global table is written.
    globalMap = std::move(imageMap);
  } else if (!options.globalTable.empty()) {
    globalMap = MakeColorMap(options.globalTable, 2);
  }

  // Declared before closer so that it outlives it: closing the file still appends bytes.
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  struct Closer {
    GifFileType* gif;
    ~Closer() {
      int ignored = 0;
      if (gif) EGifCloseFile(gif, &ignored);
    }
  } closer{gif};
  // Selects GIF89a, which comment extensions need. It must precede the screen descriptor call,
  // which writes the version.
  EGifSetGifVersion(gif, true);
  const int screenWidth = options.screenWidth > 0 ? options.screenWidth : bitmap.Width();
  const int screenHeight = options.screenHeight > 0 ? options.screenHeight : bitmap.Height();
  CheckGif(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, globalMap.get()), "screen");
  if (options.comment) CheckGif(EGifPutComment(gif, "made for a test"), "comment");
  PutGifFrame(gif, bitmap, options, options.localTable ? imageMap.get() : nullptr);
  if (options.secondFrame != nullptr) {
    // Default options put this frame at the top left, without interlacing, on the global table.
    // Its own palette is not used, so with localTable set a globalTable is needed as well.
    GifOptions plain;
    PutGifFrame(gif, *options.secondFrame, plain, nullptr);
  }
  // Disarmed first so that the file is not closed twice. Closing here lets a failure be reported,
  // and `out` is complete only afterwards.
  closer.gif = nullptr;
  CheckGif(EGifCloseFile(gif, &error), "close");
  return out;
}

std::vector<Rgb> MakePalette(int count, int seed) {
  std::vector<Rgb> palette(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Blue is 255 minus red, so the two can't be equal and no entry is grey. Red rises by 1 per
    // entry, so up to 256 entries differ. With seed 0, entry 40 is 40, 293 - 256 = 37, 215.
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i + seed),
                                            static_cast<std::uint8_t>(i * 7 + 13 + seed * 31),
                                            static_cast<std::uint8_t>(255 - i - seed)};
  }
  return palette;
}

Bitmap MakeIndexedBitmap(int width, int height) {
  Bitmap bitmap(width, height, PixelFormat::Bpp8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>((x + 3 * y) % 256);
  }
  bitmap.Palette() = MakePalette(256);
  return bitmap;
}

Bitmap MakeTrueColorBitmap(int width, int height, bool alpha) {
  Bitmap bitmap(width, height, alpha ? PixelFormat::Bpp32 : PixelFormat::Bpp24);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      // The casts wrap modulo 256: pixel (10, 20) is 70, 160, 90, and its alpha is 370 - 256 =
      // 114.
      row[channels * x] = static_cast<std::uint8_t>(x * 5 + y);
      row[channels * x + 1] = static_cast<std::uint8_t>(y * 7 + 2 * x);
      row[channels * x + 2] = static_cast<std::uint8_t>((x + y) * 3);
      if (alpha) row[4 * x + 3] = static_cast<std::uint8_t>(x * 11 + y * 13);
    }
  }
  return bitmap;
}

Bitmap MakeShadedFrame(int seed, std::uint8_t seeThrough) {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      // Each step of the seed adds 50 to red and moves green's 48-row cycle by 7 rows.
      p[0] = static_cast<std::uint8_t>(x * 2 + seed * 50);
      p[1] = static_cast<std::uint8_t>((y + 7 * seed) % 48);
      p[2] = static_cast<std::uint8_t>(x % 6 == 0 ? 200 : 0);
      p[3] = y % 5 == 0 ? seeThrough : std::uint8_t{255};
    }
  }
  return b;
}

void SetRgba(Bitmap& bitmap, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a) {
  // Assumes four bytes per pixel and checks no range, so the bitmap must be Bpp32 and contain (x,
  // y).
  std::uint8_t* p = bitmap.Row(y) + 4 * x;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    // Compares whole strides, including any row padding. Palettes are not compared.
    if (!std::equal(a.Row(y), a.Row(y) + a.Stride(), b.Row(y))) return false;
  }
  return true;
}

namespace {

struct JpegErrors {
  // Must stay first: error_exit casts the jpeg_error_mgr pointer back to JpegErrors.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

}  // namespace

// Nothing with a destructor is created between setjmp and the jump back.
bool DecodeJpeg(std::string_view stream, DecodedJpeg& out) {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.pub);
  // The default handler ends the process. jpeg_std_error sets that default, so the replacement
  // must come after it.
  errors.pub.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
  };
  // Set before jpeg_create_decompress so that its errors land here too; cinfo starts zeroed, so
  // destroying it is valid even then. On false, `out` may be partly filled.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(stream.data()),
               static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.components = cinfo.output_components;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * out.components);
  // jpeg_read_scanlines advances output_scanline, which both places the next row and ends the
  // loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.pixels.data() +
                   static_cast<std::size_t>(cinfo.output_scanline) * out.width * out.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

std::uint32_t GetBe32(const std::string& bytes, std::size_t at) {
  // Each byte goes through uint8_t first, so values from 0x80 up do not sign-extend. Four bytes
  // from `at` must exist; 00 00 00 0D gives 13.
  return (std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

}  // namespace dyeloom::test
