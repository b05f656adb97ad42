// The preview at its largest: a 475-wide sheet with all six mini-images, the
// large preview recoloured and the watermark on every view. Composing it should
// take at most about 300 us and its JPEG at most about 3 ms. Saving adds the
// file system: the file is written beside its final name, flushed to disk and
// renamed over it; the flush waits on the disk, so these are timed by the clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchFixtures.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageReaders.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

SheetRequest FullRequest() {
  SheetRequest request;
  request.codes = {"t58K#J;;;;;$%#", "t################", "t$%&'()*+,-",
                   "tO.N/M0L1K2",    "t#$#$#$#$#$",       "t98765432100"};
  request.largeRemap = 1;
  request.watermarkMinis = true;
  return request;
}

struct Fixture {
  TQuarnINIv2 tables;
  Bitmap portrait = bench::EveryIndexPortrait();
  Surface32 watermark = LoadWatermark("");
  Fixture() { tables.LoadFromBytes(resources::AsText(resources::RemapTable())); }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// What one Process costs the user once the program runs: the watermark as
// Process takes it (the built-in one, decoded once per run), then the full
// six-code sheet with the large view recoloured and every view watermarked.
void BM_ProcessFullSheet(benchmark::State& state) {
  Fixture& f = Shared();
  const SheetRequest request = FullRequest();
  BuiltInWatermark();  // the run's first Process decodes it
  for (auto _ : state) {
    const Surface32& watermark = BuiltInWatermark();
    Surface32 sheet = ComposeSheet(f.tables, f.portrait, request, watermark);
    benchmark::DoNotOptimize(sheet.Pixels().data());
  }
}
BENCHMARK(BM_ProcessFullSheet)->Unit(benchmark::kMicrosecond);

// Decoding the built-in watermark, which the first Process of a run pays.
void BM_DecodeBuiltInWatermark(benchmark::State& state) {
  for (auto _ : state) {
    Surface32 mark = Surface32::FromBitmap(ReadPng(resources::AsText(resources::Watermark())));
    benchmark::DoNotOptimize(mark.Pixels().data());
  }
}
BENCHMARK(BM_DecodeBuiltInWatermark)->Unit(benchmark::kMicrosecond);

void BM_EncodeJpegFullSheet(benchmark::State& state) {
  Fixture& f = Shared();
  const Surface32 sheet = ComposeSheet(f.tables, f.portrait, FullRequest(), f.watermark);
  for (auto _ : state) {
    auto bytes = EncodePreviewFile(sheet, "preview.jpg");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodeJpegFullSheet)->Unit(benchmark::kMicrosecond);

void BM_EncodeBmpFullSheet(benchmark::State& state) {
  Fixture& f = Shared();
  const Surface32 sheet = ComposeSheet(f.tables, f.portrait, FullRequest(), f.watermark);
  for (auto _ : state) {
    auto bytes = EncodeBmp32(sheet);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodeBmpFullSheet)->Unit(benchmark::kMicrosecond);

// Save Preview as the user runs it: encode, write beside, flush, rename over
// the previous file of the same name.
void BM_SavePreviewFile(benchmark::State& state, const char* name) {
  Fixture& f = Shared();
  const Surface32 sheet = ComposeSheet(f.tables, f.portrait, FullRequest(), f.watermark);
  const test::TempDir dir;
  const std::string file = dir.File(name);
  for (auto _ : state) SavePreviewFile(sheet, file);
}
BENCHMARK_CAPTURE(BM_SavePreviewFile, Jpeg, "preview.jpg")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SavePreviewFile, Bmp, "preview.bmp")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace dyeloom
