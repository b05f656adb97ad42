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

// The built-in watermark, decoded once per run.
const Surface32& BuiltInWatermark();

// The whole sheet. The portrait must be an 8-bit bitmap; it is not changed.
Surface32 ComposeSheet(const TQuarnINIv2& tables, const Bitmap& portrait,
                       const SheetRequest& request, const Surface32& watermark);

}  // namespace dyeloom
