// Draws Dyeloom's built-in watermark, resources/wm.png: 190 x 190, black,
// with an alpha channel that stays between 27 and 169. Soft diagonal bands
// cover the square; a dye drop woven with loom threads sits at the centre.
//
// The output is deterministic. Build and run from the repository root:
//   g++ -std=c++20 -O2 -Wall -Wextra tools/draw_watermark.cpp -lpng -o /tmp/draw_watermark
//   /tmp/draw_watermark resources/wm.png
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 190;
constexpr double kPi = 3.14159265358979323846;

constexpr double kBandLow = 27.0;     // faintest alpha anywhere
constexpr double kBandHigh = 90.0;    // strongest alpha of the bands
constexpr double kBandPeriod = 44.0;  // pixels between bands along a row
constexpr double kOutline = 169.0;    // the emblem's outline, the strongest alpha
constexpr double kThread = 150.0;     // loom threads inside the drop
constexpr double kCloth = 112.0;      // between the threads
constexpr double kGloss = 60.0;       // the highlight on the drop

// The drop: a circle with a point above it, the point joined by tangents.
constexpr double kApexX = 95.0, kApexY = 44.0;
constexpr double kCentreX = 95.0, kCentreY = 110.0;
constexpr double kRadius = 40.0;
constexpr double kOutlineWidth = 3.5;

double Bands(double x, double y) {
  const double wave = 0.5 - 0.5 * std::cos(2.0 * kPi * (x + y) / kBandPeriod);
  // Flatten the troughs a little so the bands read as bands, not ripples.
  return kBandLow + (kBandHigh - kBandLow) * wave * wave * (3.0 - 2.0 * wave);
}

// Signed distance to the drop's edge: negative inside.
double DropDistance(double x, double y) {
  const double circle = std::hypot(x - kCentreX, y - kCentreY) - kRadius;
  const double axisLength = kCentreY - kApexY;
  const double halfAngle = std::asin(kRadius / axisLength);
  const double s = std::sin(halfAngle), c = std::cos(halfAngle);
  const double dx = x - kApexX, dy = y - kApexY;  // the axis points down (+y)
  const double left = dx * c - dy * s;            // beyond the right tangent when > 0
  const double right = -dx * c - dy * s;          // beyond the left tangent when > 0
  const double cap = dy - axisLength * c * c;     // below the tangent points when > 0
  const double cone = std::max({left, right, cap});
  return std::min(circle, cone);
}

// Warp threads run down, weft threads across; they cross over and under.
double Weave(double x, double y) {
  constexpr double kPitch = 10.0;
  const int column = static_cast<int>(std::floor(x / kPitch));
  const int row = static_cast<int>(std::floor(y / kPitch));
  const double fx = x - column * kPitch, fy = y - row * kPitch;
  const bool onWarp = fx >= 3.0 && fx < 7.0;
  const bool onWeft = fy >= 3.0 && fy < 7.0;
  if (onWarp && onWeft) return ((column + row) % 2 == 0) ? kThread : kThread - 18.0;
  if (onWarp || onWeft) return kThread - 10.0;
  return kCloth;
}

bool InGloss(double x, double y) {
  const double gx = (x - 80.0) / 7.0, gy = (y - 96.0) / 12.0;
  return gx * gx + gy * gy <= 1.0;
}

double Sample(double x, double y) {
  const double d = DropDistance(x, y);
  if (d > 0.0) return Bands(x, y);
  if (d > -kOutlineWidth) return kOutline;
  if (InGloss(x, y)) return kGloss;
  return Weave(x, y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  std::vector<png_byte> rgba(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  constexpr int kSub = 4;  // 4 x 4 samples per pixel smooth the edges
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double sum = 0.0;
      for (int j = 0; j < kSub; ++j) {
        for (int i = 0; i < kSub; ++i) {
          sum += Sample(x + (i + 0.5) / kSub, y + (j + 0.5) / kSub);
        }
      }
      const double alpha = std::clamp(std::round(sum / (kSub * kSub)), kBandLow, kOutline);
      rgba[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] = static_cast<png_byte>(alpha);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
