// The remap areas of one portrait, picture and legend together, as Remap
// Areas and dyeloom-cli areas compute them: at most 50 us for 95 x 95.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchFixtures.h"
#include "graphics/Bitmap.h"
#include "preview/RemapAreas.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace {

// Every green value on remap pixels, some plain colours, half-seen and
// see-through pixels: every area occurs.
dyeloom::Bitmap RemapFrame() {
  dyeloom::Bitmap frame(95, 95, dyeloom::PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = frame.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 3 + y * 5);
      p[1] = static_cast<std::uint8_t>(x + y * 95);
      p[2] = static_cast<std::uint8_t>(x % 9 == 0 ? 70 : 0);
      p[3] = static_cast<std::uint8_t>(y % 13 == 0 ? 0 : y % 5 == 0 ? 128 : 255);
    }
  }
  return frame;
}

// The index table of an 8-bit portrait is read from the remap table on
// every call, as each call of the program does.
void BM_RemapAreas95(benchmark::State& state, bool thirtyTwoBits) {
  const auto& tables = dyeloom::bench::EmbeddedTables();
  const dyeloom::Bitmap portrait =
      thirtyTwoBits ? RemapFrame() : dyeloom::bench::EveryIndexPortrait();
  std::size_t legendBytes = 0;
  for (auto _ : state) {
    const dyeloom::RemapAreas areas = dyeloom::ComputeRemapAreas(tables, portrait, thirtyTwoBits);
    const std::string legend = dyeloom::LegendText(areas);
    benchmark::DoNotOptimize(areas.picture.Row(0));
    legendBytes = legend.size();
    benchmark::DoNotOptimize(legendBytes);
  }
  state.counters["legend_bytes"] = static_cast<double>(legendBytes);
}
BENCHMARK_CAPTURE(BM_RemapAreas95, 8bit, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RemapAreas95, 32bit, true)->Unit(benchmark::kMicrosecond);

}  // namespace
