#include "recolor/Shading.h"

#include <algorithm>
#include <utility>

#include "formats/FoxGraphic.h"
#include "recolor/Recolor.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

// What a colour's pixels are marked with, and where its shades come from.
struct ColorRule {
  std::uint8_t green;     // the G value of its pixels
  GradientFamily family;  // its gradients under a code
  int source;             // its first source index in the game palette (no code)
  bool eightShades;       // eight shades from `source` on, or one (eyes, badge)
};

// kColorNames order.
constexpr std::array<ColorRule, kColorNames.size()> kColorRules = {{
    {15, GradientFamily::Fur, 199, true},       // Fur
    {4, GradientFamily::Fur, 136, true},        // Markings
    {13, GradientFamily::Hair, 128, true},      // Hair
    {3, GradientFamily::Eyes, 50, false},       // Eyes
    {1, GradientFamily::Badge, 11, false},      // Badge
    {6, GradientFamily::Clothing, 72, true},    // Vest
    {9, GradientFamily::Clothing, 80, true},    // Bracers
    {2, GradientFamily::Clothing, 32, true},    // Cape
    {14, GradientFamily::Clothing, 16, true},   // Boots
    {12, GradientFamily::Clothing, 224, true},  // Trousers
    {10, GradientFamily::Fur, 199, true},       // Wings: Fur's sources
    {7, GradientFamily::Clothing, 72, true},    // Accent: Vest's sources
}};
static_assert(
    [] {
      for (std::size_t p = 0; p < kColorNames.size(); ++p) {
        if (kColorRules[p].green != kColorGreen[p]) return false;
      }
      return true;
    }(),
    "every colour is marked by its green value");

// Pixel rules past the rows of G 0 to 45, the values that may name a colour
// or blend (those that name nothing share the grey row).
constexpr std::size_t kGreyRow = 46;
constexpr std::size_t kBlackRow = 47;
constexpr std::size_t kRowCount = 48;

const std::array<Rgb, 256>& GamePaletteTable() {
  static const std::array<Rgb, 256> table = [] {
    TLogPalette palette;
    LoadGamePalette(palette);
    std::array<Rgb, 256> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
      colors[i] = {palette.entries[i].red, palette.entries[i].green, palette.entries[i].blue};
    }
    return colors;
  }();
  return table;
}

using Point = std::pair<int, Rgb>;

// Straight lines between neighbouring points, rounded down per channel. The
// division by the segment's width is a multiplication by its reciprocal,
// rounded up to 32 bits: exact for every numerator below 2^16 and width up
// to 256, and these stay below 255 * 256.
void Interpolate(ShadeRamp& ramp, const Point* points, std::size_t count) {
  static_assert(sizeof(Rgb) == 3, "a ramp is read as bytes");
  auto* bytes = reinterpret_cast<std::uint8_t*>(ramp.data());
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const auto [x0, c0] = points[k];
    const auto [x1, c1] = points[k + 1];
    const auto span = static_cast<std::uint64_t>(x1 - x0);
    const std::uint64_t reciprocal = ((std::uint64_t{1} << 32) + span - 1) / span;
    const std::uint8_t from[3] = {c0.r, c0.g, c0.b};
    const std::uint8_t to[3] = {c1.r, c1.g, c1.b};
    for (int x = x0; x <= x1; ++x) {
      const auto left = static_cast<std::uint64_t>(x1 - x);
      const auto right = static_cast<std::uint64_t>(x - x0);
      for (std::size_t ch = 0; ch < 3; ++ch) {
        const std::uint64_t sum = from[ch] * left + to[ch] * right;
        bytes[3 * static_cast<std::size_t>(x) + ch] =
            static_cast<std::uint8_t>((sum * reciprocal) >> 32);
      }
    }
  }
}

Rgb PerChannel(Rgb c, int (*f)(int)) {
  return {static_cast<std::uint8_t>(f(c.r)), static_cast<std::uint8_t>(f(c.g)),
          static_cast<std::uint8_t>(f(c.b))};
}

