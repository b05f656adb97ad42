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
  std::uint8_t green;  // the G value of its pixels
  int source;          // its first source index in the game palette
  bool eightShades;    // eight shades from `source` on, or one (eyes, badge)
};

// kColorNames order.
constexpr std::array<ColorRule, kColorNames.size()> kColorRules = {{
    {15, 199, true},  // Fur
    {4, 136, true},   // Markings
    {13, 128, true},  // Hair
    {3, 50, false},   // Eyes
    {1, 11, false},   // Badge
    {6, 72, true},    // Vest
    {9, 80, true},    // Bracers
    {2, 32, true},    // Cape
    {14, 16, true},   // Boots
    {12, 224, true},  // Trousers
    {10, 199, true},  // Wings: Fur's sources
    {7, 72, true},    // Accent: Vest's sources
}};
constexpr std::size_t kFur = 0, kMarkings = 1, kHair = 2;
static_assert(
    [] {
      for (std::size_t p = 0; p < kColorNames.size(); ++p) {
        if (kColorRules[p].green != kColorGreen[p]) return false;
      }
      return true;
    }(),
    "every colour is marked by its green value");

// Pixel rules past the 48 G values that may name a colour or blend.
constexpr std::size_t kGreyRow = 48;
constexpr std::size_t kBlackRow = 49;
constexpr std::size_t kRowCount = 50;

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

// The ramp of one colour; `map` holds the selected colour's section, or is
// null when no code is given (every source keeps its own colour).
ShadeRamp BuildRamp(const ColorRule& rule, const TColormap* map) {
  const auto& palette = GamePaletteTable();
  // A negative replacement keeps the source, and one beyond the palette
  // counts by its low 8 bits, as when an 8-bit portrait is recoloured.
  const auto shown = [&](int source) {
    const std::int32_t replacement = map ? LookupColormap(*map, source) : -1;
    return palette[static_cast<std::size_t>(replacement >= 0 ? (replacement & 0xFF) : source)];
  };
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

FrameShading::FrameShading(const TQuarnINIv2& tables, std::string_view code)
    : table_(kRowCount * 256) {
  const auto indices = CodeColorIndices(code);
  for (std::size_t p = 0; p < kColorNames.size(); ++p) {
    if (code.empty()) {
      ramps_[p] = BuildRamp(kColorRules[p], nullptr);
      continue;
    }
    TColormap section;
    AddCategoryMap(tables, kCategoryNames[kColorCategory[p]], indices[p], section);
    ramps_[p] = BuildRamp(kColorRules[p], &section);
  }

  const auto row = [this](std::size_t r) { return table_.data() + r * 256; };
  rowOf_.fill(static_cast<std::uint8_t>(kGreyRow));
  rowOf_[255] = static_cast<std::uint8_t>(kBlackRow);
  for (std::size_t p = 0; p < kColorNames.size(); ++p) {
    const std::uint8_t green = kColorRules[p].green;
    rowOf_[green] = green;
    std::copy(ramps_[p].begin(), ramps_[p].end(), row(green));
  }
  // G 16 to 47 blend two colours in steps: Fur to Markings, Fur to Hair,
  // Markings to Hair.
  // n is 8 or 16, so the division is a shift; rows are worked as bytes.
  const auto blendRows = [&](int firstGreen, std::size_t a, std::size_t b, int shift) {
    const int steps = 1 << shift;
    const auto* ca = reinterpret_cast<const std::uint8_t*>(ramps_[a].data());
    const auto* cb = reinterpret_cast<const std::uint8_t*>(ramps_[b].data());
    for (int s = 1; s <= steps; ++s) {
      const auto green = static_cast<std::size_t>(firstGreen + s - 1);
      rowOf_[green] = static_cast<std::uint8_t>(green);
      auto* out = reinterpret_cast<std::uint8_t*>(row(green));
      const int wa = steps - s, wb = s, half = steps / 2;
      for (std::size_t i = 0; i < std::size_t{3} * 256; ++i) {
        out[i] = static_cast<std::uint8_t>((ca[i] * wa + cb[i] * wb + half) >> shift);
      }
    }
  };
  blendRows(16, kFur, kMarkings, 3);
  blendRows(24, kFur, kHair, 3);
  blendRows(32, kMarkings, kHair, 4);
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
    FrameShading(tables, code).Apply(portrait);
  }
}

}  // namespace dyeloom
