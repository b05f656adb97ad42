/*
 * Builds FOX5 files in memory, damages some of them, and checks that the reader either gives the
 * right picture or refuses with the right message. A test describes a file as a Fox5File,
 * EncodeFox5 turns it into bytes, TFox5Graphic loads them, and ExpectShowsImage compares the
 * result with the pixels the file was built from. Tables of cases cover which shape, sprite and
 * image make the picture, and which damage is refused. Later tests go through the picture registry
 * and the portrait rules, and the last one compares the sample files on disk with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageReaders.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitRules.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::EncodeFox5;
using test::Fox5File;
using test::Fox5Frame;
using test::Fox5Image;
using test::Fox5Shape;
using test::Fox5Sprite;
using test::MakeFox5Image32;
using test::MakeFox5Image8;
using test::MakeFox5Portrait;

// A 32-bit image whose alpha runs through 0, 1, 128, 254 and 255 along each
// row (shifted by one each row): a reader must keep every pixel's alpha, and
// the colour under alpha 0, as stored.
Fox5Image WithEveryAlpha(Fox5Image image) {
  // Five values against a width of 95, which is a multiple of five: without the shift by row,
  // every column would hold a single alpha from top to bottom.
  static constexpr std::uint8_t kAlphas[] = {0, 1, 128, 254, 255};
  // p counts pixels and 4 * p is the pixel's first byte, its alpha. In a 95 wide image p = 96 is x
  // = 1, y = 1, so it takes kAlphas[2], which is 128.
  for (std::size_t p = 0; 4 * p < image.pixels.size(); ++p) {
    const std::size_t x = p % static_cast<std::size_t>(image.width);
    const std::size_t y = p / static_cast<std::size_t>(image.width);
    image.pixels[4 * p] = static_cast<char>(kAlphas[(x + y) % std::size(kAlphas)]);
  }
  return image;
}

// Three distinct 95 x 95 images: a picture shows which one a frame names.
std::vector<Fox5Image> ThreeImages32() {
  // The last argument makes the three images differ. With equal pixels, a reader that picked the
  // wrong image would still pass.
  return {WithEveryAlpha(MakeFox5Image32(95, 95, 1)), WithEveryAlpha(MakeFox5Image32(95, 95, 2)),
          WithEveryAlpha(MakeFox5Image32(95, 95, 3))};
}

// The game palette as its bytes give it: red, green, blue per entry.
std::vector<Rgb> GamePaletteBytes() {
  const auto bytes = resources::GamePalette();
  std::vector<Rgb> colours;
  // The bound i + 3 keeps the three reads inside the data, so a trailing incomplete entry is
  // dropped. 768 bytes give 256 colours, a count the reader test asserts before it compares
  // palettes.
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    colours.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return colours;
}

// Image numbers count from 1, as they do in the file. In the cases below a picture taken from a
// 0x30 sprite is expected to be remappable, and one from a 0x10 sprite is not.
Fox5Frame OneSprite(std::uint16_t purpose, std::uint16_t image) {
  return Fox5Frame{{Fox5Sprite{purpose, image}}};
}

// An empty purpose or ratio stands for a shape that does not state one, which is different from
// stating 0. The cases on shape choice depend on that difference.
Fox5Shape ShapeOf(std::optional<std::uint8_t> purpose,
                  std::optional<std::pair<std::uint8_t, std::uint8_t>> ratio,
                  std::vector<Fox5Frame> frames) {
  Fox5Shape shape;
  shape.purpose = purpose;
  shape.ratio = ratio;
  shape.frames = std::move(frames);
  return shape;
}

// A file with the three images and the given objects.
Fox5File WithObjects(std::vector<test::Fox5Object> objects) {
  // The objects may name images 1 to 3 in any order. Number 4 is the first one beyond the list,
  // which the refusal test uses.
  Fox5File file;
  file.images = ThreeImages32();
  file.objects = std::move(objects);
  return file;
}

// The picture a 32-bit image should give: red, green, blue, alpha per pixel.
void ExpectShowsImage(const Bitmap& picture, const Fox5Image& image) {
  // The size is asserted first because the loops below run over the image's own width and height
  // and would read outside a smaller picture. A failed ASSERT leaves only this helper, so the
  // calling test goes on with its next case.
  ASSERT_EQ(picture.Width(), image.width);
  ASSERT_EQ(picture.Height(), image.height);
  // Format 0 holds one palette index per pixel. The rows are compared as raw indices, not colours,
  // so two entries of the same colour cannot hide a wrong index.
  if (image.format == 0) {
    ASSERT_EQ(picture.Format(), PixelFormat::Bpp8);
    for (int y = 0; y < image.height; ++y) {
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(picture.Row(y)), image.width),
                image.pixels.substr(static_cast<std::size_t>(y) * image.width, image.width))
          << "row " << y;
    }
    return;
  }
  ASSERT_EQ(picture.Format(), PixelFormat::Bpp32);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Four bytes per pixel, top row first: at width 95, pixel (2, 1) starts at byte 4 * (95 + 2)
      // = 388.
      const auto* argb = reinterpret_cast<const std::uint8_t*>(image.pixels.data()) +
                         4 * (static_cast<std::size_t>(y) * image.width + x);
      // The file stores alpha first while Rgba takes it last, hence the order 1, 2, 3, 0.
      const Rgba expected{argb[1], argb[2], argb[3], argb[0]};
      ASSERT_EQ(picture.ColorAt(x, y), expected) << "pixel " << x << ", " << y;
    }
  }
}

// Each case names the image that frame 1 must show, the number of frames and whether the picture
// can be remapped. The frame count comes from the chosen shape and not from the number of images,
// so several cases expect fewer frames than the three images would suggest.
TEST(Fox5Reader, ReadsThePortraitShapesFirstFrame) {
  struct Case {
    const char* name;
    Fox5File file;
    int image;  // from 1: the image frame 1 shows
    int frames;
    bool remappable;
  };
  // The shape the reader likes best: purpose 4 with ratio 1:1. The cases below take away one of
  // these properties at a time, or place a rival shape in front of it.
  const auto portrait = [](std::vector<Fox5Frame> frames) {
    return ShapeOf(4, std::pair{1, 1}, std::move(frames));
  };
  std::vector<Case> cases;
  cases.push_back({"8-bit, one frame", MakeFox5Portrait({MakeFox5Image8(95, 95, 7)}), 1, 1, true});
  cases.push_back({"32-bit, remap sprite", MakeFox5Portrait(ThreeImages32()), 1, 3, true});
  cases.push_back({"32-bit, plain sprite",
                   MakeFox5Portrait({WithEveryAlpha(MakeFox5Image32(90, 100, 5))}, 0x10), 1, 1,
                   false});
  {
    Fox5File file = MakeFox5Portrait(ThreeImages32());
    // After the swap, number 3 means the image that was built first. The expected number indexes
    // the swapped list, so a reader that takes images in frame order instead of by number shows
    // the wrong one.
    std::swap(file.images[0], file.images[2]);
    file.objects[0].shapes[0].frames = {OneSprite(0x30, 3), OneSprite(0x30, 1)};
    cases.push_back({"frames name images out of order", file, 3, 2, true});
  }
  cases.push_back({"portrait shape in the second object, after an avatar shape",
                   WithObjects({{{ShapeOf(11, std::pair{1, 1}, {OneSprite(0x10, 2)})}, "walk"},
                                {{portrait({OneSprite(0x30, 3)})}, "portrait"}}),
                   3, 1, true});
  // The frame count helps to tell the shapes apart: the 2:1 shape has one frame and the 1:1 shape
  // has two, so both the image and the count must come from the second shape.
  cases.push_back({"1:1 preferred over an earlier 2:1 portrait",
                   WithObjects({{{ShapeOf(4, std::pair{2, 1}, {OneSprite(0x30, 1)}),
                                  portrait({OneSprite(0x30, 2), OneSprite(0x30, 3)})}}}),
                   2, 2, true});
  cases.push_back({"1:1 preferred over an earlier portrait without a ratio",
                   WithObjects({{{ShapeOf(4, std::nullopt, {OneSprite(0x30, 1)})}},
                                {{portrait({OneSprite(0x30, 3)})}}}),
                   3, 1, true});
  // Purpose weighs more than ratio. The first shape is 1:1 but has purpose 2, so it loses to the
  // 1:2 shape of purpose 4, and among the two portrait shapes the earlier one wins.
  cases.push_back({"without 1:1, the first portrait shape",
                   WithObjects({{{ShapeOf(2, std::pair{1, 1}, {OneSprite(0x30, 1)}),
                                  ShapeOf(4, std::pair{1, 2}, {OneSprite(0x30, 2)}),
                                  ShapeOf(4, std::nullopt, {OneSprite(0x30, 3)})}}}),
                   2, 1, true});
  // The empty portrait shape is passed over, and the choice falls to the first shape that has a
  // frame, whatever its purpose: here the one of purpose 11, showing image 2.
  cases.push_back({"a portrait shape without frames does not count",
                   WithObjects({{{portrait({}), ShapeOf(11, std::pair{1, 1}, {OneSprite(0x10, 2)}),
                                  ShapeOf(21, std::pair{1, 1}, {OneSprite(0x10, 3)})}}}),
                   2, 1, false});
  cases.push_back({"no portrait purpose: the first shape with a frame",
                   WithObjects({{{ShapeOf(std::nullopt, std::nullopt, {}),
                                  ShapeOf(22, std::nullopt, {OneSprite(0x10, 3)})}}}),
                   3, 1, false});
  {
    Fox5File file = WithObjects({{{portrait({OneSprite(0x30, 2)})}}});
    file.objects[0].shapes[0].framesFirst = true;
    cases.push_back({"frame list before the shape's own tags", file, 2, 1, true});
  }
  // Sprites without `C` take the previous purpose, without `c` the previous
  // image number plus 1; shadow and markup sprites never give the picture.
  const auto frameOf = [&](std::vector<Fox5Sprite> sprites) {
    return WithObjects({{{portrait({Fox5Frame{std::move(sprites)}})}}});
  };
  // The second sprite carries purpose 0x40 over and is skipped as a shadow, but its image number
  // still counts: the third sprite takes 2 + 1 = 3. A reader that drops shadow sprites before
  // carrying the values over would get this wrong.
  cases.push_back({"shadow carried, then image number carried",
                   frameOf({{0x40, 1}, {std::nullopt, 2}, {0x30, std::nullopt}}), 3, 1, true});
  // The first sprite has purpose 0x30 and image 0, so it gives no picture. The second carries 0x30
  // over and takes image 0 + 1 = 1, which is why the result is remappable.
  cases.push_back({"first sprite without c has no image; the next takes 0 + 1",
                   frameOf({{0x30, std::nullopt}, {std::nullopt, std::nullopt}}), 1, 1, true});
  cases.push_back({"first sprite without C is purpose 0", frameOf({{std::nullopt, 2}, {0x30, 3}}),
                   2, 1, false});
  // The first sprite that can give a picture wins, even when a remap sprite follows it. The markup
  // is skipped, the 0x10 layer shows image 1, and the 0x30 sprite behind it does not make the
  // picture remappable.
  cases.push_back(
      {"markup, then a plain layer", frameOf({{0x80, 3}, {0x10, 1}, {0x30, 2}}), 1, 1, false});
  cases.push_back({"image 0 is skipped", frameOf({{0x30, 0}, {0x10, 2}}), 2, 1, false});
  {
    Fox5File file = MakeFox5Portrait(ThreeImages32());
    // With no end marker the decoder has to stop by the stated size. The next case is the reverse:
    // the header gives no size and the marker ends the data.
    file.commandLzma.endMarker = false;
    for (Fox5Image& image : file.images) image.lzma.endMarker = false;
    cases.push_back({"blocks without end marker", file, 1, 3, true});
  }
  {
    Fox5File file = MakeFox5Portrait(ThreeImages32());
    file.commandLzma.unknownSize = true;
    file.images[0].lzma.unknownSize = true;
    cases.push_back({"header sizes unknown, end markers", file, 1, 3, true});
  }
  {
    // The decoder's memory follows the block, not the header's claim.
    Fox5File file = MakeFox5Portrait(ThreeImages32());
    file.commandLzma.dictionarySize = 0xFFFFFFFF;
    file.images[0].lzma.dictionarySize = 0xFFFFFFFF;
    cases.push_back({"dictionaries of 4 GiB claimed", file, 1, 3, true});
  }
  {
    Fox5File file = MakeFox5Portrait(ThreeImages32());
    std::string tags = "e";
    tags += std::string("N\x01", 2);
    // The lengths are spelled out because these tags contain zero bytes, and a string built from a
    // plain literal would end at the first of them.
    tags += std::string("u\x00\x01\x00\x00\x00\x03xyz", 10);
    tags += std::string("T12345678", 9);
    tags += std::string("\0\0", 2);
    file.extraFileTags = tags;
    file.objects[0].name = "Cat";
    cases.push_back({"tags of unknown meaning but known length", file, 1, 3, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFox5Graphic picture;
    // Without a frame number the load must give frame 1, which the check of Frame() below
    // confirms.
    picture.LoadFromBytes(EncodeFox5(c.file));
    EXPECT_EQ(picture.FrameCount(), c.frames);
    EXPECT_EQ(picture.Frame(), 1);
    EXPECT_EQ(picture.Remappable(), c.remappable);
    const Fox5Image& image = c.file.images[static_cast<std::size_t>(c.image - 1)];
    ExpectShowsImage(picture, image);
    if (image.format == 0) {
      ASSERT_EQ(GamePaletteBytes().size(), 256u);
      EXPECT_EQ(picture.Palette(), GamePaletteBytes());
    }
  }
}

// Returns a sound three-image portrait file after one change by the caller. As nothing else
// differs from a file that loads, the error a case sees comes from that change.
Fox5File Refused(const std::function<void(Fox5File&)>& bend) {
  Fox5File file = MakeFox5Portrait(ThreeImages32());
  bend(file);
  return file;
}

// The whole message is compared, not just the error type, because many of these files would fail
// somewhere anyway. The order of checks shows too: a file both encrypted and of compression 1 must
// report the encryption.
TEST(Fox5Reader, RefusesWithOneClearMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const auto portrait = [](std::vector<Fox5Frame> frames) {
    return ShapeOf(4, std::pair{1, 1}, std::move(frames));
  };
  const auto bytesOf = [](const std::function<void(Fox5File&)>& bend) {
    return EncodeFox5(Refused(bend));
  };
  // Changing the last byte of these bytes spoils the signature, since a FOX5 file carries it at
  // its very end.
  const std::string sound = EncodeFox5(MakeFox5Portrait(ThreeImages32()));
  const Case cases[] = {
      {"encrypted", bytesOf([](Fox5File& f) { f.encryption = 1; }), "FOX5 file is encrypted"},
      {"encrypted and zlib: encryption first", bytesOf([](Fox5File& f) {
         f.encryption = 2;
         f.compression = 1;
       }),
       "FOX5 file is encrypted"},
      {"zlib", bytesOf([](Fox5File& f) { f.compression = 1; }),
       "FOX5 compression 1 is not supported"},
      {"compression 0", bytesOf([](Fox5File& f) { f.compression = 0; }),
       "FOX5 compression 0 is not supported"},
      {"no signature", sound.substr(0, sound.size() - 1) + "2", "Not a FOX5 file"},
      {"signature only", "FOX5.1.1", test::kDamagedFox5},
      {"footer: decoded size one short", bytesOf([](Fox5File& f) {
         // The size is taken from the block as the writer would encode it, so the footer is wrong
         // by exactly one byte and a rough comparison would not notice.
         f.commandDecodedSize = static_cast<std::uint32_t>(EncodeFox5CommandBlock(f).size() - 1);
       }),
       test::kDamagedFox5},
      {"footer: stored size past the footer",
       bytesOf([](Fox5File& f) { f.commandStoredSize = 1u << 20; }), test::kDamagedFox5},
      {"footer: stored size shorter than a header",
       bytesOf([](Fox5File& f) { f.commandStoredSize = 12; }), test::kDamagedFox5},
      {"footer: command block of 4 GB",
       bytesOf([](Fox5File& f) { f.commandDecodedSize = 0xFFFFFFFF; }),
       "FOX5 command block is too large (4294967295 bytes)"},
      {"command header size differs from the footer",
       bytesOf([](Fox5File& f) { f.commandLzma.headerSize = 7; }), test::kDamagedFox5},
      {"image header size differs from the list",
       bytesOf([](Fox5File& f) { f.images[0].lzma.headerSize = 95 * 95 * 4 + 1; }),
       test::kDamagedFox5},
      {"image list size differs from the data, no size in the header", bytesOf([](Fox5File& f) {
         // The list now implies 94 * 95 * 4 = 35720 bytes while the block decodes to 36100. With
         // the size left out of the header, the mismatch can only show from the decoded data
         // itself.
         f.images[0].width = 94;
         f.images[0].lzma.unknownSize = true;
       }),
       test::kDamagedFox5},
      {"image data one byte short", bytesOf([](Fox5File& f) {
         f.images[0].pixels.pop_back();
         // The data is now 36099 bytes. The header is held at the full 36100 so that it agrees
         // with the list; otherwise this would repeat the earlier case of a header that differs
         // from the list.
         f.images[0].lzma.headerSize = 95 * 95 * 4;
       }),
       test::kDamagedFox5},
      {"image data of a shorter block without marker", bytesOf([](Fox5File& f) {
         // One row is missing: 35720 bytes of data against 36100 announced. With no marker to end
         // the data early, the decoder runs out of input instead.
         f.images[0].pixels.resize(95 * 94 * 4);
         f.images[0].lzma.endMarker = false;
         f.images[0].lzma.headerSize = 95 * 95 * 4;
       }),
       test::kDamagedFox5},
      {"image block of noise", bytesOf([](Fox5File& f) {
         f.images[0].block = test::EncodeLzmaBlock("").substr(0, 13) + std::string(300, '\x5a');
       }),
       test::kDamagedFox5},
      {"bad properties byte", bytesOf([](Fox5File& f) { f.images[0].lzma.properties = 225; }),
       test::kDamagedFox5},
      {"image past the footer", bytesOf([](Fox5File& f) {
         // Only one image is kept, so that the footer follows its block directly. With other
         // images behind it, the one extra byte listed would fall into the next block and not past
         // the end of the image data.
         f.images.resize(1);
         f.objects[0].shapes[0].frames.resize(1);
         f.images[0].listedStoredSize =
             static_cast<std::uint32_t>(test::EncodeLzmaBlock(f.images[0].pixels).size() + 1);
       }),
       test::kDamagedFox5},
      {"images lost, footer kept",
       [] {
         const Fox5File file = MakeFox5Portrait(ThreeImages32());
         const std::string bytes = EncodeFox5(file);
         // The command block comes first in the file and the footer is its last 20 bytes. Joining
         // the two leaves a readable command block whose listed images are no longer there.
         const std::size_t command = test::EncodeLzmaBlock(EncodeFox5CommandBlock(file)).size();
         return bytes.substr(0, command) + bytes.substr(bytes.size() - 20);
       }(),
       test::kDamagedFox5},
      {"unknown tag h", bytesOf([](Fox5File& f) { f.extraFileTags = std::string(1, 'h'); }),
       "FOX5 data has an unknown tag (0x68)"},
      {"unknown tag 0xFF", bytesOf([](Fox5File& f) { f.extraFileTags = std::string(1, '\xff'); }),
       "FOX5 data has an unknown tag (0xFF)"},
      {"image format 2", bytesOf([](Fox5File& f) { f.images[0].format = 2; }),
       "FOX5 image format 2 is not supported"},
      {"image of 65535 x 65535",
       bytesOf([](Fox5File& f) { f.images[0].width = f.images[0].height = 65535; }),
       "FOX5 picture is too large (65535 x 65535)"},
      {"image of 0 x 95", bytesOf([](Fox5File& f) { f.images[0].width = 0; }),
       "FOX5 picture has no pixels (0 x 95)"},
      {"no object", bytesOf([](Fox5File& f) { f.objects.clear(); }), "No portrait in this file"},
      {"shapes without frames", bytesOf([&](Fox5File& f) {
         f.objects = {{{portrait({}), ShapeOf(11, std::nullopt, {})}}};
       }),
       "No portrait in this file"},
      {"frame of shadow and markup only", bytesOf([&](Fox5File& f) {
         f.objects = {{{portrait({Fox5Frame{{{0x40, 1}, {0x80, 2}}}})}}};
       }),
       test::kDamagedFox5},
      {"frame without sprites",
       bytesOf([&](Fox5File& f) { f.objects = {{{portrait({Fox5Frame{}})}}}; }),
       test::kDamagedFox5},
      {"image number beyond the list",
       bytesOf([&](Fox5File& f) { f.objects = {{{portrait({OneSprite(0x30, 4)})}}}; }),
       test::kDamagedFox5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFox5Graphic picture;
    try {
      picture.LoadFromBytes(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // A refused load must leave the new picture as it was: no frames and no pixels, even when the
    // failure comes late, while the image is being decoded.
    EXPECT_EQ(picture.FrameCount(), 0);
    EXPECT_TRUE(picture.Empty());
  }
}

// Command blocks written by hand: structure the writer never produces.
TEST(Fox5Reader, RefusesBrokenStructure) {
  // Replaces the writer's command block with four zero bytes and the given tags. The image block
  // is still written as usual, so the image list made by hand below has to describe that same
  // image.
  const auto block = [](const std::string& tags) {
    Fox5File file = MakeFox5Portrait({MakeFox5Image32(95, 95, 1)});
    file.commandBlock = std::string(4, '\0') + tags;
    return EncodeFox5(file);
  };
  // A list tag is the letter L, one byte of level and a big-endian count of four bytes, six bytes
  // in all. It opens its items, and each item is ended by a `<`.
  const auto list = [](int level, std::uint32_t count) {
    std::string out = "L";
    out.push_back(static_cast<char>(level));
    test::PutBe32(out, count);
    return out;
  };
  // One entry: stored size, width, height and format. The stored size comes from encoding the same
  // pixels again, because it must match the block the writer puts into the file.
  std::string imageList = "S";
  test::PutBe32(imageList, 1);
  test::PutBe32(imageList, static_cast<std::uint32_t>(
                               test::EncodeLzmaBlock(MakeFox5Image32(95, 95, 1).pixels).size()));
  test::PutBe16(imageList, 95);
  test::PutBe16(imageList, 95);
  imageList.push_back(1);
  // The literal is split after \x30 because the c that follows is a hex digit and would be read as
  // part of the escape. The length 6 keeps the zero bytes.
  const std::string sprite = std::string(
                                 "C\x00\x30"
                                 "c\x00\x01",
                                 6) +
                             "<";
  // Five lists, levels 0 to 4, open one item each, so five ends are needed: one is in the sprite
  // and four stand at the end.
  const std::string wholeFile = list(0, 1) + imageList + list(1, 1) + list(2, 1) + "p\x04" +
                                list(3, 1) + list(4, 1) + sprite + "<<<<";
  // The hand-made file itself is sound.
  {
    // This load guards the cases below: if the hand-made tags were wrong in themselves, the cases
    // built from them would be refused for that reason and prove nothing.
    TFox5Graphic picture;
    picture.LoadFromBytes(block(wholeFile));
    EXPECT_EQ(picture.FrameCount(), 1);
  }
  struct Case {
    const char* name;
    std::string tags;
  };
  const Case cases[] = {
      {"last item never ended", wholeFile.substr(0, wholeFile.size() - 1)},
      {"an end with no item open", wholeFile + "<"},
      {"a list that skips a level", list(0, 1) + imageList + list(2, 1) + "<<"},
      {"a list of the same level inside an item", list(0, 1) + list(0, 1) + "<<"},
      {"a list below sprites",
       list(0, 1) + list(1, 1) + list(2, 1) + list(3, 1) + list(4, 1) + list(5, 1) + "<<<<<<"},
      {"more items than bytes left", list(0, 0xFFFFFFFF) + "<"},
      {"image list longer than the block", list(0, 1) + "S\xff\xff\xff\xff" + "<"},
      {"a second image list", list(0, 1) + imageList + imageList + "<"},
      {"a string running past the block", list(0, 1) + "n\x10\x00" + "abc"},
      {"tag arguments cut short", list(0, 1) + "C\x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFox5Graphic picture;
    try {
      picture.LoadFromBytes(block(c.tags));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), test::kDamagedFox5);
    }
  }
}

// Cut anywhere: a prefix has lost its signature; the body cut with the footer
// kept loses blocks, the last frame's at least. Either is refused with our
// error when that frame is read.
TEST(Fox5Reader, FilesCutShortAnywhere) {
  Fox5File file = MakeFox5Portrait({MakeFox5Image32(95, 95, 1), MakeFox5Image8(95, 95, 2)});
  // Without a marker the body ends with the last image's own data, so a short cut cannot take away
  // just a marker and leave the data complete.
  file.images[1].lzma.endMarker = false;
  const std::string bytes = EncodeFox5(file);
  const std::string footer = bytes.substr(bytes.size() - 20);
  // Stopping at cut + 20 < size matters for the second form: at cut = size - 20 the body and
  // footer would join into the whole file again, which loads. The first 200 positions are tried
  // one by one, later ones in steps of 5 to save time.
  for (std::size_t cut = 0; cut + 20 < bytes.size(); cut += cut < 200 ? 1 : 5) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
    for (const std::string& shortened : {bytes.substr(0, cut), bytes.substr(0, cut) + footer}) {
      TFox5Graphic picture;
      // Frame 2 is asked for because its image is stored last. Frame 1 could still load from a
      // file that has lost only its tail.
      EXPECT_THROW(picture.LoadFromBytes(shortened, 2), Error);
    }
  }
}

TEST(Fox5Reader, FoxFilesGoToTheirReaderByTheirLastBytes) {
  test::TempDir dir;
  PictureRegistry registry;
  RegisterFoxGraphic(registry);
  const Fox5File fox5 = MakeFox5Portrait({MakeFox5Image8(95, 95, 3)});

  // The upper-case extension is deliberate: the registry has to find the reader without regard to
  // case.
  const std::unique_ptr<Bitmap> modern =
      registry.LoadFromFile(dir.Write("modern.FOX", EncodeFox5(fox5)));
  ASSERT_NE(dynamic_cast<const TFox5Graphic*>(modern.get()), nullptr);
  ExpectShowsImage(*modern, fox5.images[0]);

  // The older format shares the .fox extension but lacks the FOX5 signature at its end, so it must
  // come back as a TFoxGraphic.
  const test::FoxFile legacy;
  const std::unique_ptr<Bitmap> old = registry.LoadFromFile(dir.Write("old.fox", legacy.Bytes()));
  EXPECT_NE(dynamic_cast<const TFoxGraphic*>(old.get()), nullptr);
  test::ExpectGamePicture(*old, 95, 95, legacy.pixels);

  // Short files, and FOX5 refusals, reach the user as the reader's errors.
  EXPECT_TRUE(registry.LoadFromFile(dir.Write("tiny.fox", "FOX5.1."))->Empty());
  Fox5File encrypted = fox5;
  encrypted.encryption = 1;
  try {
    registry.LoadFromFile(dir.Write("locked.fox", EncodeFox5(encrypted)));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The FOX5 reader's own message must arrive. It shows that a refused FOX5 file is not handed
    // on to the older reader, which would complain in other words.
    EXPECT_STREQ(e.what(), "FOX5 file is encrypted");
  }
  // Another extension is never read as FOX5: the FSH reader finds no shape
  // table where it looks.
  EXPECT_THROW(registry.LoadFromFile(dir.Write("modern.fsh", EncodeFox5(fox5))), ReadError);
}

TEST(Fox5Reader, PortraitRulesAcceptA32BitFrameOnly) {
  TFox5Graphic fox5;
  fox5.LoadFromBytes(EncodeFox5(MakeFox5Portrait({MakeFox5Image32(95, 95, 1)})));
  EXPECT_EQ(PortraitRefusal(fox5), "");
  TFox5Graphic small;
  small.LoadFromBytes(EncodeFox5(MakeFox5Portrait({MakeFox5Image32(88, 95, 1)})));
  EXPECT_EQ(PortraitRefusal(small), kWrongSizeMessage);
  // The same pixels in a plain bitmap are still refused.
  const Bitmap plain = fox5;
  // Copying into a Bitmap drops the TFox5Graphic part but keeps the pixels. The size and depth are
  // the same as in the accepted picture, so the rule must go by the type of the picture and not by
  // its depth alone.
  EXPECT_EQ(PortraitRefusal(plain), kWrongDepthMessage);
  const Bitmap rgb(95, 95, PixelFormat::Bpp24);
  EXPECT_EQ(PortraitRefusal(rgb), kWrongDepthMessage);
}

// The FOX5 sample is the 8-bit sample (portrait.bmp, drawn by the same tool)
// in remap form: every recolourable pixel of its first frame sits exactly on
// one of the eight shades (or, for eyes and badge, the one shade) its colour
// takes from the game palette. So without a code that frame, shaded, shows
// what the 8-bit sample shows (a code shades it by the game's gradients,
// which meet the palette's shades only for some colours). The one difference
// allowed is in the pixels no code recolours: blue 0 marks a pixel to shade,
// so those keep their colour with blue at least 1 (black stays black). Today's
// sample has none such (its plain colours all have some blue), so the two
// agree everywhere. The blink changes only the eyes.
TEST(Fox5Sample, FrameOneShadesAsTheEightBitSampleIsRecoloured) {
  const std::string samples = std::string(DYELOOM_SOURCE_DIR) + "/samples/";
  const Bitmap indexed = ReadBmp(ReadWholeFile(samples + "portrait.bmp"));
  ASSERT_EQ(indexed.Format(), PixelFormat::Bpp8);
  TFox5Graphic fox5;
  fox5.LoadFromFile(samples + "portrait5.fox");
  ASSERT_EQ(fox5.FrameCount(), 4);
  ASSERT_TRUE(fox5.Remappable());
  ASSERT_EQ(fox5.Format(), PixelFormat::Bpp32);
  ASSERT_EQ(fox5.Width(), indexed.Width());
  ASSERT_EQ(fox5.Height(), indexed.Height());

  // Shading works on a copy, so fox5 keeps its pixels as stored for the comparison of the frames
  // further down.
  Bitmap shaded = fox5;
  FrameShading("").Apply(shaded);
  for (int y = 0; y < indexed.Height(); ++y) {
    for (int x = 0; x < indexed.Width(); ++x) {
      const Rgba want = indexed.ColorAt(x, y);
      const Rgba got = shaded.ColorAt(x, y);
      if (got == want) continue;
      // Example: a wanted (200, 10, 0) may come out as (200, 10, 1), but a wanted (0, 0, 0) has to
      // match exactly, and no difference in red, green or alpha is accepted.
      const Rgba blueRaised{want.r, want.g, 1, want.a};
      ASSERT_TRUE(want.b == 0 && (want.r != 0 || want.g != 0) && got == blueRaised)
          << "pixel " << x << ", " << y;
    }
  }

  // Frames 2 and 4 show the same picture; frame 3 differs from frame 1 only
  // around the eyes.
  const Bitmap open = fox5;
  // Each load overwrites fox5, so the frames are kept as copies. The indices run one behind the
  // order of the file: frames[0] is frame 2, frames[1] is frame 3 and frames[2] is frame 4.
  std::vector<Bitmap> frames;
  for (int frame = 2; frame <= 4; ++frame) {
    fox5.LoadFromFile(samples + "portrait5.fox", frame);
    frames.push_back(fox5);
  }
  EXPECT_TRUE(test::SamePixels(frames[0], frames[2]));
  EXPECT_FALSE(test::SamePixels(frames[0], frames[1]));
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      // Two boxes of 17 x 15 pixels, one for each eye, are left out. The columns 45 to 49 between
      // them are still compared, so a change that spreads beyond the eyes is found.
      if (y >= 28 && y <= 42 && ((x >= 28 && x <= 44) || (x >= 50 && x <= 66))) continue;
      ASSERT_EQ(frames[1].ColorAt(x, y), open.ColorAt(x, y)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace dyeloom
