// Pictures and delays in, an animated PNG and an animated GIF out, through
// the writers dyeloom-cli animate and Save Animation use. Whatever the
// pictures, each writer ends its file, and the file's first image (what a
// viewer without animation shows, read back by the program's own readers)
// has exactly the first picture's colours; anything else aborts, which the
// fuzzer reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ApngWriter.h"
#include "graphics/GifWriter.h"
#include "graphics/ImageReaders.h"
#include "graphics/Surface32.h"

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

namespace {

using namespace dyeloom;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The bytes as a stream that gives zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Next16() { return std::uint32_t{Next()} << 8 | Next(); }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Picture {
  Surface32 surface;
  std::uint32_t delayMs = 0;
};

// The colours as the readers give them back, alpha set opaque.
std::vector<std::uint32_t> Colours(const Surface32& surface) {
  std::vector<std::uint32_t> colours = surface.Pixels();
  for (std::uint32_t& c : colours) c |= 0xFF000000U;
  return colours;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Whether the GIF loops, width, height (1 to 48 each), a palette of up to 32 colours (so that a
  // GIF keeps them exactly), then pictures: a delay, and one palette index
  // per pixel, up to 12 pictures; a few also spend alpha bytes.
  Bytes in(data, size);
  const bool loop = (in.Next() & 1) != 0;
  const int width = 1 + in.Next() % 48, height = 1 + in.Next() % 48;
  std::vector<std::uint32_t> palette(1 + in.Next() % 32);
  for (std::uint32_t& c : palette) {
    const std::uint8_t r = in.Next(), g = in.Next(), b = in.Next();
    c = PackArgb(in.Next(), r, g, b);  // alpha is not read by the writers
  }
  std::vector<Picture> pictures;
  while (pictures.size() < 12 && (pictures.empty() || !in.Done())) {
    Picture picture;
    picture.surface.SetSize(width, height);
    // Up to twice the longest delay a frame holds, so long ones are split.
    picture.delayMs = (in.Next16() << 1 | in.Next() >> 7) % (2 * kApngMaxDelayMs + 2);
    for (std::uint32_t& pixel : picture.surface.Pixels())
      pixel = palette[in.Next() % palette.size()];
    pictures.push_back(std::move(picture));
  }
  const std::vector<std::uint32_t> first = Colours(pictures.front().surface);

  std::string apng;
  const ByteSink toApng = [&apng](std::span<const std::uint8_t> bytes) {
    apng.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  std::uint32_t apngFrames = 0;
  for (const Picture& p : pictures) apngFrames += ApngFramesFor(p.delayMs);
  ApngWriter apngWriter(toApng, width, height, apngFrames, 0);
  for (const Picture& p : pictures) apngWriter.Add(p.surface, p.delayMs);
  apngWriter.Finish();
  Check(Colours(Surface32::FromBitmap(ReadPng(apng))) == first);

  std::string gif;
  const ByteSink toGif = [&gif](std::span<const std::uint8_t> bytes) {
    gif.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  GifWriter gifWriter(toGif, width, height, loop);
  std::int64_t at = 0;
  for (const Picture& p : pictures) {
    gifWriter.Add(p.surface, GifDelay(at, at + p.delayMs));
    at += p.delayMs;
  }
  gifWriter.Finish();
  Check(Colours(Surface32::FromBitmap(ReadGif(gif))) == first);
  return 0;
}
