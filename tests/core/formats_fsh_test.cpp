#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Trace.h"
#include "formats/FoxGraphic.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::ExpectEmptyGamePicture;
using test::ExpectGamePicture;
using test::FshFile;

// Loads and checks that the reader wrote nothing on the trace.
TFSHGraphic LoadQuietly(const std::string& bytes) {
  TraceCapture trace;
  TFSHGraphic picture;
  picture.LoadFromBytes(bytes);
  EXPECT_TRUE(trace.Lines().empty()) << trace.Lines().front();
  return picture;
}

TEST(FshReader, ReadsShapeOneBottomRowFirst) {
  FshFile file{.shapeCount = 3};
  // Shapes 2 and 3 are announced but never read: the file may end right
  // after shape 1, or go on with anything.
  for (const std::string& rest : {std::string(), std::string("\x05\x05\x00\x00garbage", 11)}) {
    file.rest = rest;
    ExpectGamePicture(LoadQuietly(file.Bytes()), 95, 95, file.pixels);
  }
}

// Sizes are unsigned bytes; the two header values and the length table play
// no part in the picture.
TEST(FshReader, FieldsThatDoNotChangeThePicture) {
  struct Case {
    const char* name;
    FshFile file;
  };
  const Case cases[] = {
      {"sizes of 128 and above", {.width = 200, .height = 130}},
      {"width 255, height 1", {.width = 255, .height = 1}},
      {"header values 0xFF", {.headerValue1 = 0xFF, .headerValue2 = 0xFF}},
      {"header values 0x80, 0x7F", {.headerValue1 = 0x80, .headerValue2 = 0x7F}},
      {"length table of arbitrary values", {.shapeCount = 4, .lengths = {0, 0xFFFF, 1, 7}}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.file.pixels = test::PatternPixels(std::size_t{c.file.width} * c.file.height);
    ExpectGamePicture(LoadQuietly(c.file.Bytes()), c.file.width, c.file.height, c.file.pixels);
  }
}

TEST(FshReader, HeaderValuesAreSignedBytes) {
  const FshFile file{
      .width = 1, .height = 1, .headerValue1 = 0xFF, .headerValue2 = 0x80, .pixels = "x"};
  const TPatchSubFrame frame = ReadFshFrame(file.Bytes());
  EXPECT_EQ(frame.FHeaderValue1, -1);
  EXPECT_EQ(frame.FHeaderValue2, -128);
  EXPECT_EQ(frame.FHeaderValue3, 0);
  EXPECT_EQ(frame.FHeaderValue4, 0);
  EXPECT_EQ(frame.FFormat, 1);
}

// No shape: the record as created, so an empty 8-bit picture with the game
// palette; nothing after the count is needed.
TEST(FshReader, NoShapeGivesEmptyGamePicture) {
  for (const std::string& rest : {std::string(), std::string("\x5F\x5F\x00\x00", 4)}) {
    ExpectEmptyGamePicture(LoadQuietly(FshFile{.shapeCount = 0, .rest = rest}.Bytes()));
  }
}

// A side of 0 gives a picture without pixels, and no pixel byte is read:
// the file ends right after the shape header.
TEST(FshReader, ZeroSideReadsNoPixels) {
  const struct { std::uint8_t width, height; } cases[] = {{0, 0}, {0, 95}, {95, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.width} << " x " << int{c.height});
    const TFSHGraphic picture =
        LoadQuietly(FshFile{.width = c.width, .height = c.height, .pixels = ""}.Bytes());
    EXPECT_EQ(picture.Format(), PixelFormat::Bpp8);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    EXPECT_EQ(picture.Palette().size(), 256u);
    EXPECT_TRUE(picture.Pixels().empty());
  }
}

// Ending anywhere before the end of shape 1's pixels, whether in the count,
// the length table, the shape header or the pixels, is a read error.
TEST(FshReader, FileEndingBeforeShapeOneEndsIsReadError) {
  const std::string whole =
      FshFile{.shapeCount = 2, .width = 9, .height = 5, .pixels = test::PatternPixels(45)}.Bytes();
  ASSERT_EQ(whole.size(), 2u + 4u + 4u + 45u);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "file of " << size << " bytes");
    TFSHGraphic picture;
    try {
      picture.LoadFromBytes(whole.substr(0, size));
      ADD_FAILURE() << "no error";
    } catch (const ReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
  EXPECT_NO_THROW(TFSHGraphic().LoadFromBytes(whole));
}

}  // namespace
}  // namespace dyeloom
