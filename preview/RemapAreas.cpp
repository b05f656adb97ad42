#include "preview/RemapAreas.h"

#include "graphics/Surface32.h"
#include "recolor/ColorCode.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

// Splits 0xRRGGBB by shifts, each cast keeping the low byte: 0xffd900 gives 255, 217, 0.
constexpr Rgb Hex(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// kColorNames order: the ten categories, Wings, Accent.
constexpr std::array<Rgb, kColorNames.size()> kGroupColors = {
    Hex(0x7f7f7f), Hex(0xb7ff00), Hex(0xff00d9), Hex(0xffd900), Hex(0xff0000), Hex(0x00ff26),
    Hex(0x0091ff), Hex(0xff6e00), Hex(0xff006e), Hex(0xb700ff), Hex(0x0026ff), Hex(0x00ff91)};

// One colour per green value of each blend (kShadeBlends order), drawn
// between its two groups' colours by the shading's own blend steps.
using BlendColors = std::array<Rgb, kBlendSteps>;
constexpr std::array<BlendColors, kShadeBlends.size()> kBlendColors = [] {
  std::array<BlendColors, kShadeBlends.size()> colors{};
  for (std::size_t i = 0; i < kShadeBlends.size(); ++i) {
    const Rgb a = kGroupColors[kShadeBlends[i].a], b = kGroupColors[kShadeBlends[i].b];
    for (unsigned k = 0; k < kBlendSteps; ++k) {
      colors[i][k] = {BlendStep(a.r, b.r, k), BlendStep(a.g, b.g, k), BlendStep(a.b, b.b, k)};
    }
  }
  return colors;
}();
// The areas of the blends, in kShadeBlends order.
constexpr std::array<RemapArea, kShadeBlends.size()> kBlendAreas = {
    RemapArea::FurMarkings,  RemapArea::FurHair,       RemapArea::FurWings,
    RemapArea::MarkingsHair, RemapArea::MarkingsWings, RemapArea::HairWings};
constexpr std::array<Rgb, 1> kBlack = {Hex(0x000000)};
constexpr std::array<Rgb, 1> kWhite = {Hex(0xffffff)};

// Each area's label in the window's legend and token in dyeloom-cli's.
struct AreaNames {
  std::string_view label;
  std::string_view token;
};
constexpr std::array<AreaNames, kRemapAreaCount> kAreaNames = {{
    {"Fur", "Fur"},
    {"Markings", "Markings"},
    {"Hair", "Hair"},
    {"Eyes", "Eyes"},
    {"Badge", "Badge"},
    {"Vest", "Vest"},
    {"Bracers", "Bracers"},
    {"Cape", "Cape"},
    {"Boots", "Boots"},
    {"Trousers", "Trousers"},
    {"Wings", "Wings"},
    {"Accent", "Accent"},
    {"Fur-Markings", "Fur-Markings"},
    {"Fur-Hair", "Fur-Hair"},
    {"Fur-Wings", "Fur-Wings"},
    {"Markings-Hair", "Markings-Hair"},
    {"Markings-Wings", "Markings-Wings"},
    {"Hair-Wings", "Hair-Wings"},
    {"Outline", "outline"},
    {"No group", "no-group"},
    {"Fixed", "fixed"},
    {"Transparent", "transparent"},
}};

constexpr std::uint8_t AreaByte(RemapArea area) { return static_cast<std::uint8_t>(area); }

// The area and colour of a visible remap pixel (blue 0) by its green value.
struct GreenRule {
  std::array<std::uint8_t, 256> area{};
  std::array<Rgb, 256> color{};
};

const GreenRule& RemapGreenRule() {
  static const GreenRule rule = [] {
    GreenRule r;
    r.area.fill(AreaByte(RemapArea::NoGroup));
    r.color.fill(kWhite[0]);
    for (std::size_t p = 0; p < kColorNames.size(); ++p) {
      r.area[kColorGreen[p]] = static_cast<std::uint8_t>(p);
      r.color[kColorGreen[p]] = kGroupColors[p];
    }
    for (std::size_t i = 0; i < kShadeBlends.size(); ++i) {
      for (std::size_t k = 0; k < kBlendSteps; ++k) {
        r.area[kShadeBlends[i].first + k] = AreaByte(kBlendAreas[i]);
        r.color[kShadeBlends[i].first + k] = kBlendColors[i][k];
      }
    }
    r.area[255] = AreaByte(RemapArea::Outline);
    r.color[255] = kBlack[0];
    return r;
  }();
  return rule;
}

// A fixed pixel: laid over black by its alpha as on the sheet, then a
// quarter as bright, so the recolourable areas stand out.
Rgb Dimmed(const Rgba& color) {
  // With alpha 128 a channel of 200 becomes (128 * 200 + 128) >> 8 = 100, then 25. No channel
  // comes out above 63.
  const Rgb shown = LaidOverBlack(color);
  return {static_cast<std::uint8_t>(shown.r / 4), static_cast<std::uint8_t>(shown.g / 4),
          static_cast<std::uint8_t>(shown.b / 4)};
}

void Put(std::uint8_t* out, Rgb c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

void IndexedAreas(const TQuarnINIv2& tables, const Bitmap& portrait, RemapAreas& areas) {
  // Each index once: its area (the category whose sources hold it; a later
  // category wins, as its entry wins when a code is decoded) and colour.
  std::array<std::uint8_t, 256> areaOf;
  areaOf.fill(AreaByte(RemapArea::Fixed));
  for (std::size_t category = 0; category < kCategoryNames.size(); ++category) {
    for (int source : CategorySourceIndices(tables, static_cast<int>(category))) {
      areaOf[static_cast<std::size_t>(source)] = static_cast<std::uint8_t>(category);
    }
  }
  std::array<Rgb, 256> colorOf;
  const std::vector<Rgb>& palette = portrait.Palette();
  for (std::size_t i = 0; i < colorOf.size(); ++i) {
    // Anything but Fixed is a category number here, so it can index kGroupColors directly.
    if (areaOf[i] != AreaByte(RemapArea::Fixed)) {
      colorOf[i] = kGroupColors[areaOf[i]];
    } else {
      // An index beyond the palette shows black, as on the sheet.
      const Rgb own = i < palette.size() ? palette[i] : Rgb{};
      // Alpha 255 passes the palette colour through LaidOverBlack unchanged, leaving only the
      // quartering.
      colorOf[i] = Dimmed({own.r, own.g, own.b, 255});
    }
  }
  // A count per index first: the pixel loop then keeps to local tables
  // (the picture's bytes may alias nothing the loop reads).
  std::array<int, 256> perIndex{};
  const int width = portrait.Width();
  for (int y = 0; y < portrait.Height(); ++y) {
    const std::uint8_t* in = portrait.Row(y);
    std::uint8_t* out = areas.picture.Row(y);
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint8_t index = in[x];
      ++perIndex[index];
      Put(out, colorOf[index]);
    }
  }
  // Several indices can share an area, so their tallies are added up: 30 and 12 pixels of two
  // indices in one category add 42 to its count.
  for (std::size_t i = 0; i < perIndex.size(); ++i) areas.counts[areaOf[i]] += perIndex[i];
}

// Without remappable, the two remap tests are skipped and each visible pixel is fixed. The counts
// are kept in a local array, which the byte writes through out cannot alias, and stored once at
// the end.
void FrameAreas(const Bitmap& portrait, bool remappable, RemapAreas& areas) {
  const GreenRule& rule = RemapGreenRule();
  std::array<int, kRemapAreaCount> counts{};
  const int width = portrait.Width();
  for (int y = 0; y < portrait.Height(); ++y) {
    const std::uint8_t* in = portrait.Row(y);
    std::uint8_t* out = areas.picture.Row(y);
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      // Bytes red, green, blue, alpha.
      const std::uint8_t r = in[0], g = in[1], b = in[2], a = in[3];
      // Must come first: a pixel with alpha 0 and blue 0 would otherwise be counted under its
      // green value.
      if (a == 0) {
        ++counts[AreaByte(RemapArea::Transparent)];
        Put(out, kBlack[0]);
      } else if (remappable && b == 0) {
        ++counts[rule.area[g]];
        // Red plays no part, and partial alpha does not darken the colour: red 200, green 20, blue
        // 0 is Fur-Markings, entry 20 - 16 = 4, 0x9fc836.
        Put(out, rule.color[g]);
      } else if (remappable && r == 0 && g == 0 && b == 1) {
        ++counts[AreaByte(RemapArea::Outline)];  // the marked black
        Put(out, kBlack[0]);
      } else {
        ++counts[AreaByte(RemapArea::Fixed)];
        Put(out, Dimmed({r, g, b, a}));
      }
    }
  }
  areas.counts = counts;
}

