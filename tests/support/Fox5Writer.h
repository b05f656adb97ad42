#pragma once
// A FOX5 writer for tests and tools: builds files from objects, shapes, frames,
// sprites and images, compressed with liblzma. Every field a reader checks can
// be bent, so each refusal has a file that shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/AnimationProgram.h"
#include "graphics/Bitmap.h"

namespace dyeloom::test {

// How one LZMA block is written.
struct Fox5LzmaOptions {
  // With the end-of-payload marker (what liblzma writes) or without it, the
  // data ending exactly at the declared size (what the game writes).
  bool endMarker = true;
  // The header's decoded-size field: the real size, or all ones ("unknown").
  bool unknownSize = false;
  // Replaces the header's decoded-size field when set.
  std::optional<std::uint64_t> headerSize;
  // Replaces the header's dictionary-size field when set.
  std::optional<std::uint32_t> dictionarySize;
  // Replaces the properties byte when set.
  std::optional<std::uint8_t> properties;
};

// One compressed .lzma block (13-byte header, then the data).
std::string EncodeLzmaBlock(const std::string& decoded, const Fox5LzmaOptions& options = {});

struct Fox5Image {
  int width = 0, height = 0;
  std::uint8_t format = 1;  // 1: 32-bit A, R, G, B; 0: 8-bit palette indices
  std::string pixels;       // decoded bytes, rows from the top
  Fox5LzmaOptions lzma;
  // Replaces the stored size written in the image list when set.
  std::optional<std::uint32_t> listedStoredSize;
  // Replaces the compressed block when set (written as it is).
  std::optional<std::string> block;
};

struct Fox5Sprite {
  std::optional<std::uint16_t> purpose;  // `C`; left out when not set
  std::optional<std::uint16_t> image;    // `c`; left out when not set
};

struct Fox5Frame {
  std::vector<Fox5Sprite> sprites;
};

struct Fox5Shape {
  std::optional<std::uint8_t> purpose = 4;  // `p`
  std::uint8_t state = 4;  // `s`: the low four bits a portrait's gender (4 unspecified)
  std::optional<std::pair<std::uint8_t, std::uint8_t>> ratio = std::pair{1, 1};  // `R`
  std::vector<Fox5Frame> frames;  // no frame list at all when empty
  // `K`, left out when not set; the still portrait's usual program, (11 100
  // 0) then (29 0 0), unless another is given.
  std::optional<AnimationProgram> program = AnimationProgram{{11, 100, 0}, {29, 0, 0}};
  // Replaces the `K` tag's step count when set (one the steps may not fill).
  std::optional<std::uint16_t> programCount;
  // Writes the frame list before the shape's own tags.
  bool framesFirst = false;
};

struct Fox5Object {
  Fox5Object() = default;
  Fox5Object(std::vector<Fox5Shape> shapes_, std::string name_ = {})
      : shapes(std::move(shapes_)), name(std::move(name_)) {}
  std::vector<Fox5Shape> shapes;
  std::string name;  // `n`, when not empty
};

struct Fox5File {
  std::vector<Fox5Object> objects;
  std::vector<Fox5Image> images;

  // Footer fields.
  std::uint8_t compression = 2;
  std::uint8_t encryption = 0;
  // Replace the footer's command block sizes when set.
  std::optional<std::uint32_t> commandStoredSize;
  std::optional<std::uint32_t> commandDecodedSize;
  // How the command block is compressed.
  Fox5LzmaOptions commandLzma;
  // Bytes added inside the file item, after the image list (for example an
  // unknown tag).
  std::string extraFileTags;
  // Replaces the whole decoded command block when set (its 4 leading bytes
  // included).
  std::optional<std::string> commandBlock;
  // Bytes written between the last image and the footer.
  std::string beforeFooter;
};

// The decoded command block of a file: 4 leading bytes, then the tags.
std::string EncodeFox5CommandBlock(const Fox5File& file);
// The whole file.
std::string EncodeFox5(const Fox5File& file);

// Image helpers. A Bpp32 bitmap (red, green, blue, alpha) as FOX5 32-bit
// pixels (A, R, G, B); a Bpp8 bitmap as 8-bit pixels.
Fox5Image Fox5ImageFromBitmap(const Bitmap& bitmap);
// A width x height 32-bit image whose pixel (x, y) has A = 255, R = x + seed,
// G = y, B = seed (all modulo 256).
Fox5Image MakeFox5Image32(int width, int height, int seed);
// A width x height 8-bit image whose pixel (x, y) is (x + 3 * y + seed) % 256.
Fox5Image MakeFox5Image8(int width, int height, int seed);

// A one-object file whose portrait shape (purpose 4, ratio 1:1) has one frame
// per image, each with one sprite of purpose `spritePurpose` naming it.
Fox5File MakeFox5Portrait(std::vector<Fox5Image> images, std::uint16_t spritePurpose = 0x30);
// A species file's portrait set, `objects` times over: per object the shapes
// Male (state 2, one frame), a walk shape (purpose 11, state 0x12), Female
// (state 1, two frames and kFox5BlinkProgram), Unspecified (state 4, one
// frame) and a 2:1 copy of the male one. Every frame shows an image of its
// own, 95 x 95 and 32-bit (the copy's 47 x 47); object o's images are
// 6 * o + 1 .. 6 * o + 6, in the order the shapes name them, their pixels
// MakeFox5Image32's with the image's number as seed.
Fox5File MakeFox5PortraitSet(int objects = 1);
// Frame 1 for 50 ms, frame 2 for 10 ms, repeated.
inline const AnimationProgram kFox5BlinkProgram{{29, 0, 0}, {2, 50, 0}, {29, 1, 0}, {2, 10, 0}};

// The bytes of a FOX5 portrait with the given program (none: no `K`), its
// frames the given images or, without any, three 95 x 95 32-bit ones.
std::string Fox5WithProgram(std::optional<AnimationProgram> program,
                            std::vector<Fox5Image> images = {});

// The three frames Fox5WithProgram gives by default (MakeFox5Image32 of
// seeds 1, 2 and 3), with the flaw a pass must refuse when it shows that
// frame: frame 2's block damaged, or frame 3 two pixels wider than frame 1.
enum class Fox5Flaw { None, SecondDamaged, ThirdWider };
std::vector<Fox5Image> ThreeFox5Frames(Fox5Flaw flaw);
// Frames 1, 2 and 3, 10 ms each, over and over.
AnimationProgram EachOfThreeFrames();

// Big-endian writers for hand-made command blocks.
void PutBe16(std::string& out, unsigned value);
void PutBe32(std::string& out, std::uint32_t value);

}  // namespace dyeloom::test
