/*
 * Turns a decoded FOX5 command block into its image list and its portraits in one forward pass.
 * ParseCommandBlock runs a Parser, which takes one tag byte at a time from a bounds-checked reader
 * and keeps a stack of open lists. Tags fill one pending shape, frame and sprite; closing a sprite
 * hands it to the frame, closing a frame adds its choice to the shape, and closing a shape offers
 * it to the portrait list. Damage found anywhere throws, so a caller gets complete contents or
 * none.
 */
#include "formats/Fox5Commands.h"

#include <cstdio>
#include <string>

#include "core/Error.h"
#include "formats/Fox5Lzma.h"

namespace dyeloom::fox5 {
namespace {

// Levels as an `L` tag stores them. Level 1, the object, has no name because nothing is kept for
// it, and kNoItem is -1 so that the outermost list must be level 0.
enum Level : int {
  kNoItem = -1,
  kFileLevel = 0,
  kShapeLevel = 2,
  kFrameLevel = 3,
  kSpriteLevel = 4
};

// 4 + 2 + 2 + 1 bytes, the fields ReadImageList takes for each entry; the two must change
// together.
constexpr std::size_t kImageEntryBytes = 9;
constexpr std::size_t kProgramStepBytes = 6;

[[noreturn]] void Damaged() { throw GraphicsError(std::string(kDamagedMessage)); }

// Reads big-endian fields; a field that runs past the block means damage.
class BigEndianReader {
 public:
  explicit BigEndianReader(std::string_view data) : data_(data) {}

  bool AtEnd() const { return pos_ == data_.size(); }
  std::size_t Remaining() const { return data_.size() - pos_; }

  void Skip(std::uint64_t count) {
    // The 64-bit count is compared before it is narrowed, so a huge length cannot wrap, and pos_
    // never passes the end, which keeps Remaining() from underflowing.
    if (count > Remaining()) Damaged();
    pos_ += static_cast<std::size_t>(count);
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Read(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Read(2)); }
  std::uint32_t U32() { return Read(4); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  // A string: u16 length, then the bytes.
  void SkipString() { Skip(U16()); }

 private:
  std::uint32_t Read(std::size_t width) {
    if (width > Remaining()) Damaged();
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // The bytes 01 2C give 0x01, then 0x012C = 300. The cast keeps a byte of 0x80 or more from
      // being sign-extended over the higher bits.
      value = (value << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
    }
    pos_ += width;
    return value;
  }

  std::string_view data_;
  std::size_t pos_ = 0;
};

[[noreturn]] void UnknownTag(std::uint8_t tag) {
  char text[48];
  std::snprintf(text, sizeof text, "FOX5 data has an unknown tag (0x%02X)", tag);
  throw GraphicsError(text);
}

std::vector<ImageEntry> ReadImageList(BigEndianReader& in) {
  const std::uint32_t count = in.U32();
  // Checked before allocating, and by division so nothing overflows: with 20 bytes left, 20 / 9
  // allows 2 entries and a count of 3 is refused.
  if (count > in.Remaining() / kImageEntryBytes) Damaged();
  std::vector<ImageEntry> images(count);
  for (ImageEntry& image : images) {
    image.storedSize = in.U32();
    image.width = in.U16();
    image.height = in.U16();
    image.format = in.U8();
  }
  return images;
}

// A shape's animation program: u16 count, then count steps of u16 op, i16
// a1, i16 a2. The count is checked against the block before anything is
// allocated for it.
AnimationProgram ReadProgram(BigEndianReader& in) {
  const std::uint16_t count = in.U16();
  if (count > in.Remaining() / kProgramStepBytes) Damaged();
  AnimationProgram program(count);
  for (AnimationStep& step : program) {
    step.op = in.U16();
    step.a1 = in.I16();
    step.a2 = in.I16();
  }
  return program;
}

// Tags whose arguments are skipped: everything but structure, the image list
// and what chooses the portrait.
void SkipArguments(BigEndianReader& in, std::uint8_t tag) {
  switch (tag) {
    case 'e': return;
    case 'g':
    case 'l':
    case 't':
    case '!':
    case 'D':
    case 'N': in.Skip(1); return;
    case 'r':
    case 'F': in.Skip(2); return;
    case 'i':
    case '?':
    case 'o':
    case 'f':
    case 'O': in.Skip(4); return;
    case 'T': in.Skip(8); return;
    case 'n':
    case 'd':
    case 'P': in.SkipString(); return;
    case 'a':
    case 'k': {
      const std::uint16_t count = in.U16();
      for (std::uint16_t i = 0; i < count; ++i) in.SkipString();
      return;
    }
    case 'K': in.Skip(std::uint64_t{in.U16()} * kProgramStepBytes); return;
    // Two bytes, then a u32 length and that many bytes.
    case 'u': {
      in.Skip(2);
      in.Skip(in.U32());
      return;
    }
    default: UnknownTag(tag);
  }
}

// The items open at one moment: one per level at most, innermost last.
class Parser {
 public:
  explicit Parser(std::string_view block) : in_(block) {}

