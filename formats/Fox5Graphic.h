#pragma once
// The game's current portrait files: FOX5. A FOX5 file holds objects, shapes,
// frames and sprites in an LZMA-compressed command block, and LZMA-compressed
// images. Its portraits are shapes of the file, numbered from 1, and so are
// each portrait's frames. Each frame stands alone: loading one checks and decodes that frame only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FoxGraphic.h"
#include "graphics/AnimationProgram.h"
#include "graphics/Bitmap.h"

namespace dyeloom {

namespace fox5 {
class Document;
}  // namespace fox5

// True when the data ends in the FOX5 signature "FOX5.1.1".
bool IsFox5(std::string_view data);
// True when the file's last 8 bytes are that signature; false for a file
// that is shorter or cannot be read.
bool FileIsFox5(const std::string& fileName);
// The labels of the portraits of a FOX5 file's bytes, one or more (see
// graphics/PortraitChoice.h); throws the reader's errors.
std::vector<std::string> Fox5PortraitLabels(std::string_view data);

// One frame of a FOX5 portrait: 8-bit game-palette indices (Bpp8 with the
// game palette) or 32-bit pixels (Bpp32, stored as red, green, blue, alpha
// like every Bpp32 bitmap). Every refusal (footer, damaged or truncated data,
// unknown tag, bad image format, no portrait, sizes beyond the limits)
// throws Error with a clear message.
class TFox5Graphic : public Bitmap {
 public:
  TFox5Graphic();

  // Reads the file's footer and command block, then checks and decodes frame
  // `frame` (from 1) of its portrait and nothing else: another frame, damaged
  // or not, and an image that frame does not name are never read. Throws
  // Error "There is no frame N: the portrait has M frames" for a frame the
  // portrait does not have. On failure the object is left as it was.
  // Portrait `portrait` (from 1) of the file's portraits is the one read;
  // another is refused with "There is no portrait N: the file has LABELS".
  void LoadFromFile(const std::string& fileName, int frame = 1, int portrait = 1);
  void LoadFromBytes(std::string_view data, int frame = 1, int portrait = 1);

  // The chosen portrait shape's frame count (at least 1 once loaded).
  int FrameCount() const { return FFrameCount; }
  // The frame the bitmap holds, from 1.
  int Frame() const { return FFrame; }
  PictureFrames Frames() const override {
    return {true, FFrame, FFrameCount, FProgram, FPortrait, FEmpty};
  }
  // The game draws a FOX5 frame's 32-bit pixels as they are.
  bool TrueColourPortrait() const override { return true; }
  // The frame's sprite purpose has the remap bit (0x20).
  bool Remappable() const override { return FRemappable; }

  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  // Every frame is read through a document, whichever way it is loaded.
  friend class fox5::Document;

  TLogPalette FGamePalette;
  int FFrameCount = 0;
  int FFrame = 0;
  int FPortrait = 1;
  bool FRemappable = false;
  bool FEmpty = false;
  std::shared_ptr<const AnimationProgram> FProgram;
};

}  // namespace dyeloom