// The ramp of one colour without a code, from its own shades in the game
// palette.
ShadeRamp BuildRamp(const ColorRule& rule) {
  const auto& palette = GamePaletteTable();
  const auto shown = [&](int source) { return palette[static_cast<std::size_t>(source)]; };
  ShadeRamp ramp{};
  if (!rule.eightShades) {
    const Point points[] = {{0, {0, 0, 0}}, {128, shown(rule.source)}, {255, {255, 255, 255}}};
    Interpolate(ramp, points, std::size(points));
    return ramp;
  }
  // Shade 0 is the brightest: it sits at 192, shade 7 at 24; darker and
  // brighter ends are drawn from shades 7 and 0.
  Point points[10];
  for (int j = 0; j < 8; ++j) points[8 - j] = {24 * (8 - j), shown(rule.source + j)};
  points[0] = {0, PerChannel(points[1].second, [](int c) { return 4 * c / 7; })};
  points[9] = {255,
               PerChannel(points[8].second, [](int c) { return std::min(255, 5 * (c + 51) / 6); })};
  Interpolate(ramp, points, std::size(points));
  return ramp;
}

}  // namespace

FrameShading::FrameShading(std::string_view code) : table_(kRowCount * 256) {
  const auto indices = CodeColorIndices(code);
  for (std::size_t p = 0; p < kColorNames.size(); ++p) {
    ramps_[p] =
        code.empty() ? BuildRamp(kColorRules[p]) : Gradient(kColorRules[p].family, indices[p]);
  }

  const auto row = [this](std::size_t r) { return table_.data() + r * 256; };
  rowOf_.fill(static_cast<std::uint8_t>(kGreyRow));
  rowOf_[255] = static_cast<std::uint8_t>(kBlackRow);
  for (std::size_t p = 0; p < kColorNames.size(); ++p) {
    const std::uint8_t green = kColorRules[p].green;
    rowOf_[green] = green;
    std::copy(ramps_[p].begin(), ramps_[p].end(), row(green));
  }
  // Each blend's five steps, worked as bytes.
  for (const ShadeBlend& blend : kShadeBlends) {
    const auto* ca = reinterpret_cast<const std::uint8_t*>(ramps_[blend.a].data());
    const auto* cb = reinterpret_cast<const std::uint8_t*>(ramps_[blend.b].data());
    for (unsigned k = 0; k < kBlendSteps; ++k) {
      const std::size_t green = blend.first + k;
      rowOf_[green] = static_cast<std::uint8_t>(green);
      auto* out = reinterpret_cast<std::uint8_t*>(row(green));
      for (std::size_t i = 0; i < std::size_t{3} * 256; ++i) out[i] = BlendStep(ca[i], cb[i], k);
    }
  }
  for (std::size_t red = 0; red < 256; ++red) {
    const auto v = static_cast<std::uint8_t>(red);
    row(kGreyRow)[red] = {v, v, v};
  }
  // The black row is all zero already.
}

void FrameShading::Apply(Bitmap& frame) const {
  if (frame.Format() != PixelFormat::Bpp32) return;
  const std::size_t count = static_cast<std::size_t>(frame.Width());
  for (int y = 0; y < frame.Height(); ++y) {
    std::uint8_t* p = frame.Row(y);
    for (std::size_t x = 0; x < count; ++x, p += 4) {
      // Bytes red, green, blue, alpha.
      if (p[2] == 0 && p[3] != 0) {
        const Rgb c = Shade(p[0], p[1]);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      } else if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
        p[2] = 0;  // the marked black
      }
    }
  }
}

void RecolourPortrait(const TQuarnINIv2& tables, Bitmap& portrait, const std::string& code,
                      bool remappable) {
  if (portrait.Format() == PixelFormat::Bpp8) {
    RemapBitmap(tables, portrait, code);
  } else if (portrait.Format() == PixelFormat::Bpp32 && remappable) {
    FrameShading(code).Apply(portrait);
  }
}

}  // namespace dyeloom
