// A portrait file read once and held in memory: every frame decodes from the
// bytes read, whatever happens to the file afterwards, and the bytes give
// exactly what the readers by name give for the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "formats/FoxGraphic.h"
#include "graphics/HeldPortrait.h"
#include "graphics/ImageWriters.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PictureSize.h"
#include "graphics/PortraitRules.h"
#include "tests/core/bmp_fixtures.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/ErrorText.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LargePictures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;

// What a reader gave: the error's type and message, or the picture's size,
// depth, frames, pixels and palette, in a form that compares and prints.
std::string OutcomeOf(const std::function<std::unique_ptr<Bitmap>()>& load) {
  std::ostringstream text;
  try {
    const std::unique_ptr<Bitmap> picture = load();
    const PictureFrames frames = picture->Frames();
    text << picture->Width() << "x" << picture->Height() << " bpp " << picture->BitsPerPixel()
         << " frame " << frames.frame << "/" << frames.count << (frames.framed ? " framed" : "")
         << (picture->TrueColourPortrait() ? " true-colour" : "")
         << (picture->Remappable() ? " recolours" : "") << " pixels "
         << std::hash<std::string_view>{}(std::string_view(
                reinterpret_cast<const char*>(picture->Pixels().data()), picture->Pixels().size()))
         << " palette";
    for (const Rgb& c : picture->Palette()) {
      text << ' ' << int{c.r} << ',' << int{c.g} << ',' << int{c.b};
    }
  } catch (const Error& e) {
    // The type matters too: the window and the cli tell some errors apart.
    const char* kind = dynamic_cast<const PictureSizeRefused*>(&e) ? "size refusal"
                       : dynamic_cast<const FileOpenError*>(&e)    ? "open"
                       : dynamic_cast<const ReadError*>(&e)        ? "read"
                       : dynamic_cast<const GraphicsError*>(&e)    ? "graphics"
                                                                   : "error";
    text << kind << ": " << e.what();
  }
  return text.str();
}

class HeldPortraitTest : public testing::Test {
 protected:
  const FoxGraphicRegistration gameFormats_;
  test::TempDir dir_;
};

// Every format, good and bad, read both ways under the portrait size gate
// that Load Port reads with: the bytes give what the file by name gives.
TEST_F(HeldPortraitTest, BytesGiveWhatTheFileByNameGives) {
  const Bitmap indexed = test::MakeIndexedBitmap(95, 95);
  const std::string png = test::EncodePng(indexed);
  test::Fox5File fox5 =
      test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1), test::MakeFox5Image32(95, 95, 2),
                              test::MakeFox5Image8(95, 95, 3)});
  test::Fox5File damaged = fox5;
  damaged.images[1].block = test::EncodeLzmaBlock(std::string(95 * 95 * 4 - 1, '\0'));
  damaged.images[1].listedStoredSize = static_cast<std::uint32_t>(damaged.images[1].block->size());
  test::Fox5File encrypted = fox5;
  encrypted.encryption = 1;
  constexpr std::uintmax_t kBeyondInputs = (std::uintmax_t{64} << 20) + 10;
  struct Case {
    const char* name;
    std::string bytes;
    int frame;
    std::uintmax_t padTo;  // a larger file, padded with zeros
  };
  const Case cases[] = {
      {"p.bmp", WriteBmp(indexed), 1, 0},
      {"p.bmp", WriteBmp(indexed), 2, 0},
      {"p24.bmp", WriteBmp(test::MakeTrueColorBitmap(95, 95, false)), 1, 0},
      {"wide.bmp", WriteBmp(test::MakeIndexedBitmap(120, 95)), 1, 0},
      {"huge.bmp", test::BmpHeaderClaiming(4200, 4200), 1, 0},
      {"p.png", png, 1, 0},
      {"cut.png", png.substr(0, png.size() / 2), 1, 0},
      {"huge.png", test::PngHeaderClaiming(4200, 4200), 1, 0},
      {"p.gif", test::EncodeGif(indexed), 1, 0},
      {"huge.gif", test::GifHeaderClaiming(1000, 1000), 1, 0},
      {"p.jpg", "anything", 1, 0},
      {"p.jpg", "anything", 3, 0},
      {"old.fox", test::FoxFile{}.Bytes(), 1, 0},
      {"old.fox", test::FoxFile{}.Bytes(), 2, 0},
      {"cut.fox", test::FoxFile{.length = 9999}.Bytes(), 1, 0},
      {"locked.fox", test::FoxFile{.encryption = 1}.Bytes(), 1, 0},
      {"p.fsh", test::FshFile{}.Bytes(), 1, 0},
      {"cut.fsh", test::FshFile{.width = 200, .height = 200, .pixels = "abc"}.Bytes(), 1, 0},
      {"anim.fox", test::EncodeFox5(fox5), 1, 0},
      {"anim.fox", test::EncodeFox5(fox5), 2, 0},
      {"anim.fox", test::EncodeFox5(fox5), 3, 0},
      {"anim.fox", test::EncodeFox5(fox5), 4, 0},
      {"damaged.fox", test::EncodeFox5(damaged), 2, 0},
      {"locked.fox", test::EncodeFox5(encrypted), 1, 0},
      {"anim.fsh", test::EncodeFox5(fox5), 1, 0},
      {"empty.png", "", 1, 0},
      // Beyond what any input but a portrait file may be: a wrong size in
      // the header still comes first; a right one is refused for the size.
      {"large.bmp", WriteBmp(indexed), 1, kBeyondInputs},
      {"large.bmp", test::BmpHeaderClaiming(4200, 4200), 1, kBeyondInputs},
  };
  const PictureRegistry& registry = PictureRegistry::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(c.frame));
    const std::string file = dir_.Write(c.name, c.bytes);
    if (c.padTo != 0) fs::resize_file(file, c.padTo);
    const std::string bytes = ReadWholeFile(file, kMaxPortraitFileBytes);
    const PortraitSizeGate gate(kMinPortraitSide, kMaxPortraitSide);
    const std::string byName = OutcomeOf([&] { return registry.LoadFromFile(file, c.frame); });
    const std::string fromBytes =
        OutcomeOf([&] { return registry.LoadFromBytes(file, bytes, c.frame); });
    EXPECT_EQ(fromBytes, byName);
  }
}

