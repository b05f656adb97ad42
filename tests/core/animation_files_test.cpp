// Animated sheets written as APNG and GIF, read back by an independent
// decoder (PIL, through Debian's /usr/bin/python3): the frames, their delays,
// the loop count and every fully composed frame's pixels. The chunks of the
// APNG are walked here too, for what a decoder hides: each frame's rectangle
// and the numbering.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "graphics/Bitmap.h"
#include "graphics/GifWriter.h"
#include "graphics/MedianCut.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "preview/animation/AnimationEncoding.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PilReader.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom::animation {
namespace {

// ---------------------------------------------------------------------------
// Pictures and passes.

// A blinking 8-bit portrait: frame k has its "eyes" (two rectangles) drawn
// in k + 1 shades darker.
Bitmap BlinkFrame(int k) {
  Bitmap b = test::MakeDistinctPortrait();
  for (int y = 30; y < 38; ++y) {
    for (int x = 20; x < 75; ++x) {
      if (x < 40 || x > 55) b.Row(y)[x] = static_cast<std::uint8_t>(k * 40 + (y - 30) * 2);
    }
  }
  return b;
}

// A 32-bit remappable frame of many colours (every shading rule, smooth
// shades and some alpha), changing with the seed in a band across the middle.
class Frame32 : public Bitmap {
 public:
  explicit Frame32(int seed) : Bitmap(95, 95, PixelFormat::Bpp32) {
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        const int s = y > 40 && y < 60 ? seed : 0;
        std::uint8_t* p = Row(y) + 4 * x;
        p[0] = static_cast<std::uint8_t>(x * 2 + y + s * 17);
        p[1] = static_cast<std::uint8_t>(((x + s) / 8 + y / 12) % 48);
        p[2] = static_cast<std::uint8_t>(x * y / 4);
        p[3] = static_cast<std::uint8_t>((x + y) % 9 == 0 ? 128 : 255);
      }
    }
  }
  bool TrueColourPortrait() const override { return true; }
  bool Remappable() const override { return true; }
};

SheetRequest Codes() {
  SheetRequest r;
  r.codes = {"t58K#J;;;;;$%#", "w##########5;", "", "t5", "", ""};
  r.largeRemap = 2;
  r.watermarkMinis = true;
  return r;
}

// The still sheets of a portrait's frames, as the window and render compose them.
template <typename MakeFrame>
std::vector<Surface32> Sheets(int count, MakeFrame make) {
  std::vector<Surface32> sheets;
  const Surface32& mark = BuiltInWatermark();
  for (int k = 0; k < count; ++k) {
    sheets.push_back(ComposeSheet(test::EmbeddedTables(), make(k), Codes(), mark));
  }
  return sheets;
}

State Showing(int frame, int opacity = 255) {
  State s;
  s.layers[kBehind] = frame;
  s.opacity = opacity;
  return s;
}

// A pass of the given (state, duration) entries, one after another.
Timeline Pass(const std::vector<std::pair<State, std::int64_t>>& entries, PassEnd end) {
  Timeline t;
  for (const auto& [state, duration] : entries) {
    t.entries.push_back({t.endTime, duration, state});
    t.endTime += duration;
  }
  t.end = end;
  return t;
}

// The animation's bytes; the picture of a state is the sheet of the frame on
// BEHIND (its opacity not drawn, so two states may share a picture).
struct Encoded {
  std::string bytes;
  int composed = 0;  // how often a picture was asked for
};
Encoded Encode(const Timeline& timeline, const std::vector<Surface32>& sheets,
               AnimationFormat format) {
  Encoded out;
  EncodeAnimatedSheet(
      timeline,
      [&](const State& state) {
        ++out.composed;
        return sheets.at(static_cast<std::size_t>(state.layers[kBehind]));
      },
      format,
      [&](std::span<const std::uint8_t> bytes) { out.bytes.append(bytes.begin(), bytes.end()); });
  return out;
}

// ---------------------------------------------------------------------------
// Reading back.

#ifndef _WIN32
// Fails (never skips) when /usr/bin/python3 or its PIL is missing: the
// check would otherwise pass without having looked.
void ReadBackWithPil(const test::TempDir& dir, const std::string& bytes,
                     test::DecodedAnimation& out) {
  const std::string error = test::ReadWithPil(dir, dir.Write("animation.bin", bytes), out);
  ASSERT_EQ(error, "");
}
#endif

// ---------------------------------------------------------------------------
// The APNG's chunks, walked by hand.