// Pictures of other depths are not recoloured at all.
void FixedAreas(const Bitmap& portrait, RemapAreas& areas) {
  for (int y = 0; y < portrait.Height(); ++y) {
    std::uint8_t* out = areas.picture.Row(y);
    for (int x = 0; x < portrait.Width(); ++x, out += 3) {
      ++areas.counts[AreaByte(RemapArea::Fixed)];
      Put(out, Dimmed(portrait.ColorAt(x, y)));
    }
  }
}

}  // namespace

std::string_view RemapAreaLabel(RemapArea area) { return kAreaNames[AreaByte(area)].label; }

std::string_view RemapAreaToken(RemapArea area) { return kAreaNames[AreaByte(area)].token; }

std::span<const Rgb> RemapAreaColors(RemapArea area) {
  const auto index = AreaByte(area);
  if (index < kGroupColors.size()) return {kGroupColors.data() + index, 1};
  for (std::size_t i = 0; i < kBlendAreas.size(); ++i) {
    if (area == kBlendAreas[i]) return kBlendColors[i];
  }
  switch (area) {
    case RemapArea::NoGroup: return kWhite;
    case RemapArea::Fixed: return {};
    default: return kBlack;  // outline, transparent
  }
}

RemapAreas ComputeRemapAreas(const TQuarnINIv2& tables, const Bitmap& portrait, bool remappable) {
  RemapAreas areas;
  // The picture needs its full size before a helper runs, since they write straight into its rows.
  areas.picture = Bitmap(portrait.Width(), portrait.Height(), PixelFormat::Bpp24);
  switch (portrait.Format()) {
    case PixelFormat::Bpp8: IndexedAreas(tables, portrait, areas); break;
    // Only this format heeds remappable; an 8-bit portrait is sorted by the tables either way.
    case PixelFormat::Bpp32: FrameAreas(portrait, remappable, areas); break;
    default: FixedAreas(portrait, areas); break;
  }
  return areas;
}

RemapAreas ComputeRemapAreas(const TQuarnINIv2& tables, const Bitmap& portrait) {
  return ComputeRemapAreas(tables, portrait, portrait.Remappable());
}

std::vector<RemapArea> LegendAreas(const RemapAreas& areas) {
  std::vector<RemapArea> listed;
  for (std::size_t i = 0; i < kRemapAreaCount; ++i) {
    const auto area = static_cast<RemapArea>(i);
    // Areas come out in enum order, without those that have no pixels. Transparent is left out
    // even when it has some, so the listed counts can add up to less than the picture.
    if (area != RemapArea::Transparent && areas.counts[i] > 0) listed.push_back(area);
  }
  return listed;
}

// One line per listed area, token then count: 120 fur and 30 outline pixels give "Fur 120" and
// "outline 30", each ended by a newline. With no area listed the text is empty.
std::string LegendText(const RemapAreas& areas) {
  std::string text;
  for (RemapArea area : LegendAreas(areas)) {
    text += RemapAreaToken(area);
    text += ' ';
    text += std::to_string(areas.Count(area));
    text += '\n';
  }
  return text;
}

}  // namespace dyeloom
