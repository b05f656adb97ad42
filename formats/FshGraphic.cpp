// FSH files: a shape count, a table of shape lengths, then the shapes. Only
// shape 1 is read; its 4-byte header is width, height (unsigned bytes) and
// two signed values the picture does not use.
#include "core/ByteCursor.h"
#include "core/FileCursor.h"
#include "formats/FoxGraphic.h"
#include "graphics/PictureSize.h"

namespace dyeloom {
namespace {

// Over bytes in memory or over the file itself, which is then read only as
// far as shape 1's pixels.
template <typename Cursor>
TPatchSubFrame ReadFshFrameFrom(Cursor& in) {
  TPatchSubFrame frame;
  const std::uint16_t shapeCount = in.U16();
  in.Skip(std::size_t{2} * shapeCount);  // the shape lengths are not needed
  if (shapeCount >= 1) {
    frame.FWidth = in.U8();
    frame.FHeight = in.U8();
    // Signed bytes in the file: the sign extension is the point.
    frame.FHeaderValue1 = in.I8();  // NOLINT(bugprone-signed-char-misuse,cert-str34-c)
    frame.FHeaderValue2 = in.I8();  // NOLINT(bugprone-signed-char-misuse,cert-str34-c)
    NotePictureSize(frame.FWidth, frame.FHeight, 8);
    const std::string_view pixels = in.Bytes(std::size_t{frame.FWidth} * frame.FHeight);
    frame.FData.assign(pixels.begin(), pixels.end());
  }
  return frame;
}

}  // namespace

TPatchSubFrame ReadFshFrame(std::string_view data) {
  ByteCursor in = ByteCursor::OverStream(data);
  return ReadFshFrameFrom(in);
}

TFSHGraphic::TFSHGraphic() { LoadGamePalette(FGamePalette); }

void TFSHGraphic::LoadFromFile(const std::string& fileName) {
  FileCursor in(fileName);
  BuildPictureFromFrame(*this, FGamePalette, ReadFshFrameFrom(in));
}

void TFSHGraphic::LoadFromBytes(std::string_view data) {
  BuildPictureFromFrame(*this, FGamePalette, ReadFshFrame(data));
}

}  // namespace dyeloom
