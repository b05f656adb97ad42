// Reading an animated FOX5 portrait: 50 frames of 95 x 95 32-bit pixels, of
// which only the chosen one is read and decoded.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/Fox5Graphic.h"
#include "tests/support/Fox5Writer.h"

namespace dyeloom {
namespace {

constexpr int kFrames = 50;

// The sample's three pictures, each of the 50 made distinct by a band of
// changed rows, written without end markers as the game writes them.
std::string SampleAnimation() {
  const char* const file = DYELOOM_SOURCE_DIR "/samples/portrait5.fox";
  TFox5Graphic sample;
  sample.LoadFromFile(file);
  const int sampleFrames = sample.FrameCount();
  std::vector<test::Fox5Image> images;
  for (int k = 0; k < kFrames; ++k) {
    sample.LoadFromFile(file, 1 + k % sampleFrames);
    Bitmap frame = sample;
    for (int x = 0; x < frame.Width(); ++x) frame.Row(k)[4 * x + 2] ^= 0x5A;
    images.push_back(test::Fox5ImageFromBitmap(frame));
    images.back().lzma.endMarker = false;
  }
  return test::EncodeFox5(test::MakeFox5Portrait(std::move(images)));
}

// The same with pixels of noise: what incompressible art costs.
std::string NoiseAnimation() {
  std::vector<test::Fox5Image> images;
  std::uint32_t state = 12345;
  for (int k = 0; k < kFrames; ++k) {
    test::Fox5Image image = test::MakeFox5Image32(95, 95, k);
    for (char& byte : image.pixels) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<char>(state >> 24);
    }
    images.push_back(std::move(image));
  }
  return test::EncodeFox5(test::MakeFox5Portrait(std::move(images)));
}

const std::string& File(bool noise) {
  static const std::string sample = SampleAnimation();
  static const std::string random = NoiseAnimation();
  return noise ? random : sample;
}

void BM_LoadFox5Frame1Of50(benchmark::State& state) {
  const std::string& file = File(state.range(0) != 0);
  for (auto _ : state) {
    TFox5Graphic picture;
    picture.LoadFromBytes(file);
    benchmark::DoNotOptimize(picture.Pixels().data());
  }
  TFox5Graphic check;
  check.LoadFromBytes(file);
  if (check.FrameCount() != kFrames || check.Width() != 95) state.SkipWithError("wrong portrait");
}

// Choosing another frame reads the file again and decodes that frame only.
void BM_LoadFox5FrameKOf50(benchmark::State& state) {
  const std::string& file = File(state.range(0) != 0);
  int frame = 1;
  for (auto _ : state) {
    frame = frame % kFrames + 1;
    TFox5Graphic picture;
    picture.LoadFromBytes(file, frame);
    benchmark::DoNotOptimize(picture.Pixels().data());
  }
}

BENCHMARK(BM_LoadFox5Frame1Of50)->ArgName("noise")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFox5FrameKOf50)->ArgName("noise")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dyeloom
