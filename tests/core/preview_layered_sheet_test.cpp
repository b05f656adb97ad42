// The picture of an animation's state: layers drawn bottom to top, each
// recoloured by its view's code, then the opacity, then the watermark; one
// frame at full opacity drawn exactly as the still frame is.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

// A 32-bit frame as the FOX5 reader gives one: drawable as a portrait, and
// remappable when asked.
class LayeredFrame32 : public Bitmap {
 public:
  LayeredFrame32(int width, int height, bool remappable)
      : Bitmap(width, height, PixelFormat::Bpp32), remappable_(remappable) {}
  bool TrueColourPortrait() const override { return true; }
  bool Remappable() const override { return remappable_; }

 private:
  bool remappable_;
};

// Every kind of alpha and pixels of each shading rule (greens 0 to 49).
LayeredFrame32 MakeFrame32(bool remappable, int seed = 0) {
  LayeredFrame32 b(95, 95, remappable);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 3 + y + seed);
      p[1] = static_cast<std::uint8_t>((x + 2 * y + seed) % 50);
      p[2] = static_cast<std::uint8_t>(y % 3 == 0 ? 0 : y + seed);
      p[3] = static_cast<std::uint8_t>(x % 4 == 0 ? 255 : x % 4 == 1 ? 0 : x * 5 + y * 11);
    }
  }
  return b;
}

// An 8-bit frame whose index 0 lies in stripes, so what is below shows there.
Bitmap MakeStripedFrame8() {
  Bitmap b = test::MakeDistinctPortrait();
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      if ((x / 5 + y / 7) % 3 == 0) b.Row(y)[x] = 0;
    }
  }
  return b;
}

// A 32-bit frame of opaque and fully transparent pixels only.
LayeredFrame32 MakeCutOutFrame32(bool remappable) {
  LayeredFrame32 b = MakeFrame32(remappable, 40);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) b.Row(y)[4 * x + 3] = (x / 4 + y / 6) % 2 == 0 ? 255 : 0;
  }
  return b;
}

LayeredPortrait Layers(std::array<const Bitmap*, 4> layers, int opacity = 255) {
  LayeredPortrait p;
  p.layers = layers;
  p.opacity = opacity;
  p.width = 95;
  p.height = 95;
  return p;
}

SheetRequest Request(std::array<std::string, 6> codes, int large, bool minis) {
  SheetRequest r;
  r.codes = std::move(codes);
  r.largeRemap = large;
  r.watermarkMinis = minis;
  return r;
}

std::vector<SheetRequest> Requests() {
  return {Request({"", "", "", "", "", ""}, 0, false),
          Request({"t58K#J;;;;;$%#", "w##########5;", "", "", "", "t5"}, 0, true),
          Request({"t5", "w##########5;", "", "", "", ""}, 2, false)};
}

