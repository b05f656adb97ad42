// Each frame of a FOX5 portrait stands alone: loading a frame checks and
// decodes that frame only, so a frame that cannot be shown refuses its own
// choice and nothing else, and an image no frame names is never looked at.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Error.h"
#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitRules.h"
#include "tests/support/ErrorText.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::EncodeFox5;
using test::Fox5File;
using test::Fox5Frame;
using test::Fox5Image;
using test::Fox5Sprite;
using test::MakeFox5Image32;

// Three frames of distinct 95 x 95 images: a reader that showed one frame
// for another would be seen.
Fox5File ThreeFrames() {
  return test::MakeFox5Portrait(
      {MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2), MakeFox5Image32(95, 95, 3)});
}

// The bitmap a 32-bit image gives: red, green, blue, alpha per pixel.
Bitmap Expected(const Fox5Image& image) {
  Bitmap bitmap(image.width, image.height, PixelFormat::Bpp32);
  for (std::size_t i = 0; i + 4 <= image.pixels.size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      bitmap.Pixels()[i + c] = static_cast<std::uint8_t>(image.pixels[i + (c + 1) % 4]);
    }
  }
  return bitmap;
}

// How one frame can fail to be a picture. `bend` breaks the frame at `index`
// (from 0) of ThreeFrames(); choosing it then gives `message`, as an error
// or, for a size outside the portrait range, as the portrait refusal.
struct BadFrame {
  const char* what;
  std::function<void(Fox5File&, std::size_t)> bend;
  std::string_view message;
  bool refusal = false;
};

std::vector<BadFrame> BadFrames() {
  const auto sprites = [](std::vector<Fox5Sprite> list) {
    return
        [list](Fox5File& f, std::size_t i) { f.objects[0].shapes[0].frames[i] = Fox5Frame{list}; };
  };
  return {
      {"its image block is damaged",
       [](Fox5File& f, std::size_t i) {
         f.images[i].block = test::EncodeLzmaBlock("").substr(0, 13) + std::string(300, '\x5a');
       },
       test::kDamagedFox5},
      {"its block decodes one byte short",
       [](Fox5File& f, std::size_t i) {
         f.images[i].pixels.pop_back();
         f.images[i].lzma.headerSize = 95 * 95 * 4;
       },
       test::kDamagedFox5},
      {"its image is past the image list", sprites({{0x30, 9}}), test::kDamagedFox5},
      {"image format 2", [](Fox5File& f, std::size_t i) { f.images[i].format = 2; },
       "FOX5 image format 2 is not supported"},
      {"120 x 120",
       [](Fox5File& f, std::size_t i) {
         f.images[i] = MakeFox5Image32(120, 120, static_cast<int>(i));
       },
       kWrongSizeMessage, true},
      {"88 x 95",
       [](Fox5File& f, std::size_t i) {
         f.images[i] = MakeFox5Image32(88, 95, static_cast<int>(i));
       },
       kWrongSizeMessage, true},
  };
}

class Fox5Frames : public testing::Test {
 protected:
  const FoxGraphicRegistration gameFormats_;
  test::TempDir dir_;
};

// Load Port and dyeloom-cli read a frame through LoadPortraitFile: whatever
// frame is bad, each other frame loads, and the bad one is refused alone.
TEST_F(Fox5Frames, ABadFrameRefusesOnlyItsOwnChoice) {
  const Fox5File sound = ThreeFrames();
  for (const BadFrame& c : BadFrames()) {
    for (std::size_t bad = 0; bad < 3; ++bad) {
      SCOPED_TRACE(std::string(c.what) + ", frame " + std::to_string(bad + 1));
      Fox5File file = ThreeFrames();
      c.bend(file, bad);
      const std::string name = dir_.Write("bent.fox", EncodeFox5(file));
      for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("choosing frame " + std::to_string(frame));
        if (static_cast<std::size_t>(frame - 1) == bad) {
          if (c.refusal) {
            EXPECT_EQ(LoadPortraitFile(name, frame).refusal, c.message);
          } else {
            EXPECT_EQ(test::ErrorText([&] { LoadPortraitFile(name, frame); }), c.message);
          }
          continue;
        }
        const PortraitLoad load = LoadPortraitFile(name, frame);
        ASSERT_EQ(load.refusal, "");
        const PictureFrames frames = load.picture->Frames();
        EXPECT_TRUE(frames.framed);
        EXPECT_EQ(frames.frame, frame);
        EXPECT_EQ(frames.count, 3);
        EXPECT_TRUE(load.picture->Remappable());
        EXPECT_TRUE(test::SamePixels(*load.picture,
                                     Expected(sound.images[static_cast<std::size_t>(frame - 1)])));
      }
    }
  }
}

