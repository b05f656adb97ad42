#pragma once
// Composing the preview sheet: the enlarged view and up to six mini-images,
// watermarked. The window and the command-line companion both use this.
#include <array>
#include <string>

#include "graphics/Surface32.h"

namespace dyeloom {

class Bitmap;
class TQuarnINIv2;

struct SheetRequest {
  // Colour code texts of fields 1 to 6, as 8-bit bytes; empty text = empty field.
  std::array<std::string, 6> codes;
  // 0: the large preview is not recoloured; 1 to 6: by that field's code.
  int largeRemap = 0;
  // Blend the watermark over the mini-images too.
  bool watermarkMinis = false;
};

// 190 + 95 x (number of mini-image columns in use).
int SheetWidth(const std::array<std::string, 6>& codes);
// The rectangle of mini-image field (1 to 6).
Rect MiniImageRect(int field);

// The built-in watermark, or the picture at customPath (through the picture
// registry) when it is not empty. Throws the reader's or file system's error.
// A PNG too large to hold whole is read row by row and reduced to the samples
// the large view takes (at most 190 x 190), which gives the same sheet.
Surface32 LoadWatermark(const std::string& customPath);

// The portrait at its own size as the sheet's large view shows it without
// recolouring: a remappable 32-bit frame in its own shades, every 32-bit
// frame laid over black. What the window's Portrait panel shows.
Surface32 PortraitPreview(const TQuarnINIv2& tables, const Bitmap& portrait);

// The built-in watermark, decoded once per run.
const Surface32& BuiltInWatermark();

// The whole sheet; the portrait is not changed. An 8-bit portrait is
// recoloured through its indices; a remappable 32-bit FOX5 frame is shaded
// by each view's code (its own shades without one) and every 32-bit view is
// laid over black by its alpha.
Surface32 ComposeSheet(const TQuarnINIv2& tables, const Bitmap& portrait,
                       const SheetRequest& request, const Surface32& watermark);
// The same with the portrait's remappability given rather than asked of it
// (Bitmap::Remappable): for 32-bit bitmaps that are not FOX5 pictures.
Surface32 ComposeSheet(const TQuarnINIv2& tables, const Bitmap& portrait,
                       const SheetRequest& request, const Surface32& watermark, bool remappable);

}  // namespace dyeloom
