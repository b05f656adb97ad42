// Decoding one 95 x 95 portrait from memory, per standard format (the game
// formats are measured beside their readers). Target: at most 200
// microseconds each.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "tests/support/ImageFixtures.h"

namespace {

using dyeloom::Bitmap;

// Built on first use and shared, so every format encodes the same pixels.
const Bitmap& Portrait() {
  static const Bitmap portrait = dyeloom::test::MakeIndexedBitmap(95, 95);
  return portrait;
}

// The reader is a template argument, so each instantiation calls its decoder directly rather than
// through a run-time pointer.
template <Bitmap (*Read)(std::string_view)>
void BM_Read(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    Bitmap b = Read(file);
    benchmark::DoNotOptimize(b.Pixels().data());
  }
  // Counts encoded bytes, not pixels: a format that packs the portrait smaller shows a lower rate
  // for the same decoding time, so compare formats by time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// The file is encoded while the argument is evaluated, before the timed loop starts; the same
// holds for the readers below.
void BM_ReadBmp(benchmark::State& state) {
  BM_Read<dyeloom::ReadBmp>(state, dyeloom::WriteBmp(Portrait()));
}
void BM_ReadPng(benchmark::State& state) {
  BM_Read<dyeloom::ReadPng>(state, dyeloom::test::EncodePng(Portrait()));
}
void BM_ReadPngInterlaced(benchmark::State& state) {
  BM_Read<dyeloom::ReadPng>(state, dyeloom::test::EncodePng(Portrait(), true));
}
void BM_ReadGif(benchmark::State& state) {
  BM_Read<dyeloom::ReadGif>(state, dyeloom::test::EncodeGif(Portrait()));
}

BENCHMARK(BM_ReadBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPngInterlaced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadGif)->Unit(benchmark::kMicrosecond);

}  // namespace
