/*
 * Turns a file name into a sheet format, and that format into its name, extension and encoded
 * bytes, with JPEG as the fallback.
 */
#include "preview/SheetFormat.h"

#include "preview/PreviewFile.h"

namespace dyeloom {

SheetFormat FormatOfFileName(std::string_view fileName) {
  if (IsPngFileName(fileName)) return SheetFormat::Png;
  if (IsBmpFileName(fileName)) return SheetFormat::Bmp;
  // "sheet.gif" ends here too: an unknown extension is not an error.
  return SheetFormat::Jpeg;
}

std::string_view FormatName(SheetFormat format) {
  switch (format) {
    case SheetFormat::Bmp: return "BMP";
    case SheetFormat::Png: return "PNG";
    // Leaves the switch so the final return also covers values outside the enum.
    case SheetFormat::Jpeg: break;
  }
  return "JPEG";
}

std::string_view FormatExtension(SheetFormat format) {
  switch (format) {
    case SheetFormat::Bmp: return ".bmp";
    case SheetFormat::Png: return ".png";
    case SheetFormat::Jpeg: break;
  }
  return ".jpg";
}

std::vector<std::uint8_t> EncodeSheet(const Surface32& sheet, SheetFormat format) {
  // PNG returns first, so EncodePreviewFile only ever gets ".bmp" or ".jpg".
  if (format == SheetFormat::Png) return EncodePng(sheet);
  // JPEG and BMP exactly as the window's Save Preview writes them.
  return EncodePreviewFile(sheet, FormatExtension(format));
}

}  // namespace dyeloom
