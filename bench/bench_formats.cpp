// Loading a 95 x 95 portrait in the game's own formats from memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "formats/FoxGraphic.h"

namespace {

constexpr int kSide = 95;

std::string PortraitPixels() {
  std::string pixels(kSide * kSide, '\0');
  // The remainder keeps values within 0 to 250, so each fits one byte; k = 20 gives 260 % 251 = 9.
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<char>(k * 13 % 251);
  return pixels;
}

// Appends the low width bytes of value, lowest first: 9029 (0x2345) in two bytes becomes 45 23.
// Higher bytes are dropped.
void PutLe(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string FshPortrait() {
  std::string out;
  PutLe(out, 1, 2);                  // shape count
  // The length counts the four bytes that follow it as well as the pixels: 9025 + 4 = 9029.
  PutLe(out, kSide * kSide + 4, 2);  // shape length
  out += {static_cast<char>(kSide), static_cast<char>(kSide), 0, 0};
  return out + PortraitPixels();
}

std::string FoxPortrait() {
  std::string out = "FSHX";
  for (std::uint32_t field : {1u, 1u, 0u, 0u, 0u, 0u}) PutLe(out, field, 4);  // file header
  for (std::uint32_t field : {0u, 0u, 1u, 0u}) PutLe(out, field, 2);          // shape header
  for (std::uint32_t field : {1u, 95u, 95u, 0u, 0u, 0u, 0u}) PutLe(out, field, 2);
  // Here the length covers the pixels alone, 9025, and takes four bytes.
  PutLe(out, kSide * kSide, 4);
  return out + PortraitPixels();
}

template <typename Graphic>
void LoadPortrait(benchmark::State& state, const std::string& file) {
  // One untimed load proves the hand-built file is accepted at the right size, so a rejected
  // header cannot pass for a fast load.
  Graphic check;
  check.LoadFromBytes(file);
  if (check.Width() != kSide || check.Height() != kSide) {
    state.SkipWithError("the portrait did not load");
    return;
  }
  // A fresh object per pass, so allocating and freeing its pixels is timed too.
  for (auto _ : state) {
    Graphic picture;
    picture.LoadFromBytes(file);
    benchmark::DoNotOptimize(picture.Pixels().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_LoadFsh95(benchmark::State& state) {
  LoadPortrait<dyeloom::TFSHGraphic>(state, FshPortrait());
}
void BM_LoadFox95(benchmark::State& state) {
  LoadPortrait<dyeloom::TFoxGraphic>(state, FoxPortrait());
}

}  // namespace

BENCHMARK(BM_LoadFsh95)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFox95)->Unit(benchmark::kMicrosecond);