struct FrameControl {
  std::uint32_t width, height, x, y, delayNum, delayDen;
  int dispose, blend;
};
struct Chunks {
  std::vector<std::string> types;
  std::uint32_t frameCount = 0, plays = 0;
  std::vector<FrameControl> controls;
  std::vector<std::uint32_t> sequence;  // of fcTL and fdAT, in file order
};

void WalkPng(const std::string& png, Chunks& out) {
  ASSERT_GE(png.size(), 8u);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  for (std::size_t at = 8; at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const std::uint32_t length = test::GetBe32(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    const auto* typed = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    EXPECT_EQ(crc32(crc32(0, nullptr, 0), typed, length + 4), test::GetBe32(png, at + 8 + length))
        << type;
    out.types.push_back(type);
    if (type == "acTL") {
      out.frameCount = test::GetBe32(data, 0);
      out.plays = test::GetBe32(data, 4);
    } else if (type == "fcTL") {
      out.sequence.push_back(test::GetBe32(data, 0));
      const auto u16 = [&](std::size_t i) {
        return std::uint32_t{static_cast<std::uint8_t>(data[i])} << 8 |
               static_cast<std::uint8_t>(data[i + 1]);
      };
      out.controls.push_back({test::GetBe32(data, 4), test::GetBe32(data, 8),
                              test::GetBe32(data, 12), test::GetBe32(data, 16), u16(20), u16(22),
                              data[24], data[25]});
    } else if (type == "fdAT") {
      out.sequence.push_back(test::GetBe32(data, 0));
    }
    at += 12 + length;
  }
}

// The rectangle of pixels that differ, found pixel by pixel.
Rect Differing(const Surface32& a, const Surface32& b) {
  int left = a.Width(), top = a.Height(), right = -1, bottom = -1;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if ((a.Pixel(x, y) & 0xFFFFFF) == (b.Pixel(x, y) & 0xFFFFFF)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right + 1, bottom + 1};
}

// ---------------------------------------------------------------------------

TEST(AnimationFiles, ApngFramesAreTheChangedRectanglesNumberedInOrder) {
  const std::vector<Surface32> sheets = Sheets(3, BlinkFrame);
  // The usual blink, and a last state whose picture is the one before.
  const Timeline pass = Pass({{Showing(0), 3000},
                              {Showing(1), 80},
                              {Showing(2), 80},
                              {Showing(1), 80},
                              {Showing(1, 200), 40}},
                             PassEnd::Repeat);
  const Encoded apng = Encode(pass, sheets, AnimationFormat::Apng);
  EXPECT_EQ(apng.composed, 5);  // each state composed once, in turn
  Chunks chunks;
  ASSERT_NO_FATAL_FAILURE(WalkPng(apng.bytes, chunks));
  EXPECT_EQ(chunks.types.front(), "IHDR");
  EXPECT_EQ(chunks.types[1], "acTL");
  EXPECT_EQ(chunks.types[2], "fcTL");
  EXPECT_EQ(chunks.types[3], "IDAT");  // frame 1 is the default image
  EXPECT_EQ(chunks.types.back(), "IEND");
  EXPECT_EQ(chunks.frameCount, 5u);
  EXPECT_EQ(chunks.plays, 0u);
  ASSERT_EQ(chunks.controls.size(), 5u);
  for (std::size_t i = 0; i < chunks.sequence.size(); ++i) EXPECT_EQ(chunks.sequence[i], i);
  const std::vector<Rect> boxes = {{0, 0, sheets[0].Width(), 190},
                                   Differing(sheets[0], sheets[1]),
                                   Differing(sheets[1], sheets[2]),
                                   Differing(sheets[2], sheets[1]),
                                   {0, 0, 1, 1}};
  const std::vector<std::uint32_t> delays = {3000, 80, 80, 80, 40};
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    SCOPED_TRACE(k);
    const FrameControl& c = chunks.controls[k];
    EXPECT_EQ(c.x, static_cast<std::uint32_t>(boxes[k].left));
    EXPECT_EQ(c.y, static_cast<std::uint32_t>(boxes[k].top));
    EXPECT_EQ(c.width, static_cast<std::uint32_t>(boxes[k].Width()));
    EXPECT_EQ(c.height, static_cast<std::uint32_t>(boxes[k].Height()));
    EXPECT_EQ(c.delayNum, delays[k]);
    EXPECT_EQ(c.delayDen, 1000u);
    EXPECT_EQ(c.dispose, 0);  // none
    if (k > 0) {
      EXPECT_EQ(c.blend, 1);  // over
    }
  }
  // The same pass gives the same bytes.
  EXPECT_EQ(Encode(pass, sheets, AnimationFormat::Apng).bytes, apng.bytes);
  // Small beside the still sheet: the blink costs little.
  EXPECT_LE(static_cast<double>(apng.bytes.size()), 1.5 * EncodePng(sheets[0]).size());
}

