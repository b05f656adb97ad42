// Draws the sample portrait (a cat's head and shoulders in the game palette)
// and writes it as portrait.bmp, .png, .gif, .fsh and .fox into a directory,
// and as portrait5.fox: a FOX5 file of 32-bit remappable frames in which the
// cat blinks (eyes open, half closed, closed, half closed), played by the
// shape's own animation program; and as species.fox: a portrait set, the
// cat for each gender (Male with open eyes, Female blinking as in
// portrait5.fox, Unspecified with closed eyes) and a walk shape among them.
//
// Every recolourable category has a shaded area of its source indices, so a
// colour code visibly changes each part:
//   fur 199-206 head, ears, paws      markings 136-143 muzzle, inner ears, chest
//   hair 128-135 tuft between ears    eyes 50
//   badge 11 pin on the vest          vest 72-79
//   bracers 80-87 wrist cuffs         cape 32-39 over the shoulders
//   boots 16-23 neckerchief           trousers 224-231 waistband
// The background, outlines, nose and whiskers use indices no category maps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "resources/Resources.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"

namespace {

using dyeloom::Bitmap;
using dyeloom::PixelFormat;

constexpr int kSize = 95;

// What each pixel shows, in painting order: later parts cover earlier ones.
enum Part : std::uint8_t {
  kBackground,
  kCape,
  kTrousers,
  kVest,
  kChest,
  kScarf,
  kBadge,
  kPaw,
  kCuff,
  kEar,
  kInnerEar,
  kHead,
  kHair,
  kMuzzle,
  kEye,
  kPupil,
  kNose
};

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
  return nx * nx + ny * ny <= 1.0;
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InTriangle(double px, double py, const double (&t)[6]) {
  const double d1 = Cross(t[0], t[1], t[2], t[3], px, py);
  const double d2 = Cross(t[2], t[3], t[4], t[5], px, py);
  const double d3 = Cross(t[4], t[5], t[0], t[1], px, py);
  const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Ear triangles on the left; the right ones are mirrored.
constexpr double kEarLeft[6] = {19, 30, 24, 3, 43, 17};
constexpr double kInnerEarLeft[6] = {25, 25, 27, 10, 37, 18};

bool Mirrored(double x, double y, const double (&t)[6]) {
  return InTriangle(x, y, t) || InTriangle(kSize - 1 - x, y, t);
}

// How far the eyelids are closed.
enum Lid { kOpen, kHalfClosed, kClosed };
constexpr double kEyeY = 36;

Part PartAt(int ix, int iy, Lid lid) {
  const double x = ix, y = iy;
  const double dx = std::abs(x - 47);
  Part part = kBackground;
  // Shoulders under a cape.
  if (InEllipse(x, y, 47, 100, 50, 38)) part = kCape;
  // Waistband at the bottom, then the vest over the chest with a V opening.
  if (y >= 89 && dx <= 22) part = kTrousers;
  if (y >= 66 && y < 89 && InEllipse(x, y, 47, 92, 25, 30)) {
    part = dx < (86 - y) * 0.55 ? kChest : kVest;
  }
  if (InEllipse(x, y, 37, 79, 3.2, 3.2)) part = kBadge;
  // Forearms coming up from the bottom edge: paws with cuffs below them.
  for (double cx : {17.0, 77.0}) {
    if (InEllipse(x, y, cx, 84, 8, 7)) part = kPaw;
    if (y >= 88 && std::abs(x - cx) <= 8) part = kCuff;
  }
  // Neckerchief.
  if (InEllipse(x, y, 47, 63, 21, 6) && y >= 60) part = kScarf;
  if (Mirrored(x, y, kEarLeft)) part = kEar;
  if (Mirrored(x, y, kInnerEarLeft)) part = kInnerEar;
  // Head with cheek tufts.
  const bool cheek = y > 40 && y < 56 && dx < 30 - (y - 40) * 0.6 && dx > 16;
  if (InEllipse(x, y, 47, 37, 26, 23) || cheek) part = kHead;
  // A spiky tuft of hair on the crown.
  if (dx < 16 && y >= 4 + 6 * std::abs(std::sin(dx * 0.5)) + dx * 0.35 && y < 21 - dx * 0.25) {
    part = kHair;
  }
  if (InEllipse(x, y, 47, 49, 14, 9.5) || InEllipse(x, y, 47, 29, 3, 9)) part = kMuzzle;
  // A lid covers the eye down to its line: fur above, eye below.
  const double lidLine = lid == kOpen ? 0 : lid == kHalfClosed ? kEyeY - 1 : kSize;
  for (double cx : {36.0, 58.0}) {
    if (y < lidLine) continue;
    if (InEllipse(x, y, cx, kEyeY, 6.5, 5)) part = kEye;
    if (InEllipse(x, y, cx, kEyeY, 1.6, 3.8)) part = kPupil;
  }
  if (y >= 43 && y <= 46 && dx <= 3.5 - (y - 43)) part = kNose;
  return part;
}

// Light falls from the upper left: a part grows darker towards its lower
// right and towards its rim. The value is relative; each part's values are
// spread over its eight shades afterwards.
double LightAt(Part part, int ix, int iy) {
  const double x = ix, y = iy;
  auto lit = [&](double cx, double cy, double rx, double ry) {
    const double nx = (x - cx) / rx, ny = (y - cy) / ry;
    return 1.2 * std::sqrt(nx * nx + ny * ny) + (nx + ny);
  };
  switch (part) {
    case kCape: return (x - 47) / 16.0 + 0.8 * std::sin(x * 0.45) + (y - 75) / 20.0;
    case kTrousers: return x;
    case kVest: return lit(47, 84, 25, 22);
    case kChest: return y;
    case kScarf: return (x - 28) / 5.0 + (y - 60) / 3.0;
    case kPaw: return lit(ix < 47 ? 17 : 77, 84, 8, 7);
    case kCuff: return (y - 88) + (ix % 60) / 4.0;
    case kEar:
    case kHead: return lit(47, 37, 26, 23);
    case kInnerEar: return -y;
    case kHair: return y / 2.0 + x / 8.0;
    case kMuzzle: return lit(47, 45, 14, 14);
    default: return 0;
  }
}

std::uint8_t IndexFor(Part part, int shade, int x, int y) {
  switch (part) {
    case kBackground: {
      // A vertical gradient, ordered-dithered between neighbouring levels.
      static constexpr int kBayer[4][4] = {
          {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const int level = y * 5 * 16 / kSize + kBayer[y % 4][x % 4];
      return static_cast<std::uint8_t>(88 + std::min(5, level / 16));
    }
    case kCape: return static_cast<std::uint8_t>(32 + shade);
    case kTrousers: return static_cast<std::uint8_t>(224 + shade);
    case kVest: return static_cast<std::uint8_t>(72 + shade);
    case kChest:
    case kInnerEar:
    case kMuzzle: return static_cast<std::uint8_t>(136 + shade);
    case kScarf: return static_cast<std::uint8_t>(16 + shade);
    case kBadge: return 11;
    case kPaw:
    case kEar:
    case kHead: return static_cast<std::uint8_t>(199 + shade);
    case kCuff: return static_cast<std::uint8_t>(80 + shade);
    case kHair: return static_cast<std::uint8_t>(128 + shade);
    case kEye: return 50;
    case kPupil: return 207;
    case kNose: return 147;
  }
  return 0;
}

// Parts drawn as one mass: no outline between them.
bool SameMass(Part a, Part b) {
  const auto fur = [](Part p) { return p == kHead || p == kEar || p == kMuzzle; };
  if (fur(a) && fur(b)) return true;
  if ((a == kInnerEar && b == kEar) || (a == kEar && b == kInnerEar)) return true;
  if ((a == kChest && b == kScarf) || (a == kScarf && b == kChest)) return false;
  return a == b || a == kPupil || b == kPupil;
}

Bitmap DrawPortrait(Lid lid = kOpen) {
  std::vector<Part> parts(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) parts[y * kSize + x] = PartAt(x, y, lid);
  }
  // Dark outline where a part meets one painted before it.
  std::vector<bool> outline(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Part part = parts[y * kSize + x];
      for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) continue;
        const Part other = parts[ny * kSize + nx];
        if (other < part && !SameMass(part, other)) outline[y * kSize + x] = true;
      }
    }
  }
  // Each part's light values, spread evenly over its eight shades.
  std::vector<double> light(kSize * kSize);
  std::vector<double> lo(kNose + 1, 1e9), hi(kNose + 1, -1e9);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int i = y * kSize + x;
      light[i] = LightAt(parts[i], x, y);
      if (outline[i]) continue;
      lo[parts[i]] = std::min(lo[parts[i]], light[i]);
      hi[parts[i]] = std::max(hi[parts[i]], light[i]);
    }
  }
  const auto shadeAt = [&](int i) {
    const double span = hi[parts[i]] - lo[parts[i]];
    if (span <= 0) return 0;
    return std::clamp(static_cast<int>((light[i] - lo[parts[i]]) / span * 8), 0, 7);
  };
  Bitmap portrait(kSize, kSize, PixelFormat::Bpp8);
  const auto palette = dyeloom::resources::GamePalette();
  for (int i = 0; i < 256; ++i) {
    portrait.Palette().push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
  }
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int i = y * kSize + x;
      portrait.Row(y)[x] = outline[i] ? 207 : IndexFor(parts[i], shadeAt(i), x, y);
    }
  }
  // Whiskers and the mouth, in light grey and the outline colour.
  for (int i = 0; i < 13; ++i) {
    for (int side : {-1, 1}) {
      const int x = 47 + side * (10 + i);
      for (int y : {48 + i / 4, 51 + i / 3}) portrait.Row(y)[x] = 192;
    }
  }
  for (int i = 0; i < 4; ++i) {
    portrait.Row(47 + i / 2)[47] = 207;
    portrait.Row(50)[44 + i] = 207;
    portrait.Row(50)[47 + i] = 207;
  }
  if (lid == kOpen) {
    portrait.Row(35)[34] = portrait.Row(35)[56] = 120;  // a glint in each eye
  } else if (lid == kClosed) {
    // The closed eye: a line where the lids meet.
    for (int cx : {36, 58}) {
      for (int dx = -6; dx <= 6; ++dx) portrait.Row(static_cast<int>(kEyeY))[cx + dx] = 207;
    }
  }
  return portrait;
}

