// FOX5 reading: footer, then the command block, then each frame's image on demand.
#include "formats/Fox5Document.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/FileCursor.h"
#include "core/FileIo.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Graphic.h"
#include "formats/Fox5Lzma.h"
#include "graphics/Limits.h"
#include "graphics/PictureFrames.h"
#include "graphics/PictureSize.h"
#include "graphics/PortraitChoice.h"

namespace dyeloom::fox5 {

// The bytes of a FOX5 file, read piece by piece: a portrait needs the footer,
// the command block and the one image its frame names, wherever they lie.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  virtual std::uint64_t Size() const = 0;
  // `count` bytes from `offset`, which the caller has checked lie inside the
  // file. The view lasts until the next read.
  virtual std::string_view Read(std::uint64_t offset, std::size_t count) = 0;
};

namespace {

constexpr std::string_view kSignature = "FOX5.1.1";
constexpr std::size_t kFooterBytes = 20;
constexpr std::uint8_t kLzmaCompression = 2;
constexpr std::uint8_t kFormat8 = 0;
constexpr std::uint8_t kFormat32 = 1;
// LZMA adds a few bytes per kilobyte at worst, so no block within the
// picture and command block limits is stored in more than this; a block
// that claims more is damaged, and is never read into memory.
constexpr std::uint64_t kMaxStoredBlockBytes = kMaxInputFileBytes;

[[noreturn]] void Damaged() { throw GraphicsError(std::string(kDamagedMessage)); }

std::uint32_t ReadBe32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view data) : data_(data) {}
  std::uint64_t Size() const override { return data_.size(); }
  std::string_view Read(std::uint64_t offset, std::size_t count) override {
    return data_.substr(static_cast<std::size_t>(offset), count);
  }

 private:
  std::string_view data_;
};

class OwnedMemorySource final : public ByteSource {
 public:
  explicit OwnedMemorySource(std::string data) : data_(std::move(data)) {}
  std::uint64_t Size() const override { return data_.size(); }
  std::string_view Read(std::uint64_t offset, std::size_t count) override {
    return std::string_view(data_).substr(static_cast<std::size_t>(offset), count);
  }

 private:
  std::string data_;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& fileName) : file_(fileName) {}
  std::uint64_t Size() const override { return file_.Size(); }
  std::string_view Read(std::uint64_t offset, std::size_t count) override {
    file_.Seek(offset);
    return file_.Bytes(count);
  }

 private:
  FileCursor file_;
};

// What the footer says: where the body ends and the command block's sizes.
struct Footer {
  std::uint64_t bodyEnd = 0;
  std::uint32_t commandStored = 0;
  std::uint32_t commandDecoded = 0;
};

Footer ReadFooter(ByteSource& source) {
  const std::uint64_t size = source.Size();
  if (size < kSignature.size() ||
      !IsFox5(source.Read(size - kSignature.size(), kSignature.size()))) {
    throw GraphicsError("Not a FOX5 file");
  }
  // The signature closes a footer the file is too short to hold.
  if (size < kFooterBytes) Damaged();
  const std::string_view bytes = source.Read(size - kFooterBytes, kFooterBytes);
  // Encrypted blocks cannot be deciphered, so nothing else is looked at.
  if (bytes[1] != 0) throw GraphicsError("FOX5 file is encrypted");
  const auto compression = static_cast<std::uint8_t>(bytes[0]);
  if (compression != kLzmaCompression) {
    throw GraphicsError("FOX5 compression " + std::to_string(compression) + " is not supported");
  }
  Footer footer;
  footer.bodyEnd = size - kFooterBytes;
  footer.commandStored = ReadBe32(bytes, 4);
  footer.commandDecoded = ReadBe32(bytes, 8);
  if (footer.commandDecoded > kMaxFox5CommandBytes) {
    throw GraphicsError("FOX5 command block is too large (" +
                        std::to_string(footer.commandDecoded) + " bytes)");
  }
  if (footer.commandDecoded < 4 || footer.commandStored < kLzmaHeaderBytes ||
      footer.commandStored > footer.bodyEnd || footer.commandStored > kMaxStoredBlockBytes) {
    Damaged();
  }
  return footer;
}

int BytesPerPixel(const ImageEntry& image) { return image.format == kFormat32 ? 4 : 1; }

// The entry of image `number` (from 1), its format and size checked.
const ImageEntry& CheckedImage(const std::vector<ImageEntry>& images, std::uint32_t number) {
  if (number < 1 || number > images.size()) Damaged();
  const ImageEntry& image = images[number - 1];
  if (image.format != kFormat8 && image.format != kFormat32) {
    throw GraphicsError("FOX5 image format " + std::to_string(image.format) + " is not supported");
  }
  CheckPictureSize(image.width, image.height, 8 * BytesPerPixel(image), "FOX5");
  return image;
}

// An empty frame: every pixel transparent (alpha 0, or index 0) in the size
// and bits of the image `number` names.
Bitmap EmptyFrameImage(const std::vector<ImageEntry>& images, std::uint32_t number,
                       const TLogPalette& palette) {
  const ImageEntry& image = CheckedImage(images, number);
  if (image.format == kFormat32) return Bitmap(image.width, image.height, PixelFormat::Bpp32);
  Bitmap bitmap(image.width, image.height, PixelFormat::Bpp8);
  bitmap.Palette() = GamePaletteColors(palette);
  return bitmap;
}

