// FOX5 reading: footer, then the command block, then one frame's image.
#include "formats/Fox5Graphic.h"

#include <cstdio>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "core/NativeFile.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Lzma.h"
#include "graphics/Limits.h"
#include "graphics/PictureSize.h"

namespace dyeloom {
namespace {

constexpr std::string_view kSignature = "FOX5.1.1";
constexpr std::size_t kFooterBytes = 20;
constexpr std::uint8_t kLzmaCompression = 2;
constexpr std::uint8_t kFormat8 = 0;
constexpr std::uint8_t kFormat32 = 1;

[[noreturn]] void Damaged() { throw GraphicsError(std::string(fox5::kDamagedMessage)); }

std::uint32_t ReadBe32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

int BytesPerPixel(const fox5::ImageEntry& image) { return image.format == kFormat32 ? 4 : 1; }

// The checks every frame of the portrait passes when the file is loaded, so
// that choosing another frame later can fail only on its compressed data.
void CheckFrame(const fox5::FrameChoice& frame, const std::vector<fox5::ImageEntry>& images) {
  if (frame.image < 1 || frame.image > images.size()) Damaged();
  const fox5::ImageEntry& image = images[frame.image - 1];
  if (image.format != kFormat8 && image.format != kFormat32) {
    throw GraphicsError("FOX5 image format " + std::to_string(image.format) + " is not supported");
  }
  CheckPictureSize(image.width, image.height, 8 * BytesPerPixel(image), "FOX5");
}

}  // namespace

// The file's bytes (the images are decoded from them on demand), where each
// image's block starts, and the portrait's frames.
struct TFox5Graphic::Layout {
  std::shared_ptr<const std::string> data;
  std::vector<fox5::ImageEntry> images;
  std::vector<std::size_t> offsets;
  std::vector<fox5::FrameChoice> frames;

  static Layout Read(std::shared_ptr<const std::string> file);
  Bitmap DecodeFrame(int frame, const TLogPalette& palette) const;
};

TFox5Graphic::Layout TFox5Graphic::Layout::Read(std::shared_ptr<const std::string> file) {
  const std::string_view data = *file;
  if (data.size() < kFooterBytes || !IsFox5(data)) throw GraphicsError("Not a FOX5 file");
  const std::size_t bodyEnd = data.size() - kFooterBytes;
  const std::string_view footer = data.substr(bodyEnd);
  // Encrypted blocks cannot be deciphered, so nothing else is looked at.
  if (footer[1] != 0) throw GraphicsError("FOX5 file is encrypted");
  const auto compression = static_cast<std::uint8_t>(footer[0]);
  if (compression != kLzmaCompression) {
    throw GraphicsError("FOX5 compression " + std::to_string(compression) + " is not supported");
  }
  const std::uint32_t commandStored = ReadBe32(footer, 4);
  const std::uint32_t commandDecoded = ReadBe32(footer, 8);
  if (commandDecoded > kMaxFox5CommandBytes) {
    throw GraphicsError("FOX5 command block is too large (" + std::to_string(commandDecoded) +
                        " bytes)");
  }
  if (commandDecoded < 4 || commandStored < fox5::kLzmaHeaderBytes || commandStored > bodyEnd) {
    Damaged();
  }
  const std::string command = fox5::DecodeLzmaBlock(data.substr(0, commandStored), commandDecoded);
  fox5::Contents contents = fox5::ParseCommandBlock(command);
  if (!contents.portrait) throw GraphicsError("No portrait in this file");

  Layout layout;
  layout.images = std::move(contents.images);
  layout.frames = std::move(contents.portrait->frames);
  // The images lie back to back after the command block; each must end
  // before the footer, or the file was cut short.
  layout.offsets.reserve(layout.images.size());
  std::size_t offset = commandStored;
  for (const fox5::ImageEntry& image : layout.images) {
    if (image.storedSize < fox5::kLzmaHeaderBytes || image.storedSize > bodyEnd - offset) {
      Damaged();
    }
    layout.offsets.push_back(offset);
    offset += image.storedSize;
  }
  for (const fox5::FrameChoice& frame : layout.frames) CheckFrame(frame, layout.images);
  layout.data = std::move(file);
  return layout;
}

Bitmap TFox5Graphic::Layout::DecodeFrame(int frame, const TLogPalette& palette) const {
  const std::size_t index = frames[static_cast<std::size_t>(frame - 1)].image - 1;
  const fox5::ImageEntry& image = images[index];
  const int width = image.width, height = image.height;
  const std::string_view block = std::string_view(*data).substr(offsets[index], image.storedSize);
  // Our bitmaps' rows are tightly packed, so the pixels are decoded straight
  // into the bitmap; 32-bit pixels are then reordered in place.
  if (image.format == kFormat8) {
    Bitmap bitmap(width, height, PixelFormat::Bpp8);
    fox5::DecodeLzmaBlock(block, bitmap.Pixels());
    bitmap.Palette() = GamePaletteColors(palette);
    return bitmap;
  }
  Bitmap bitmap(width, height, PixelFormat::Bpp32);
  std::vector<std::uint8_t>& pixels = bitmap.Pixels();
  fox5::DecodeLzmaBlock(block, pixels);
  // A, R, G, B in the file; red, green, blue, alpha in our bitmaps.
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    const std::uint8_t alpha = pixels[i];
    pixels[i] = pixels[i + 1];
    pixels[i + 1] = pixels[i + 2];
    pixels[i + 2] = pixels[i + 3];
    pixels[i + 3] = alpha;
  }
  return bitmap;
}