#ifndef _WIN32
TEST(AnimationFiles, ApngReadsBackAsTheStillSheetOfEveryState) {
  const std::vector<Surface32> blink = Sheets(3, BlinkFrame);
  const std::vector<Surface32> many = Sheets(3, [](int k) { return Frame32(k * 5); });
  struct Case {
    const char* what;
    const std::vector<Surface32>* sheets;
    Timeline pass;
    std::vector<int> shown;  // the sheet of each frame read
    std::vector<double> durations;
    std::string loop;
  };
  const Case cases[] = {
      {"repeats",
       &blink,
       Pass({{Showing(0), 3000}, {Showing(1), 80}, {Showing(2), 80}, {Showing(1), 80}},
            PassEnd::Repeat),
       {0, 1, 2, 1},
       {3000, 80, 80, 80},
       "0"},
      {"cut: repeats too",
       &many,
       Pass({{Showing(0), 7}, {Showing(2), 993}}, PassEnd::Cut),
       {0, 2},
       {7, 993},
       "0"},
      {"stops and rests",
       &many,
       Pass({{Showing(1), 100}, {Showing(0), 50}, {Showing(2), 0}}, PassEnd::Stop),
       {1, 0, 2},
       {100, 50, 0},
       "1"},
      {"a long entry is split",
       &blink,
       Pass({{Showing(0), 140'000}, {Showing(1), 10}}, PassEnd::Repeat),
       {0, 0, 0, 1},
       {65535, 65535, 8930, 10},
       "0"},
      {"one picture", &blink, Pass({{Showing(0), 0}}, PassEnd::Stop), {0}, {0}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    test::DecodedAnimation back;
    ASSERT_NO_FATAL_FAILURE(
        ReadBackWithPil(dir, Encode(c.pass, *c.sheets, AnimationFormat::Apng).bytes, back));
    EXPECT_EQ(back.format, "PNG");
    EXPECT_EQ(back.width, c.sheets->front().Width());
    EXPECT_EQ(back.height, 190);
    EXPECT_EQ(back.loop, c.loop);
    EXPECT_EQ(back.durations, c.durations);
    ASSERT_EQ(back.frames.size(), c.shown.size());
    for (std::size_t k = 0; k < c.shown.size(); ++k) {
      EXPECT_TRUE(back.frames[k] == test::RgbOf((*c.sheets)[static_cast<std::size_t>(c.shown[k])]))
          << "frame " << k;
    }
  }
}

TEST(AnimationFiles, GifDelaysCarryTheRoundingAndLoopsAsThePassEnds) {
  const std::vector<Surface32> sheets = Sheets(3, BlinkFrame);
  struct Case {
    const char* what;
    Timeline pass;
    std::vector<double> durations;  // ms, as PIL reads hundredths
    std::string loop;
    std::size_t frames;
  };
  const Case cases[] = {
      // 3004 -> 300; 3087 -> 309 - 300; 3167 -> 317 - 309; 3172 -> 317 - 317
      {"rounding carried",
       Pass({{Showing(0), 3004}, {Showing(1), 83}, {Showing(2), 80}, {Showing(1), 5}},
            PassEnd::Repeat),
       {3000, 90, 80, 0},
       "0",
       4},
      // 5 -> 1 (halves up); 15 -> 2 - 1; 25 -> 3 - 2
      {"halves up",
       Pass({{Showing(0), 5}, {Showing(1), 10}, {Showing(2), 10}}, PassEnd::Cut),
       {10, 10, 10},
       "0",
       3},
      {"stops: no loop",
       Pass({{Showing(0), 100}, {Showing(2), 0}}, PassEnd::Stop),
       {100, 0},
       "none",
       2},
      // 700,000 ms = 70,000 hundredths: 65,535 and 4,465.
      {"a long entry is split",
       Pass({{Showing(0), 700'000}, {Showing(1), 20}}, PassEnd::Repeat),
       {655350, 44650, 20},
       "0",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempDir dir;
    test::DecodedAnimation back;
    ASSERT_NO_FATAL_FAILURE(
        ReadBackWithPil(dir, Encode(c.pass, sheets, AnimationFormat::Gif).bytes, back));
    EXPECT_EQ(back.format, "GIF");
    EXPECT_EQ(back.width, sheets[0].Width());
    EXPECT_EQ(back.height, 190);
    EXPECT_EQ(back.loop, c.loop);
    EXPECT_EQ(back.durations, c.durations);
    EXPECT_EQ(back.frames.size(), c.frames);
  }
}

// Pictures of few colours keep them exactly, a changed rectangle of 255 new
// colours included: the transparent index is none of them.
TEST(AnimationFiles, GifOfFewColoursIsExact) {
  const auto picture = [](int seed, int changed) {
    Surface32 s(300, 40);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 300; ++x) {
        const int v = (x + 7 * y) % 200;  // 200 colours
        s.Row(y)[x] =
            PackArgb(0, static_cast<std::uint8_t>(v), 30, static_cast<std::uint8_t>(v / 2));
      }
    }
    // `changed` distinct colours, none of the 200 above, in a run of row 20.
    for (int i = 0; i < changed; ++i) {
      s.Row(20)[10 + i] =
          PackArgb(0, static_cast<std::uint8_t>(i), 200, static_cast<std::uint8_t>(seed));
    }
    return s;
  };
  const std::vector<Surface32> sheets = {picture(0, 0), picture(1, 255), picture(2, 56),
                                         picture(3, 255)};
  const Timeline pass =
      Pass({{Showing(0), 100}, {Showing(1), 100}, {Showing(2), 100}, {Showing(3), 100}},
           PassEnd::Repeat);
  const test::TempDir dir;
  test::DecodedAnimation back;
  ASSERT_NO_FATAL_FAILURE(
      ReadBackWithPil(dir, Encode(pass, sheets, AnimationFormat::Gif).bytes, back));
  ASSERT_EQ(back.frames.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(back.frames[k] == test::RgbOf(sheets[k])) << k;
}

// Sheets of many colours (a shaded 32-bit portrait under the watermark) get
// palettes of their own, close enough over every fully composed frame.
TEST(AnimationFiles, GifOfManyColoursKeepsItsErrorBounds) {
  const std::vector<Surface32> sheets = Sheets(3, [](int k) { return Frame32(k * 5); });
  ASSERT_GT(CountColours(sheets[0].Pixels()).size(), 256u);
  const Timeline pass =
      Pass({{Showing(0), 100}, {Showing(1), 100}, {Showing(2), 100}, {Showing(0), 100}},
           PassEnd::Repeat);
  const test::TempDir dir;
  test::DecodedAnimation back;
  ASSERT_NO_FATAL_FAILURE(
      ReadBackWithPil(dir, Encode(pass, sheets, AnimationFormat::Gif).bytes, back));
  ASSERT_EQ(back.frames.size(), 4u);
  const int shown[] = {0, 1, 2, 0};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const test::ChannelError e =
        test::CompareRgb(back.frames[k], test::RgbOf(sheets[static_cast<std::size_t>(shown[k])]));
    for (double mean : e.mean) EXPECT_LE(mean, 4.0);
    EXPECT_LE(e.worst, 48);
  }
}
#endif

// A cancelled save leaves nothing: the file being written is removed and an
// existing file keeps its bytes.
TEST(AnimationFiles, CancellingLeavesNoFileAndTheOldOneAsItWas) {
  const std::vector<Surface32> sheets = Sheets(3, BlinkFrame);
  const Timeline pass =
      Pass({{Showing(0), 100}, {Showing(1), 100}, {Showing(2), 100}}, PassEnd::Repeat);
  for (AnimationFormat format : {AnimationFormat::Apng, AnimationFormat::Gif}) {
    const test::TempDir dir;
    const std::string existing = dir.Write("old.png", "old bytes");
    std::vector<std::size_t> calls;
    const auto attempt = [&] {
      AtomicFileWriter file(existing);
      EncodeAnimatedSheet(
          pass, [&](const State& s) { return sheets[static_cast<std::size_t>(s.layers[kBehind])]; },
          format, [&](std::span<const std::uint8_t> b) { file.Write(b); },
          [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 3u);
            calls.push_back(done);
            return done < 2;
          });
      file.Commit();
    };
    EXPECT_THROW(attempt(), SaveCancelled);
    EXPECT_EQ(calls, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(test::ReadFileBytes(existing), "old bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

TEST(AnimationFiles, FormatComesFromTheNameAlone) {
  EXPECT_EQ(AnimationFormatOfName("a.png"), AnimationFormat::Apng);
  EXPECT_EQ(AnimationFormatOfName("dir.gif/A.PNG"), AnimationFormat::Apng);
  EXPECT_EQ(AnimationFormatOfName("a.GiF"), AnimationFormat::Gif);
  for (const char* other : {"a.jpg", "a.apng", "png", "a.png.txt", "", "-"}) {
    EXPECT_EQ(AnimationFormatOfName(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace dyeloom::animation