  Contents Run() {
    in_.Skip(4);  // leading bytes, meaning unknown
    while (!in_.AtEnd()) Tag(in_.U8());
    // The block ran out while an item still waited for its `<`.
    if (!open_.empty()) Damaged();
    Contents contents;
    contents.images = std::move(images_);
    contents.portraits = std::move(portraits_).Portraits();
    return contents;
  }

 private:
  struct OpenItem {
    int level;
    std::uint32_t following;  // items of the same list still to come
  };

  int Level() const { return open_.empty() ? kNoItem : open_.back().level; }

  void Tag(std::uint8_t tag) {
    const int level = Level();
    switch (tag) {
      case 0x00: return;
      case 'L': return StartList(level);
      case '<': return EndItem(level);
      case 'S':
        // A second image list is refused even when the first was empty, hence a flag and not a
        // test of images_.
        if (haveImageList_) Damaged();
        haveImageList_ = true;
        images_ = ReadImageList(in_);
        return;
      case 'p': {
        const std::uint8_t purpose = in_.U8();
        // The argument is read at every level, or its byte would be taken for the next tag; only a
        // shape keeps it.
        if (level == kShapeLevel) shape_.purpose = purpose;
        return;
      }
      case 's': {
        const std::uint8_t state = in_.U8();
        if (level == kShapeLevel) shape_.state = state;
        return;
      }
      case 'R': {
        const std::uint8_t numerator = in_.U8();
        const std::uint8_t denominator = in_.U8();
        if (level == kShapeLevel) shape_.ratioOneToOne = numerator == 1 && denominator == 1;
        return;
      }
      case 'C': {
        const std::uint16_t purpose = in_.U16();
        if (level == kSpriteLevel) spritePurpose_ = purpose;
        return;
      }
      case 'c': {
        const std::uint16_t image = in_.U16();
        if (level == kSpriteLevel) spriteImage_ = image;
        return;
      }
      case 'K':
        if (level != kShapeLevel) return SkipArguments(in_, tag);
        shape_.program = ReadProgram(in_);
        return;
      default: SkipArguments(in_, tag);
    }
  }

  void StartList(int level) {
    const int listLevel = in_.U8();
    const std::uint32_t count = in_.U32();
    // Each level holds lists of the next one only, down to sprites.
    if (listLevel != level + 1 || listLevel > kSpriteLevel) Damaged();
    // An empty list opens no item, so no `<` belongs to it.
    if (count == 0) return;
    // Every item takes at least its closing byte.
    if (count > in_.Remaining()) Damaged();
    // The first item begins at once, so a count of 3 is stored as 2 still to come; the third `<`
    // finds 0 and closes the list, making the parent item innermost again.
    open_.push_back({listLevel, count - 1});
    BeginItem(listLevel);
  }

  void EndItem(int level) {
    if (open_.empty()) Damaged();
    switch (level) {
      // Moving shape_ out is fine because BeginItem assigns a fresh one before the next shape is
      // filled.
      case kShapeLevel: portraits_.Offer(std::move(shape_)); break;
      case kFrameLevel: shape_.frames.push_back(frame_.Choice()); break;
      // Either value is still unset if the sprite had no such tag, which differs from a stored 0.
      case kSpriteLevel: frame_.Add(spritePurpose_, spriteImage_); break;
      default: break;
    }
    if (open_.back().following == 0) {
      open_.pop_back();
      return;
    }
    --open_.back().following;
    BeginItem(level);
  }

  // Clears what the previous item of this level left, so a tag missing from one item never
  // inherits its sibling's value.
  void BeginItem(int level) {
    switch (level) {
      case kShapeLevel: shape_ = Shape{}; break;
      case kFrameLevel: frame_ = FrameSprites{}; break;
      case kSpriteLevel:
        spritePurpose_.reset();
        spriteImage_.reset();
        break;
      default: break;
    }
  }

  BigEndianReader in_;
  std::vector<OpenItem> open_;
  bool haveImageList_ = false;
  std::vector<ImageEntry> images_;
  PortraitList portraits_;
  Shape shape_;
  FrameSprites frame_;
  std::optional<std::uint16_t> spritePurpose_;
  std::optional<std::uint16_t> spriteImage_;
};

}  // namespace

Contents ParseCommandBlock(std::string_view block) { return Parser(block).Run(); }

}  // namespace dyeloom::fox5
