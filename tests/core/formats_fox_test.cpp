#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdlib>
#include <fstream>

#include "core/Error.h"
#include "core/Trace.h"
#include "formats/FoxGraphic.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::ExpectEmptyGamePicture;
using test::ExpectGamePicture;
using test::FoxFile;

struct Loaded {
  TFoxGraphic picture;
  std::vector<std::string> trace;
};

Loaded Load(const std::string& bytes) {
  TraceCapture capture;
  Loaded loaded;
  loaded.picture.LoadFromBytes(bytes);
  loaded.trace = capture.Lines();
  return loaded;
}

TEST(FoxReader, ReadsFrameOneOfShapeOneBottomRowFirst) {
  struct Case {
    const char* name;
    FoxFile file;
  };
  // Only frame 1 of shape 1 is read: the file may end right after its pixel
  // data whatever the counts announce.
  const Case cases[] = {
      {"one shape, one frame", {}},
      {"3 shapes, 5 frames, file ends after frame 1", {.shapeCount = 3, .frameCount = 5}},
      {"3 shapes, 5 frames, more frames follow",
       {.shapeCount = 3, .frameCount = 5, .rest = FoxFile{.format = 1}.Bytes().substr(36)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.file.Bytes());
    EXPECT_TRUE(loaded.trace.empty());
    ExpectGamePicture(loaded.picture, 95, 95, c.file.pixels);
  }
}

// The checks run in the order magic, version, encryption flag; the first that
// fails writes its one line and leaves the picture as constructed. Nothing
// after the refused field is read, so the file cut right after it gives the
// same result.
TEST(FoxReader, RefusedHeaders) {
  const std::string notFox = "Error: Not a Furcadia FOX file!";
  const std::string badVersion = "Error: Unknown FOX version";
  const std::string encrypted = "Error: Encrypted FOX! This cannot be read.";
  struct Case {
    const char* name;
    FoxFile file;
    std::size_t decidedAfter;  // bytes read up to the refused field
    std::string line;
  };
  const Case cases[] = {
      {"magic in lower case", {.magic = "fshx"}, 4, notFox},
      {"magic of another kind", {.magic = "FSH\0"}, 4, notFox},
      {"version 0", {.version = 0}, 8, badVersion},
      {"version 2", {.version = 2}, 8, badVersion},
      {"version 1 stored big-endian", {.version = 0x01000000}, 8, badVersion},
      {"wrong version and encrypted", {.version = 2, .encryption = 1}, 8, badVersion},
      {"encrypted, valid frame behind", {.encryption = 1}, 20, encrypted},
      {"encrypted, high bit only", {.encryption = 0x80000000u}, 20, encrypted},
  };
  for (const Case& c : cases) {
    const std::string whole = c.file.Bytes();
    for (const std::string& bytes : {whole, whole.substr(0, c.decidedAfter)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", file of " << bytes.size() << " bytes");
      const Loaded loaded = Load(bytes);
      EXPECT_EQ(loaded.trace, std::vector<std::string>{c.line});
      EXPECT_EQ(loaded.picture.Format(), PixelFormat::None);
      EXPECT_EQ(loaded.picture.Width(), 0);
      EXPECT_EQ(loaded.picture.Height(), 0);
      EXPECT_TRUE(loaded.picture.Palette().empty());
      EXPECT_FALSE(ReadFoxFrame(bytes).has_value());
    }
  }
}

// Without a frame the picture is built from the record as created: empty,
// 8-bit, game palette, no trace line. Nothing past the counts is read.
TEST(FoxReader, NoFrameGivesEmptyGamePicture) {
  struct Case {
    const char* name;
    FoxFile file;
    std::size_t readUpTo;
  };
  const Case cases[] = {
      {"no shape", {.shapeCount = 0}, 28},
      {"negative shape count", {.shapeCount = -1}, 28},
      {"lowest shape count", {.shapeCount = INT_MIN}, 28},
      {"shape without frames", {.frameCount = 0}, 36},
  };
  for (const Case& c : cases) {
    const std::string whole = c.file.Bytes();
    for (const std::string& bytes : {whole, whole.substr(0, c.readUpTo)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", file of " << bytes.size() << " bytes");
      const Loaded loaded = Load(bytes);
      EXPECT_TRUE(loaded.trace.empty());
      ExpectEmptyGamePicture(loaded.picture);
    }
  }
}

// Fields that never change the picture: data beyond W x H, the four header
// values, and sizes that only look negative when read as signed.
TEST(FoxReader, FieldsThatDoNotChangeThePicture) {
  struct Case {
    const char* name;
    FoxFile file;
  };
  Case cases[] = {
      {"data longer than the picture", {.pixels = test::PatternPixels(95 * 95 + 300)}},
      {"header values -1, 32767, -32768, 1", {.headerValues = {-1, 32767, -32768, 1}}},
      {"width 40000", {.width = 40000, .height = 1}},
      {"height 40000", {.width = 1, .height = 40000}},
      {"width 32768, height 2", {.width = 32768, .height = 2}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t area = std::size_t{c.file.width} * c.file.height;
    if (c.file.pixels.size() < area) c.file.pixels = test::PatternPixels(area);
    const Loaded loaded = Load(c.file.Bytes());
    EXPECT_TRUE(loaded.trace.empty());
    ExpectGamePicture(loaded.picture, c.file.width, c.file.height, c.file.pixels);
  }
}

TEST(FoxReader, FrameRecordHoldsTheHeaderAsRead) {
  const FoxFile file{.format = -1,
                     .width = 40000,
                     .height = 3,
                     .headerValues = {-1, 2, -32768, 32767},
                     .pixels = "0123456789"};
  const std::optional<TPatchSubFrame> frame = ReadFoxFrame(file.Bytes());
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->FFormat, -1);
  EXPECT_EQ(frame->FWidth, 40000);
  EXPECT_EQ(frame->FHeight, 3);
  EXPECT_EQ(frame->FHeaderValue1, -1);
  EXPECT_EQ(frame->FHeaderValue2, 2);
  EXPECT_EQ(frame->FHeaderValue3, -32768);
  EXPECT_EQ(frame->FHeaderValue4, 32767);
  EXPECT_EQ(std::string(frame->FData.begin(), frame->FData.end()), file.pixels);
}

// Any format but 1 is refused after the picture became 8-bit with the game
// palette, and before it is sized: even a frame too large to build is only
// a trace line.
TEST(FoxReader, UnsupportedFormatGivesTraceAndEmptyGamePicture) {
  const FoxFile cases[] = {
      {.format = 2},
      {.format = 0},
      {.format = -1},
      {.format = 2, .width = 65535, .height = 65535, .pixels = ""},
  };
  for (const FoxFile& file : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << file.format << ", " << file.width << " x " << file.height);
    const Loaded loaded = Load(file.Bytes());
    EXPECT_EQ(loaded.trace, std::vector<std::string>{"Unsupported Frame Format!"});
    ExpectEmptyGamePicture(loaded.picture);
  }
}