TEST(LayeredSheet, OneFrameAtFullOpacityIsTheStillFrameOnAnyLayer) {
  const Bitmap frame8 = test::MakeDistinctPortrait();
  const LayeredFrame32 remappable = MakeFrame32(true);
  const LayeredFrame32 plain = MakeFrame32(false);
  // Fully see-through layers above it: the layered path itself must give
  // the still frame's pixels too.
  Bitmap clear8 = test::MakeDistinctPortrait();
  std::fill(clear8.Pixels().begin(), clear8.Pixels().end(), std::uint8_t{0});
  LayeredFrame32 clear32 = MakeFrame32(true);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) clear32.Row(y)[4 * x + 3] = 0;
  }
  const Surface32 mark = LoadWatermark("");
  struct Case {
    const char* what;
    const Bitmap* frame;
  };
  const Case cases[] = {
      {"8-bit", &frame8}, {"32-bit remappable", &remappable}, {"32-bit not remappable", &plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface32 stillPreview = PortraitPreview(test::EmbeddedTables(), *c.frame);
    for (std::size_t layer = 0; layer < 4; ++layer) {
      std::array<const Bitmap*, 4> alone{};
      alone[layer] = c.frame;
      EXPECT_EQ(PortraitPreview(test::EmbeddedTables(), Layers(alone)), stillPreview)
          << "layer " << layer;
    }
    const std::array<const Bitmap*, 4> underClear8{nullptr, c.frame, &clear8, nullptr};
    const std::array<const Bitmap*, 4> underClear32{c.frame, nullptr, nullptr, &clear32};
    EXPECT_EQ(PortraitPreview(test::EmbeddedTables(), Layers(underClear8)), stillPreview);
    EXPECT_EQ(PortraitPreview(test::EmbeddedTables(), Layers(underClear32)), stillPreview);
    for (const SheetRequest& request : Requests()) {
      const Surface32 still = ComposeSheet(test::EmbeddedTables(), *c.frame, request, mark);
      for (std::size_t layer = 0; layer < 4; ++layer) {
        std::array<const Bitmap*, 4> alone{};
        alone[layer] = c.frame;
        EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), Layers(alone), request, mark), still);
      }
      EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), Layers(underClear8), request, mark), still);
      EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), Layers(underClear32), request, mark), still);
    }
  }
}

