/*
 * Enlarges an areas picture into a 32-bit surface and turns such a surface into file bytes. The
 * stretch leaves alpha 0, which does no harm because the PNG, BMP and JPEG paths here take only
 * the colour bytes.
 */
#include "preview/AreasFile.h"

#include <string>

#include "graphics/ImageWriters.h"
#include "preview/PreviewFile.h"

namespace dyeloom {

Surface32 ScaledAreasPicture(const RemapAreas& areas, int scale) {
  const int width = areas.picture.Width() * scale;
  const int height = areas.picture.Height() * scale;
  Surface32 picture(width, height);
  picture.StretchDraw(areas.picture, {0, 0, width, height});
  return picture;
}

std::vector<std::uint8_t> EncodeAreasFile(const Surface32& picture, SheetFormat format) {
  switch (format) {
    case SheetFormat::Png: return EncodePng(picture);
    case SheetFormat::Bmp: {
      const std::string file = WriteBmp(picture.ToBitmap24());
      return {file.begin(), file.end()};
    }
    // Leaves the switch for the JPEG return below.
    case SheetFormat::Jpeg: break;
  }
  return EncodeJpeg(picture);
}

}  // namespace dyeloom
