// FOX files: a 28-byte file header, then shapes, each with an 8-byte header
// and its frames. Only frame 1 of shape 1 is read. Encrypted files are
// refused; there is no decryption.
#include "formats/FoxGraphic.h"
#include "core/ByteCursor.h"
#include "core/Error.h"
#include "core/FileIo.h"
#include "core/Trace.h"

namespace dyeloom {
namespace {

constexpr std::string_view kFoxMagic = "FSHX";

// Checks magic, version and encryption flag, in this order, and stops at the
// first that fails. Leaves the cursor at shape 1's header.
bool ReadFileHeader(ByteCursor& in, std::int32_t& shapeCount) {
  if (in.Bytes(kFoxMagic.size()) != kFoxMagic) {
    DebugTrace("Error: Not a Furcadia FOX file!");
    return false;
  }
  if (in.U32() != 1) {
    DebugTrace("Error: Unknown FOX version");
    return false;
  }
  shapeCount = in.I32();
  in.Skip(4);
  if (in.U32() != 0) {
    DebugTrace("Error: Encrypted FOX! This cannot be read.");
    return false;
  }
  in.Skip(8);
  return true;
}

// Reads the frame header and its pixel data. The data length is checked
// against the file before anything of that size is allocated.
void ReadFrame(ByteCursor& in, TPatchSubFrame& frame) {
  frame.FFormat = in.I16();
  frame.FWidth = in.U16();
  frame.FHeight = in.U16();
  frame.FHeaderValue1 = in.I16();
  frame.FHeaderValue2 = in.I16();
  frame.FHeaderValue3 = in.I16();
  frame.FHeaderValue4 = in.I16();
  const std::int32_t length = in.I32();
  if (length < 0) throw Error("Out of memory while expanding memory stream");
  const std::string_view pixels = in.Bytes(static_cast<std::size_t>(length));
  frame.FData.assign(pixels.begin(), pixels.end());
}

}  // namespace

std::optional<TPatchSubFrame> ReadFoxFrame(std::string_view data) {
  ByteCursor in = ByteCursor::OverStream(data);
  std::int32_t shapeCount = 0;
  if (!ReadFileHeader(in, shapeCount)) return std::nullopt;
  TPatchSubFrame frame;
  if (shapeCount >= 1) {
    in.Skip(4);
    const std::uint16_t frameCount = in.U16();
    in.Skip(2);
    if (frameCount >= 1) ReadFrame(in, frame);
  }
  return frame;
}

TFoxGraphic::TFoxGraphic() { LoadGamePalette(FGamePalette); }

void TFoxGraphic::LoadFromFile(const std::string& fileName) {
  LoadFromBytes(ReadWholeFile(fileName));
}

void TFoxGraphic::LoadFromBytes(std::string_view data) {
  // A refused header leaves the picture as constructed. Without a shape or a
  // frame the record stays as created (format 1, 0 x 0), which gives an
  // empty 8-bit picture with the game palette.
  if (const auto frame = ReadFoxFrame(data)) BuildPictureFromFrame(*this, FGamePalette, *frame);
}

}  // namespace dyeloom