// One pixel of each layer, and what the portrait shows: the rules of
// drawing one layer over another, the opacity after.
TEST(LayeredSheet, LayersBlendBottomToTopThenFade) {
  struct Pixel {
    bool present = false;
    bool bits8 = false;  // an 8-bit layer: index 1 shows `colour`, index 0 nothing
    std::uint8_t index = 1;
    Rgba colour;
  };
  const auto p8 = [](std::uint8_t index, Rgb c) {
    return Pixel{true, true, index, {c.r, c.g, c.b, 255}};
  };
  const auto p32 = [](Rgba c) { return Pixel{true, false, 1, c}; };
  struct Case {
    const char* what;
    std::vector<Pixel> layers;  // from BG up
    int opacity;
    Rgb shown;
  };
  const Case cases[] = {
      {"all empty: black", {}, 255, {0, 0, 0}},
      {"all empty, faded: black", {}, 100, {0, 0, 0}},
      {"8-bit index 0 at the bottom is its colour", {p8(0, {9, 8, 7}), {}, {}, {}}, 255, {9, 8, 7}},
      {"32-bit at the bottom is laid over black",
       {{}, p32({200, 100, 50, 128}), {}, {}},
       255,
       {100, 50, 25}},
      {"8-bit index 0 over 32-bit shows it",
       {p32({200, 100, 50, 255}), {}, p8(0, {1, 2, 3}), {}},
       255,
       {200, 100, 50}},
      {"8-bit index 1 over 32-bit covers it",
       {p32({200, 100, 50, 255}), {}, p8(1, {1, 2, 3}), {}},
       255,
       {1, 2, 3}},
      {"32-bit A = 0 over 8-bit",
       {{}, p8(1, {10, 20, 30}), p32({250, 250, 250, 0}), {}},
       255,
       {10, 20, 30}},
      {"32-bit A = 255 over 8-bit",
       {{}, p8(1, {10, 20, 30}), p32({250, 240, 230, 255}), {}},
       255,
       {250, 240, 230}},
      // ((256 - 128) x d + 128 x c + 128) >> 8
      {"32-bit A = 128 over 8-bit",
       {{}, p8(1, {10, 20, 31}), p32({250, 241, 0, 128}), {}},
       255,
       {130, 131, 16}},
      // (256 - 1) x 200 + 1 x 0 + 128 = 51128 -> 199
      {"32-bit A = 1 over 32-bit",
       {p32({200, 200, 200, 255}), {}, {}, p32({0, 255, 100, 1})},
       255,
       {199, 200, 200}},
      // Over a half-transparent lower layer, which lies over black.
      {"32-bit over 32-bit of A = 128",
       {p32({200, 100, 50, 128}), p32({0, 0, 255, 64}), {}, {}},
       255,
       {75, 38, 83}},
      {"three layers, the top one covers",
       {p8(1, {5, 5, 5}), p32({9, 9, 9, 77}), {}, p32({1, 2, 3, 255})},
       255,
       {1, 2, 3}},
      // (c x a + 127) / 255
      {"opacity 128", {{}, p8(1, {255, 100, 1}), {}, {}}, 128, {128, 50, 1}},
      {"opacity 0", {{}, p8(1, {255, 100, 1}), {}, {}}, 0, {0, 0, 0}},
      {"opacity 254", {{}, p8(1, {255, 128, 2}), {}, {}}, 254, {254, 127, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Bitmap> frames;
    frames.reserve(4);
    LayeredPortrait portrait;
    portrait.width = 3;
    portrait.height = 2;
    portrait.opacity = c.opacity;
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
      const Pixel& px = c.layers[i];
      if (!px.present) continue;
      if (px.bits8) {
        frames.emplace_back(3, 2, PixelFormat::Bpp8);
        frames.back().Palette() = {{77, 77, 77}, {px.colour.r, px.colour.g, px.colour.b}};
        std::fill(frames.back().Pixels().begin(), frames.back().Pixels().end(), px.index);
      } else {
        frames.emplace_back(3, 2, PixelFormat::Bpp32);
        for (std::size_t k = 0; k < frames.back().Pixels().size(); k += 4) {
          std::uint8_t* p = frames.back().Pixels().data() + k;
          p[0] = px.colour.r;
          p[1] = px.colour.g;
          p[2] = px.colour.b;
          p[3] = px.colour.a;
        }
      }
      portrait.layers[i] = &frames.back();
    }
    // Index 0 at the bottom draws its own colour: make it the case's.
    if (!c.layers.empty() && c.layers[0].present && c.layers[0].bits8 && c.layers[0].index == 0) {
      frames.front().Palette()[0] = {9, 8, 7};
    }
    const Surface32 shown = PortraitPreview(test::EmbeddedTables(), portrait);
    ASSERT_EQ(shown.Width(), 3);
    ASSERT_EQ(shown.Height(), 2);
    for (std::uint32_t pixel : shown.Pixels()) {
      EXPECT_EQ(pixel, PackArgb(0, c.shown.r, c.shown.g, c.shown.b));
    }
    // The sheet's large view shows the same colours (no watermark here).
    const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait,
                                         Request({"", "", "", "", "", ""}, 0, false), Surface32());
    EXPECT_EQ(sheet.Pixel(0, 0), PackArgb(0, c.shown.r, c.shown.g, c.shown.b));
    EXPECT_EQ(sheet.Pixel(189, 189), PackArgb(0, c.shown.r, c.shown.g, c.shown.b));
  }
}

