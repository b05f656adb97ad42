// Decoding a colour code and recolouring one portrait, the work Process does
// for every filled colour code field.
#include <benchmark/benchmark.h>

#include "bench/BenchFixtures.h"
#include "graphics/Bitmap.h"
#include "recolor/CodeSources.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace {

using dyeloom::bench::EmbeddedTables;

constexpr const char* kWorkedExample = "t58K#J;;;;;$%#";

void BM_BuildColormap(benchmark::State& state) {
  const auto& tables = EmbeddedTables();
  dyeloom::TColormap map;
  for (auto _ : state) {
    dyeloom::BuildColormap(tables, kWorkedExample, map);
    benchmark::DoNotOptimize(map.data());
  }
  state.counters["entries"] = static_cast<double>(map.size());
}
BENCHMARK(BM_BuildColormap)->Unit(benchmark::kMicrosecond);

void BM_RemapBitmap95(benchmark::State& state) {
  const auto& tables = EmbeddedTables();
  dyeloom::Bitmap portrait(95, 95, dyeloom::PixelFormat::Bpp8);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) portrait.Row(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 5);
  }
  // Recolouring the same bitmap again costs the same: every pixel is
  // looked up whatever its value.
  for (auto _ : state) {
    dyeloom::RemapBitmap(tables, portrait, kWorkedExample);
    benchmark::DoNotOptimize(portrait.Row(0));
  }
}
BENCHMARK(BM_RemapBitmap95)->Unit(benchmark::kMicrosecond);

// A 32-bit frame recoloured by a twelve-colour code: its twelve ramps built,
// then one look-up per pixel. Every pixel is marked remappable, half of them
// for a single colour, half for a blend.
void BM_ShadeFrame95(benchmark::State& state) {
  const auto& tables = EmbeddedTables();
  dyeloom::Bitmap source(95, 95, dyeloom::PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = source.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 3 + y * 5);
      p[1] = static_cast<std::uint8_t>((x + y) % 48);
      p[2] = 0;
      p[3] = 255;
    }
  }
  // The copy is part of the work: a sheet recolours a fresh copy per view.
  for (auto _ : state) {
    dyeloom::Bitmap frame = source;
    dyeloom::RecolourPortrait(tables, frame, "w58K#J;;;;;$%#", true);
    benchmark::DoNotOptimize(frame.Row(0));
  }
}
BENCHMARK(BM_ShadeFrame95)->Unit(benchmark::kMicrosecond);

void BM_BuildShading(benchmark::State& state) {
  for (auto _ : state) {
    const dyeloom::FrameShading shading("w58K#J;;;;;$%#");
    benchmark::DoNotOptimize(&shading);
  }
}
BENCHMARK(BM_BuildShading)->Unit(benchmark::kMicrosecond);

void BM_RandomColorCode(benchmark::State& state) {
  const auto& tables = EmbeddedTables();
  dyeloom::RandomSource random(1);
  for (auto _ : state) benchmark::DoNotOptimize(dyeloom::RandomColorCode(tables, random));
}
BENCHMARK(BM_RandomColorCode)->Unit(benchmark::kMicrosecond);

}  // namespace