void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The game formats store rows bottom-up without padding.
std::string BottomUpPixels(const Bitmap& b) {
  std::string out;
  for (int y = b.Height() - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(b.Row(y)), static_cast<std::size_t>(b.Width()));
  }
  return out;
}

std::string EncodeFsh(const Bitmap& b) {
  std::string out;
  Put16(out, 1);                                                  // one shape
  Put16(out, 4 + static_cast<unsigned>(b.Width() * b.Height()));  // its record's length
  out.push_back(static_cast<char>(b.Width()));
  out.push_back(static_cast<char>(b.Height()));
  out.push_back(0);
  out.push_back(0);
  return out + BottomUpPixels(b);
}

std::string EncodeFox(const Bitmap& b) {
  std::string out = "FSHX";
  Put32(out, 1);  // version
  Put32(out, 1);  // shapes
  Put32(out, 0);
  Put32(out, 0);  // not encrypted
  Put32(out, 0);
  Put32(out, 0);
  Put16(out, 0);  // shape header: frame count in the third field
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 0);
  Put16(out, 1);  // frame format
  Put16(out, static_cast<unsigned>(b.Width()));
  Put16(out, static_cast<unsigned>(b.Height()));
  for (int i = 0; i < 4; ++i) Put16(out, 0);
  Put32(out, static_cast<unsigned>(b.Width() * b.Height()));
  return out + BottomUpPixels(b);
}

