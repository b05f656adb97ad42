// Decoding the shipped sample portrait (samples/portrait.*) from memory in
// each format, as Load Port does once the file is read: a real portrait's
// pixels, not a pattern. Target: at most 200 microseconds each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/FileIo.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageReaders.h"

namespace dyeloom {
namespace {

// The file is read from the source tree named at build time, so the benchmark needs that tree in
// place when it runs.
std::string Sample(const char* extension) {
  return ReadWholeFile(std::string(DYELOOM_SOURCE_DIR "/samples/portrait.") + extension);
}

// Decode is any callable that turns the file's bytes into a Bitmap. The file is read once, outside
// the timed loop, so the disk does not count.
template <typename Decode>
void DecodeSample(benchmark::State& state, const char* extension, Decode decode) {
  const std::string file = Sample(extension);
  const Bitmap check = decode(file);
  // One trial decode guards the comparison: with another size or pixel format the timings would
  // not describe the same work.
  if (check.Width() != 95 || check.Height() != 95 || check.Format() != PixelFormat::Bpp8) {
    state.SkipWithError("the sample is not a 95 x 95 8-bit portrait");
    return;
  }
  for (auto _ : state) {
    Bitmap picture = decode(file);
    benchmark::DoNotOptimize(picture.Pixels().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// Wraps a load-in-place class as a function returning a Bitmap, giving it the same shape as
// ReadBmp and its siblings; handing over the result is part of the measured time.
template <typename Graphic>
Bitmap DecodeGameFormat(std::string_view file) {
  Graphic picture;
  picture.LoadFromBytes(file);
  return picture;
}

void BM_DecodeSample(benchmark::State& state, const char* extension) {
  // As a string_view, == compares the characters; on the bare pointers it would compare addresses.
  // An extension not listed falls through to TFoxGraphic.
  const std::string_view ext = extension;
  if (ext == "bmp") return DecodeSample(state, extension, ReadBmp);
  if (ext == "png") return DecodeSample(state, extension, ReadPng);
  if (ext == "gif") return DecodeSample(state, extension, ReadGif);
  if (ext == "fsh") return DecodeSample(state, extension, DecodeGameFormat<TFSHGraphic>);
  return DecodeSample(state, extension, DecodeGameFormat<TFoxGraphic>);
}
BENCHMARK_CAPTURE(BM_DecodeSample, bmp, "bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeSample, png, "png")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeSample, gif, "gif")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeSample, fsh, "fsh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeSample, fox, "fox")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dyeloom