// A side of 0 gives a picture without pixels, whatever the other side.
TEST(FoxReader, ZeroSideGivesPictureWithoutPixels) {
  const struct { std::uint16_t width, height; } cases[] = {{0, 0}, {0, 40000}, {40000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Loaded loaded = Load(FoxFile{.width = c.width, .height = c.height, .pixels = ""}.Bytes());
    EXPECT_TRUE(loaded.trace.empty());
    EXPECT_EQ(loaded.picture.Format(), PixelFormat::Bpp8);
    EXPECT_EQ(loaded.picture.Width(), c.width);
    EXPECT_EQ(loaded.picture.Height(), c.height);
    EXPECT_EQ(loaded.picture.Palette().size(), 256u);
    EXPECT_TRUE(loaded.picture.Pixels().empty());
  }
}

// Data shorter than the picture: the pixels after it repeat the last data
// byte, or are 0 when there is no data. The load does not fail.
TEST(FoxReader, ShortDataRepeatsTheLastByte) {
  struct Case {
    std::string data;
    std::string expected;  // all 12 pixels in data order
  };
  const Case cases[] = {
      {"\x01\x02\x03\x04\x05", "\x01\x02\x03\x04\x05\x05\x05\x05\x05\x05\x05\x05"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B",
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0B"},
      {"\x09", std::string(12, '\x09')},
      {"", std::string(12, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "data of " << c.data.size() << " bytes");
    const Loaded loaded = Load(FoxFile{.width = 4, .height = 3, .pixels = c.data}.Bytes());
    EXPECT_TRUE(loaded.trace.empty());
    ExpectGamePicture(loaded.picture, 4, 3, c.expected);
  }
}

enum class Failure { Read, Graphics, Memory };

// The frames a load refuses with an error, and which error. A data length
// beyond the file is found before anything of that size is allocated.
TEST(FoxReader, FramesThatFailTheLoad) {
  const std::int32_t wrappedArea = static_cast<std::int32_t>(65535u * 65535u);
  struct Case {
    const char* name;
    FoxFile file;
    Failure failure;
  };
  const Case cases[] = {
      {"negative data length", {.length = -1}, Failure::Memory},
      {"lowest data length", {.length = INT_MIN}, Failure::Memory},
      {"65535 x 65535, length W x H wrapped negative",
       {.width = 65535, .height = 65535, .length = wrappedArea, .pixels = "abc"},
       Failure::Memory},
      {"2 GB of data announced in a small file",
       {.length = INT_MAX, .pixels = "abc"},
       Failure::Read},
      {"one data byte missing", {.length = 95 * 95 + 1}, Failure::Read},
      {"65535 x 65535 with little data",
       {.width = 65535, .height = 65535, .length = INT_MAX, .pixels = "abc"},
       Failure::Read},
      {"4000 x 4000, data absent",
       {.width = 4000, .height = 4000, .length = 4000 * 4000, .pixels = ""},
       Failure::Read},
      {"65535 x 65535 without data",
       {.width = 65535, .height = 65535, .pixels = ""},
       Failure::Graphics},
      {"65535 x 65535 with a little data",
       {.width = 65535, .height = 65535, .pixels = "abc"},
       Failure::Graphics},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceCapture trace;
    TFoxGraphic picture;
    try {
      picture.LoadFromBytes(c.file.Bytes());
      ADD_FAILURE() << "no error";
    } catch (const ReadError& e) {
      EXPECT_EQ(c.failure, Failure::Read) << e.what();
      EXPECT_STREQ(e.what(), "Stream read error");
    } catch (const GraphicsError& e) {
      EXPECT_EQ(c.failure, Failure::Graphics) << e.what();
    } catch (const Error& e) {
      EXPECT_EQ(c.failure, Failure::Memory) << e.what();
      EXPECT_STREQ(e.what(), "Out of memory while expanding memory stream");
    }
    EXPECT_TRUE(trace.Lines().empty());
  }
}

// Every header field and every pixel byte is needed: a file cut anywhere
// before the end of frame 1's data is a read error, never a crash.
TEST(FoxReader, FileCutAnywhereIsReadError) {
  const std::string whole =
      FoxFile{.width = 7, .height = 5, .pixels = test::PatternPixels(35)}.Bytes();
  ASSERT_EQ(whole.size(), test::kFoxPixelOffset + 35);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "file of " << size << " bytes");
    TFoxGraphic picture;
    try {
      picture.LoadFromBytes(whole.substr(0, size));
      ADD_FAILURE() << "no error";
    } catch (const ReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
  EXPECT_NO_THROW(TFoxGraphic().LoadFromBytes(whole));
}

// A death test runs in a child process, which WebAssembly has not.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The process's current address space, from /proc.
std::size_t AddressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// In a child process whose address space may grow by 256 MiB only, a 2 GB
// data length in a small file still ends in the read error: nothing of that
// size was asked for.
TEST(FoxReaderDeathTest, HugeDataLengthAllocatesNothingLarge) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#endif
#endif
  const std::string bytes = FoxFile{.length = INT_MAX, .pixels = "abc"}.Bytes();
  const auto run = [&bytes] {
    const rlim_t limit = AddressSpaceBytes() + (rlim_t{256} << 20);
    const rlimit cap{limit, limit};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(10);
    // The cap must be real for the check to mean anything.
    volatile std::size_t probeSize = std::size_t{1} << 30;
    void* volatile probe = std::malloc(probeSize);
    if (probe != nullptr) std::_Exit(11);
    try {
      TFoxGraphic().LoadFromBytes(bytes);
    } catch (const ReadError&) {
      std::_Exit(0);
    } catch (...) {
      std::_Exit(12);
    }
    std::_Exit(13);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace dyeloom