// Checks the image a frame names, then reads and decodes its block alone.
Bitmap DecodeFrameImage(ByteSource& source, std::uint64_t commandStored, std::uint64_t bodyEnd,
                        const std::vector<ImageEntry>& images, std::uint32_t number,
                        const TLogPalette& palette) {
  const ImageEntry& image = CheckedImage(images, number);
  // The images lie back to back after the command block, so this one starts
  // after the stored sizes of those before it; it must end before the footer,
  // or the file was cut short.
  std::uint64_t offset = commandStored;
  for (std::size_t k = 0; k + 1 < number; ++k) offset += images[k].storedSize;
  if (image.storedSize < kLzmaHeaderBytes || image.storedSize > kMaxStoredBlockBytes ||
      offset > bodyEnd || image.storedSize > bodyEnd - offset) {
    Damaged();
  }
  const std::string_view block = source.Read(offset, image.storedSize);
  // Our bitmaps' rows are tightly packed, so the pixels are decoded straight
  // into the bitmap; 32-bit pixels are then reordered in place.
  if (image.format == kFormat8) {
    Bitmap bitmap(image.width, image.height, PixelFormat::Bpp8);
    DecodeLzmaBlock(block, bitmap.Pixels());
    bitmap.Palette() = GamePaletteColors(palette);
    return bitmap;
  }
  Bitmap bitmap(image.width, image.height, PixelFormat::Bpp32);
  std::vector<std::uint8_t>& pixels = bitmap.Pixels();
  DecodeLzmaBlock(block, pixels);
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

}  // namespace

Document Document::OfBytes(std::string bytes) {
  return Document(std::make_unique<OwnedMemorySource>(std::move(bytes)));
}

Document Document::OverBytes(std::string_view bytes) {
  return Document(std::make_unique<MemorySource>(bytes));
}

Document Document::OverFile(const std::string& fileName) {
  return Document(std::make_unique<FileSource>(fileName));
}

Document::Document(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
  const Footer footer = ReadFooter(*source_);
  const std::string command =
      DecodeLzmaBlock(source_->Read(0, footer.commandStored), footer.commandDecoded);
  contents_ = std::make_unique<Contents>(ParseCommandBlock(command));
  if (contents_->portraits.empty()) throw GraphicsError("No portrait in this file");
  commandStored_ = footer.commandStored;
  bodyEnd_ = footer.bodyEnd;
  ChoosePortrait(1);
  LoadGamePalette(palette_);
}

std::vector<std::string> Document::PortraitLabels() const {
  std::vector<std::string_view> labels;
  labels.reserve(contents_->portraits.size());
  for (const Shape& shape : contents_->portraits) labels.push_back(StateLabel(shape.state));
  return NumberedLabels(labels);
}

int Document::PortraitCount() const {
  // Every shape item takes bytes of a command block of at most a few MiB.
  return static_cast<int>(contents_->portraits.size());
}

void Document::ChoosePortrait(int portrait) {
  if (portrait < 1 || portrait > PortraitCount()) {
    throw Error(NoSuchPortraitMessage(portrait, PortraitLabels()));
  }
  portrait_ = portrait;
  const AnimationProgram& program = Chosen().program;
  program_ = program.empty() ? nullptr : std::make_shared<const AnimationProgram>(program);
}

const Shape& Document::Chosen() const {
  return contents_->portraits[static_cast<std::size_t>(portrait_ - 1)];
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

int Document::FrameCount() const {
  // Every frame item takes bytes of a command block of at most a few MiB.
  return static_cast<int>(Chosen().frames.size());
}

std::uint32_t Document::ImageOf(int frame) const {
  if (frame < 1 || frame > FrameCount()) return 0;
  return Chosen().frames[static_cast<std::size_t>(frame - 1)].image;
}

bool Document::RemappableFrame(int frame) const {
  if (frame < 1 || frame > FrameCount()) return false;
  return (Chosen().frames[static_cast<std::size_t>(frame - 1)].purpose & kRemapSprite) != 0;
}

void Document::LoadFrame(int frame, TFox5Graphic& picture) {
  const std::vector<FrameChoice>& frames = Chosen().frames;
  const int count = FrameCount();
  if (frame < 1 || frame > count) throw Error(NoSuchFrameMessage(frame, count));
  const FrameChoice chosen = frames[static_cast<std::size_t>(frame - 1)];
  Bitmap decoded;
  if (chosen.image != 0) {
    decoded = DecodeFrameImage(*source_, commandStored_, bodyEnd_, contents_->images, chosen.image,
                               palette_);
  } else {
    const auto pictured = std::find_if(frames.begin(), frames.end(),
                                       [](const FrameChoice& f) { return f.image != 0; });
    if (pictured == frames.end()) Damaged();
    decoded = EmptyFrameImage(contents_->images, pictured->image, palette_);
  }
  static_cast<Bitmap&>(picture) = std::move(decoded);
  picture.FFrameCount = count;
  picture.FFrame = frame;
  picture.FPortrait = portrait_;
  picture.FRemappable = (chosen.purpose & kRemapSprite) != 0;
  picture.FEmpty = chosen.image == 0;
  picture.FProgram = program_;
}

std::unique_ptr<TFox5Graphic> Document::Frame(int frame) {
  auto picture = std::make_unique<TFox5Graphic>();
  LoadFrame(frame, *picture);
  return picture;
}

}  // namespace dyeloom::fox5
