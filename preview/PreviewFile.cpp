#include "preview/PreviewFile.h"

#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/FileExtension.h"
#include "graphics/PngWriter.h"
#include "preview/JpegWriter.h"

namespace dyeloom {
namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool IsBmpFileName(std::string_view fileName) {
  return ToLowerAscii(PictureExtension(fileName)) == "bmp";
}

bool IsPngFileName(std::string_view fileName) {
  return ToLowerAscii(PictureExtension(fileName)) == "png";
}

std::vector<std::uint8_t> EncodeJpeg(const Surface32& sheet, int quality) {
  // The encoder sees the colours only: red, green, blue, top row first.
  const auto rows = [&sheet](int y, std::uint8_t* out) {
    const std::uint32_t* row = sheet.Row(y);
    for (int x = 0; x < sheet.Width(); ++x) {
      *out++ = static_cast<std::uint8_t>(row[x] >> 16);
      *out++ = static_cast<std::uint8_t>(row[x] >> 8);
      *out++ = static_cast<std::uint8_t>(row[x]);
    }
  };
  return CompressRgbToJpeg(rows, sheet.Width(), sheet.Height(), quality);
}

std::vector<std::uint8_t> EncodeBmp32(const Surface32& sheet) {
  const std::size_t width = static_cast<std::size_t>(sheet.Width());
  const std::size_t height = static_cast<std::size_t>(sheet.Height());
  const std::size_t imageSize = width * height * 4;  // the surface limits keep this small
  const std::size_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
  std::vector<std::uint8_t> file(offset + imageSize);

  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<std::uint32_t>(file.size()));
  PutU32(file, 10, static_cast<std::uint32_t>(offset));
  PutU32(file, 14, kBmpInfoHeaderSize);
  PutU32(file, 18, static_cast<std::uint32_t>(width));
  PutU32(file, 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  PutU16(file, 26, 1);                                   // planes
  PutU16(file, 28, 32);                                  // bits per pixel
  PutU32(file, 30, 0);                                   // no compression
  PutU32(file, 34, static_cast<std::uint32_t>(imageSize));
  PutU32(file, 38, kPixelsPerMetre);
  PutU32(file, 42, kPixelsPerMetre);

  std::uint8_t* out = file.data() + offset;
  for (std::size_t r = height; r-- > 0;) {
    const std::uint32_t* row = sheet.Row(static_cast<int>(r));
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      *out++ = static_cast<std::uint8_t>(p);        // blue
      *out++ = static_cast<std::uint8_t>(p >> 8);   // green
      *out++ = static_cast<std::uint8_t>(p >> 16);  // red
      // The fourth byte carries no meaning in an uncompressed 32-bit file,
      // but some viewers take it as alpha; 0 makes them all show the sheet
      // opaque, as it looks in the window.
      *out++ = 0;
    }
  }
  return file;
}

std::vector<std::uint8_t> EncodePng(const Surface32& sheet) {
  const std::string file = CompressRowsToPng(
      [&sheet](int y, std::uint8_t* out) {
        const std::uint32_t* row = sheet.Row(y);
        for (int x = 0; x < sheet.Width(); ++x) {
          *out++ = static_cast<std::uint8_t>(row[x] >> 16);
          *out++ = static_cast<std::uint8_t>(row[x] >> 8);
          *out++ = static_cast<std::uint8_t>(row[x]);
        }
      },
      sheet.Width(), sheet.Height(), PngChannels::Rgb);
  return {file.begin(), file.end()};
}

std::vector<std::uint8_t> EncodePreviewFile(const Surface32& sheet, std::string_view fileName) {
  if (IsBmpFileName(fileName)) return EncodeBmp32(sheet);
  if (IsPngFileName(fileName)) return EncodePng(sheet);
  std::vector<std::uint8_t> bytes = EncodeJpeg(sheet, 75);
  bytes.insert(bytes.end(), kPreviewTrailer.begin(), kPreviewTrailer.end());
  return bytes;
}

void SavePreviewFile(const Surface32& sheet, const std::string& fileName) {
  // The whole file is built in memory first, so a failure to encode or to
  // write never leaves the user's existing file damaged.
  const std::vector<std::uint8_t> bytes = EncodePreviewFile(sheet, fileName);
  WriteFileAtomically(fileName, bytes);
}

}  // namespace dyeloom
