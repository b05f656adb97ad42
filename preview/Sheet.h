#pragma once
// Composing the preview sheet: the enlarged view and up to six mini-images,
// watermarked. The window and the command-line companion both use this.
#include <array>
#include <string>
#include <string_view>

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

// Every sheet's height.
inline constexpr int kSheetHeight = 190;

// 190 + 95 x (number of mini-image columns in use).
int SheetWidth(const std::array<std::string, 6>& codes);
// The rectangle of mini-image field (1 to 6).
Rect MiniImageRect(int field);

// The built-in watermark, or the picture at customPath (through the picture
// registry) when it is not empty. Throws the reader's or file system's error.
// A PNG too large to hold whole is read row by row and reduced to the samples
// the large view takes (at most 190 x 190), which gives the same sheet.
Surface32 LoadWatermark(const std::string& customPath);
// A custom watermark from a file's bytes held in memory (a browser's file):
// the name's extension chooses the reader, as LoadWatermark's does. A PNG too
// large to hold whole is refused with the reader's error.
Surface32 WatermarkFromBytes(const std::string& fileName, std::string_view bytes);

// The copy of a portrait a view recolours and draws: the portrait itself,
// or for an empty frame (PictureFrames::empty) a see-through 32-bit picture
// of its size, which every view draws black whatever the frame's bits.
Bitmap ViewCopy(const Bitmap& portrait);

// The portrait at its own size as the sheet's large view shows it without
// recolouring: a remappable 32-bit frame in its own shades, every 32-bit
// frame laid over black. What the window's Portrait panel shows.
Surface32 PortraitPreview(const TQuarnINIv2& tables, const Bitmap& portrait);

// What an animated portrait shows at one moment: up to four layers drawn
// bottom to top, then the whole portrait's opacity.
struct LayeredPortrait {
  // BG, BEHIND, FRONT, FG; null for an empty layer. Every frame given is the
  // portrait's size (one larger or smaller is drawn from its top left corner).
  std::array<const Bitmap*, 4> layers{};
  int opacity = 255;  // 0 to 255
  // The portrait's size: what a state with every layer empty shows as black.
  int width = 0, height = 0;
};

// The Portrait panel's picture of a layered portrait: each layer as
// PortraitPreview shows it alone; over the lowest, an 8-bit layer's index 0
// shows what is below and a 32-bit pixel of alpha A blends over channel d as
// ((256 - A) x d + A x c + 128) >> 8; then, below opacity 255, every channel
// becomes (c x a + 127) / 255. Every layer empty gives black. One frame at
// opacity 255 gives exactly PortraitPreview of that frame.
Surface32 PortraitPreview(const TQuarnINIv2& tables, const LayeredPortrait& portrait);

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
// The sheet of a layered portrait: every view (the large one, each
// mini-image) composes the layers as the layered PortraitPreview does, each
// layer recoloured by that view's code as a frame alone is, and the
// watermark is drawn afterwards. One frame at opacity 255 gives exactly the
// sheet of that frame.
Surface32 ComposeSheet(const TQuarnINIv2& tables, const LayeredPortrait& portrait,
                       const SheetRequest& request, const Surface32& watermark);

}  // namespace dyeloom