// Each view recolours every layer by its own code: where the top layer is
// see-through the view shows the lower frame's still view, elsewhere the
// top frame's.
TEST(LayeredSheet, EveryViewRecoloursEachLayerByItsCode) {
  const Bitmap lower8 = test::MakeDistinctPortrait();
  const LayeredFrame32 lower32 = MakeFrame32(true);
  const Bitmap upper8 = MakeStripedFrame8();
  const LayeredFrame32 upper32 = MakeCutOutFrame32(true);
  struct Case {
    const char* what;
    const Bitmap* lower;
    const Bitmap* upper;
  };
  const Case cases[] = {{"8-bit over 32-bit", &lower32, &upper8},
                        {"32-bit over 8-bit", &lower8, &upper32},
                        {"8-bit over 8-bit", &lower8, &upper8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const SheetRequest& request : Requests()) {
      const Surface32 lowerSheet =
          ComposeSheet(test::EmbeddedTables(), *c.lower, request, Surface32());
      const Surface32 upperSheet =
          ComposeSheet(test::EmbeddedTables(), *c.upper, request, Surface32());
      const Surface32 sheet =
          ComposeSheet(test::EmbeddedTables(), Layers({nullptr, c.lower, c.upper, nullptr}),
                       request, Surface32());
      ASSERT_EQ(sheet.Width(), lowerSheet.Width());
      ASSERT_EQ(sheet.Height(), 190);
      std::size_t fromLower = 0, fromUpper = 0;
      for (int y = 0; y < 190; ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
          // The portrait pixel under the sheet pixel: the large view doubles.
          const int px = x < 190 ? x / 2 : (x - 190) % 95;
          const int py = x < 190 ? y / 2 : y % 95;
          const bool seeThrough = c.upper->Format() == PixelFormat::Bpp8
                                      ? c.upper->Row(py)[px] == 0
                                      : c.upper->Row(py)[4 * px + 3] == 0;
          const Surface32& expected = seeThrough ? lowerSheet : upperSheet;
          ++(seeThrough ? fromLower : fromUpper);
          ASSERT_EQ(sheet.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
        }
      }
      EXPECT_GT(fromLower, 0u);
      EXPECT_GT(fromUpper, 0u);
    }
  }
}

// The opacity fades each view; the watermark is drawn after, unfaded.
TEST(LayeredSheet, OpacityFadesTheViewsAndNotTheWatermark) {
  const Bitmap lower = test::MakeDistinctPortrait();
  const LayeredFrame32 upper = MakeFrame32(true);
  const Surface32 mark = LoadWatermark("");
  for (const SheetRequest& request : Requests()) {
    const Surface32 full = ComposeSheet(
        test::EmbeddedTables(), Layers({&lower, nullptr, &upper, nullptr}), request, Surface32());
    for (int opacity : {0, 1, 128, 254}) {
      SCOPED_TRACE(opacity);
      Surface32 expected = full;
      for (std::uint32_t& p : expected.Pixels()) {
        std::uint32_t faded = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          faded |= ((((p >> shift) & 0xFFu) * static_cast<unsigned>(opacity) + 127) / 255) << shift;
        }
        p = faded;
      }
      const auto layers = Layers({&lower, nullptr, &upper, nullptr}, opacity);
      EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), layers, request, Surface32()), expected);
      // The watermark over the faded large view, as over a still frame's.
      expected.DrawBlended(mark, {0, 0, 190, 190});
      if (request.watermarkMinis) {
        const Surface32 miniMark = mark.Resampled(95, 95);
        for (int field = 1; field <= 6; ++field) {
          if (!request.codes[static_cast<std::size_t>(field - 1)].empty()) {
            expected.DrawBlended(miniMark, MiniImageRect(field));
          }
        }
      }
      EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), layers, request, mark), expected);
    }
  }
}

TEST(LayeredSheet, EveryLayerEmptyDrawsBlackAtThePortraitSize) {
  LayeredPortrait empty;
  empty.width = 64;
  empty.height = 80;
  const Surface32 shown = PortraitPreview(test::EmbeddedTables(), empty);
  EXPECT_EQ(shown.Width(), 64);
  EXPECT_EQ(shown.Height(), 80);
  for (std::uint32_t p : shown.Pixels()) ASSERT_EQ(p, 0u);
  const SheetRequest request = Request({"t5", "", "", "", "", ""}, 1, true);
  const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), empty, request, Surface32());
  EXPECT_EQ(sheet.Width(), 285);
  for (std::uint32_t p : sheet.Pixels()) ASSERT_EQ(p, 0u);
  // The watermark still shows over the black.
  const Surface32 mark = LoadWatermark("");
  Surface32 expected = sheet;
  expected.DrawBlended(mark, {0, 0, 190, 190});
  expected.DrawBlended(mark.Resampled(95, 95), MiniImageRect(1));
  EXPECT_EQ(ComposeSheet(test::EmbeddedTables(), empty, request, mark), expected);
}

}  // namespace
}  // namespace dyeloom