// What Options > Frame and the animation decode comes from the bytes read
// at the start: a file saved again or deleted since changes nothing.
TEST_F(HeldPortraitTest, EveryFrameComesFromTheBytesReadOnce) {
  const std::string name = dir_.File("blink.fox");
  const std::string original = test::EncodeFox5(
      test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1), test::MakeFox5Image32(95, 95, 2),
                              test::MakeFox5Image32(95, 95, 3)}));
  dir_.Write("blink.fox", original);
  std::vector<std::unique_ptr<Bitmap>> expected;
  for (int frame = 1; frame <= 3; ++frame)
    expected.push_back(LoadPortraitFile(name, frame).picture);

  HeldPortrait::FrameLoader frames;
  {
    const HeldPortrait held = HeldPortrait::Read(name);
    EXPECT_EQ(held.FileName(), name);
    EXPECT_EQ(held.Bytes(), original);
    // Saved again with one other frame, then gone.
    dir_.Write("blink.fox",
               test::EncodeFox5(test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 9)})));
    fs::remove(name);
    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      const PortraitLoad load = held.Load(frame);
      EXPECT_EQ(load.refusal, "");
      EXPECT_EQ(load.picture->Frames().count, 3);
      EXPECT_TRUE(test::SamePixels(*load.picture, *expected[static_cast<std::size_t>(frame - 1)]));
    }
    EXPECT_EQ(test::ErrorText([&] { held.Load(4); }),
              "There is no frame 4: the portrait has 3 frames");
    frames = held.Frames();
  }
  // The loader keeps the bytes after the portrait that gave it is gone.
  for (int frame : {3, 1, 2}) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(test::SamePixels(*frames(frame), *expected[static_cast<std::size_t>(frame - 1)]));
  }
  EXPECT_EQ(test::ErrorText([&] { frames(4); }), "There is no frame 4: the portrait has 3 frames");
}

// The frame loader refuses with the portrait rules' text, or the reader's
// error, as the window shows them for the file.
TEST_F(HeldPortraitTest, TheFrameLoaderThrowsTheRefusal) {
  const struct {
    const char* name;
    std::string bytes;
    std::string_view message;
  } cases[] = {
      {"wide.bmp", WriteBmp(test::MakeIndexedBitmap(120, 95)), kWrongSizeMessage},
      {"huge.png", test::PngHeaderClaiming(4200, 4200), kWrongSizeMessage},
      {"p24.bmp", WriteBmp(test::MakeTrueColorBitmap(95, 95, false)), kWrongDepthMessage},
      {"p.jpg", "anything", kWrongSizeMessage},
      {"cut.fox", test::FoxFile{.length = 9999}.Bytes(), "Stream read error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldPortrait held = HeldPortrait::Read(dir_.Write(c.name, c.bytes));
    EXPECT_EQ(test::ErrorText([&] { held.Frames()(1); }), c.message);
  }
  const HeldPortrait good = HeldPortrait::Read(dir_.Write("p.fsh", test::FshFile{}.Bytes()));
  test::ExpectGamePicture(*good.Frames()(1), 95, 95, test::FshFile{}.pixels);
}

// Reading the file: an unknown extension is refused before the file is
// looked at, and a file larger than any portrait file is refused whole.
TEST_F(HeldPortraitTest, ReadingRefusesUnknownNamesAndAbsurdSizes) {
  EXPECT_EQ(test::ErrorText([&] { HeldPortrait::Read(dir_.File("missing.pcx")); }),
            "Unknown picture file extension (.pcx)");
  const std::string missing = dir_.File("missing.fox");
  EXPECT_EQ(test::ErrorText([&] { HeldPortrait::Read(missing); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  const std::string big = dir_.Write("big.fox", test::FoxFile{}.Bytes());
  // Sparse where the file system allows: the size costs no disk.
  fs::resize_file(big, kMaxPortraitFileBytes + 1);
  EXPECT_EQ(test::ErrorText([&] { HeldPortrait::Read(big); }), "File \"" + big + "\" is too large");
  EXPECT_EQ(test::ErrorText([&] { LoadPortraitFile(big); }), "File \"" + big + "\" is too large");
}

}  // namespace
}  // namespace dyeloom