// Where each recolourable index range goes in a 32-bit frame: its slot (the
// green value) and its first index. An eight-shade range keeps its shade as
// the red value, brightest (first index) at 192, 24 apart; eyes and badge sit
// at 128, the middle of their ramp.
struct Slot {
  int green, first, shades;
};
constexpr Slot kSlots[] = {{15, 199, 8}, {4, 136, 8}, {13, 128, 8}, {3, 50, 1},  {1, 11, 1},
                           {6, 72, 8},   {9, 80, 8},  {2, 32, 8},   {14, 16, 8}, {12, 224, 8}};

// The 32-bit remappable form of an 8-bit portrait: recolourable pixels carry
// slot and shade with blue 0; the others keep their colour, blue at least 1
// so that no code changes them.
Bitmap RemappableFrame(const Bitmap& indexed) {
  Bitmap frame(indexed.Width(), indexed.Height(), PixelFormat::Bpp32);
  for (int y = 0; y < indexed.Height(); ++y) {
    for (int x = 0; x < indexed.Width(); ++x) {
      const int index = indexed.Row(y)[x];
      std::uint8_t* out = frame.Row(y) + 4 * x;
      const dyeloom::Rgb colour = indexed.Palette()[static_cast<std::size_t>(index)];
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = static_cast<std::uint8_t>(std::max<int>(colour.b, 1));
      out[3] = 255;
      for (const Slot& slot : kSlots) {
        const int shade = index - slot.first;
        if (shade < 0 || shade >= slot.shades) continue;
        out[0] = static_cast<std::uint8_t>(slot.shades == 1 ? 128 : 192 - 24 * shade);
        out[1] = static_cast<std::uint8_t>(slot.green);
        out[2] = 0;
      }
    }
  }
  return frame;
}