TEST_F(Fox5Frames, LoadsTheFrameAskedForAndRefusesOnesThePortraitLacks) {
  Fox5File file = ThreeFrames();
  file.objects[0].shapes[0].frames.push_back(Fox5Frame{{Fox5Sprite{0x10, 2}}});
  const std::string bytes = EncodeFox5(file);
  TFox5Graphic picture;
  for (int frame = 4; frame >= 1; --frame) {
    SCOPED_TRACE(frame);
    picture.LoadFromBytes(bytes, frame);
    EXPECT_EQ(picture.Frame(), frame);
    EXPECT_EQ(picture.FrameCount(), 4);
    EXPECT_EQ(picture.Remappable(), frame != 4) << "sprite purpose 0x10 has no remap bit";
    EXPECT_TRUE(test::SamePixels(picture, Expected(file.images[frame == 4 ? 1 : frame - 1])));
  }
  // A refused choice, and a file that cannot be read, leave the picture,
  // its frame and its remap mark as they were.
  file.images[1].format = 7;
  const struct {
    std::string bytes;
    int frame;
    std::string message;
  } refusals[] = {
      {bytes, 0, "There is no frame 0: the portrait has 4 frames"},
      {bytes, 5, "There is no frame 5: the portrait has 4 frames"},
      {bytes, -1, "There is no frame -1: the portrait has 4 frames"},
      {EncodeFox5(file), 4, "FOX5 image format 7 is not supported"},
      {"FOX5.1.1", 1, std::string(test::kDamagedFox5)},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    EXPECT_EQ(test::ErrorText([&] { picture.LoadFromBytes(r.bytes, r.frame); }), r.message);
    EXPECT_EQ(picture.Frame(), 1);
    EXPECT_EQ(picture.FrameCount(), 4);
    EXPECT_TRUE(picture.Remappable());
    EXPECT_TRUE(test::SamePixels(picture, Expected(file.images[0])));
  }
  // Frames of a picture that has none of its own.
  const std::string bmp = dir_.Write("one.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));
  EXPECT_EQ(LoadPortraitFile(bmp).picture->Frames().framed, false);
  EXPECT_EQ(test::ErrorText([&] { LoadPortraitFile(bmp, 2); }),
            "There is no frame 2: the portrait has 1 frame");
}

// An image of the list that no frame names may be anything at all: a
// format, size and data no frame could show, a stored size past the footer.
TEST_F(Fox5Frames, AnImageNoFrameNamesIsNeverReadOrChecked) {
  Fox5File file = ThreeFrames();
  Fox5Image unused = MakeFox5Image32(95, 95, 9);
  unused.format = 7;
  unused.width = 0;
  unused.block = test::EncodeLzmaBlock("").substr(0, 13) + std::string(40, '\x77');
  file.images.insert(file.images.begin() + 1, unused);
  Fox5Image last = unused;
  last.listedStoredSize = 0xFFFFFFF0;
  file.images.push_back(last);
  file.objects[0].shapes[0].frames = {Fox5Frame{{Fox5Sprite{0x30, 1}}},
                                      Fox5Frame{{Fox5Sprite{0x30, 3}}},
                                      Fox5Frame{{Fox5Sprite{0x30, 4}}}};
  const std::string name = dir_.Write("unused.fox", EncodeFox5(file));
  const std::size_t shown[] = {0, 2, 3};
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    const PortraitLoad load = LoadPortraitFile(name, frame);
    ASSERT_EQ(load.refusal, "");
    EXPECT_TRUE(test::SamePixels(
        *load.picture, Expected(file.images[shown[static_cast<std::size_t>(frame - 1)]])));
  }
}

// The signature closes a 20-byte footer: a shorter file that ends in it is
// a FOX5 file cut short.
TEST_F(Fox5Frames, AFileTooShortForItsFooterIsDamaged) {
  for (std::size_t size = 8; size < 20; ++size) {
    SCOPED_TRACE(size);
    const std::string bytes = std::string(size - 8, '\x02') + "FOX5.1.1";
    TFox5Graphic picture;
    EXPECT_EQ(test::ErrorText([&] { picture.LoadFromBytes(bytes); }), test::kDamagedFox5);
    const std::string name = dir_.Write("short.fox", bytes);
    EXPECT_EQ(test::ErrorText([&] { LoadPortraitFile(name); }), test::kDamagedFox5);
  }
}

// The sample blinks: its frames are not all one picture.
TEST_F(Fox5Frames, TheSamplesSecondFrameIsItsOwn) {
  const std::string sample = test::SamplePath("portrait5.fox");
  std::vector<Bitmap> frames;
  for (int frame = 1; frame <= 4; ++frame) {
    const PortraitLoad load = LoadPortraitFile(sample, frame);
    ASSERT_EQ(load.refusal, "");
    ASSERT_EQ(load.picture->Frames().frame, frame);
    frames.push_back(*load.picture);
  }
  EXPECT_FALSE(test::SamePixels(frames[1], frames[0]));
  EXPECT_FALSE(test::SamePixels(frames[2], frames[0]));
  EXPECT_FALSE(test::SamePixels(frames[2], frames[1]));
  EXPECT_TRUE(test::SamePixels(frames[3], frames[1]));
}

}  // namespace
}  // namespace dyeloom