bool IsFox5(std::string_view data) {
  return data.size() >= kSignature.size() &&
         data.substr(data.size() - kSignature.size()) == kSignature;
}

bool FileIsFox5(const std::string& fileName) {
  std::FILE* file = platform::OpenFile(fileName, "rb");
  if (!file) return false;
  char tail[kSignature.size()];
  const bool read = std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0 &&
                    std::fread(tail, 1, sizeof tail, file) == sizeof tail;
  std::fclose(file);
  return read && IsFox5(std::string_view(tail, sizeof tail));
}

TFox5Graphic::TFox5Graphic() { LoadGamePalette(FGamePalette); }
TFox5Graphic::~TFox5Graphic() = default;
TFox5Graphic::TFox5Graphic(const TFox5Graphic& other)
    : Bitmap(other),
      FGamePalette(other.FGamePalette),
      FLayout(other.FLayout ? std::make_unique<Layout>(*other.FLayout) : nullptr),
      FFrame(other.FFrame),
      FRemappable(other.FRemappable) {}
TFox5Graphic& TFox5Graphic::operator=(const TFox5Graphic& other) {
  if (this != &other) *this = TFox5Graphic(other);
  return *this;
}
TFox5Graphic::TFox5Graphic(TFox5Graphic&&) noexcept = default;
TFox5Graphic& TFox5Graphic::operator=(TFox5Graphic&&) noexcept = default;

void TFox5Graphic::LoadFromFile(const std::string& fileName) {
  Adopt(std::make_shared<const std::string>(ReadWholeFile(fileName)));
}

void TFox5Graphic::LoadFromBytes(std::string_view data) {
  Adopt(std::make_shared<const std::string>(data));
}

void TFox5Graphic::Adopt(std::shared_ptr<const std::string> data) {
  auto layout = std::make_unique<Layout>(Layout::Read(std::move(data)));
  Bitmap picture = layout->DecodeFrame(1, FGamePalette);
  static_cast<Bitmap&>(*this) = std::move(picture);
  FLayout = std::move(layout);
  FFrame = 1;
  FRemappable = (FLayout->frames.front().purpose & fox5::kRemapSprite) != 0;
}

int TFox5Graphic::FrameCount() const {
  return FLayout ? static_cast<int>(FLayout->frames.size()) : 0;
}

int TFox5Graphic::Frame() const { return FFrame; }

void TFox5Graphic::SelectFrame(int frame) {
  const int count = FrameCount();
  if (frame < 1 || frame > count) {
    throw Error("There is no frame " + std::to_string(frame) + ": the portrait has " +
                std::to_string(count) + (count == 1 ? " frame" : " frames"));
  }
  Bitmap picture = FLayout->DecodeFrame(frame, FGamePalette);
  static_cast<Bitmap&>(*this) = std::move(picture);
  FFrame = frame;
  FRemappable =
      (FLayout->frames[static_cast<std::size_t>(frame - 1)].purpose & fox5::kRemapSprite) != 0;
}

bool TFox5Graphic::Remappable() const { return FRemappable; }

}  // namespace dyeloom