// The three pictures of the blink: open, half closed, closed.
std::vector<dyeloom::test::Fox5Image> BlinkImages() {
  std::vector<dyeloom::test::Fox5Image> images;
  for (const Lid lid : {kOpen, kHalfClosed, kClosed}) {
    dyeloom::test::Fox5Image image =
        dyeloom::test::Fox5ImageFromBitmap(RemappableFrame(DrawPortrait(lid)));
    image.lzma.endMarker = false;  // as the game writes them
    images.push_back(std::move(image));
  }
  return images;
}

// Four frames over three pictures: open, half closed, closed, half closed.
dyeloom::test::Fox5Shape BlinkingShape() {
  dyeloom::test::Fox5Shape shape;
  for (const std::uint16_t image : {1, 2, 3, 2}) {
    shape.frames.push_back({{{std::uint16_t{0x30}, image}}});
  }
  // The blink, forever: eyes open for 3 s, then half closed, closed and half
  // closed for 80 ms each (the automatic delay after each show step).
  shape.program = dyeloom::AnimationProgram{{11, 80, 0}, {29, 0, 0}, {2, 3000, 0},
                                            {29, 1, 0},  {29, 2, 0}, {29, 3, 0}};
  return shape;
}

std::string EncodeBlinkingFox5() {
  dyeloom::test::Fox5File file;
  file.images = BlinkImages();
  file.objects.push_back({{BlinkingShape()}, "Sample cat"});
  return dyeloom::test::EncodeFox5(file);
}

// One portrait for each gender (states 2, 1, 4), in the order the game's
// species files hold them, over the blink's three pictures.
std::string EncodeSpeciesFox5() {
  dyeloom::test::Fox5File file;
  file.images = BlinkImages();
  const auto still = [](std::uint8_t purpose, std::uint8_t state, std::uint16_t image) {
    dyeloom::test::Fox5Shape shape;
    shape.purpose = purpose;
    shape.state = state;
    shape.frames.push_back({{{std::uint16_t{0x30}, image}}});
    return shape;
  };
  dyeloom::test::Fox5Shape female = BlinkingShape();
  female.state = 1;
  file.objects.push_back(
      {{still(4, 2, 1), still(11, 0x12, 2), female, still(4, 4, 3)}, "Sample cats"});
  return dyeloom::test::EncodeFox5(file);
}

void Save(const std::string& file, const std::string& bytes) {
  dyeloom::WriteFileAtomically(file,
                               {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  std::printf("wrote %s (%zu bytes)\n", file.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_portrait OUTPUT_DIRECTORY\n");
    return 2;
  }
  try {
    const std::string dir = argv[1];
    const Bitmap portrait = DrawPortrait();
    Save(dir + "/portrait.bmp", dyeloom::WriteBmp(portrait));
    Save(dir + "/portrait.png", dyeloom::test::EncodePng(portrait));
    Save(dir + "/portrait.gif", dyeloom::test::EncodeGif(portrait));
    Save(dir + "/portrait.fsh", EncodeFsh(portrait));
    Save(dir + "/portrait.fox", EncodeFox(portrait));
    Save(dir + "/portrait5.fox", EncodeBlinkingFox5());
    Save(dir + "/species.fox", EncodeSpeciesFox5());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_portrait: %s\n", e.what());
    return 1;
  }
  return 0;
}
