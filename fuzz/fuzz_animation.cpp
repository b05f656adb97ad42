// A FOX5 portrait's own animation from bytes, as dyeloom-cli timeline and
// animate play it: the program is read from the file, one pass is played,
// and every frame on screen is decoded. Expected errors (the reader's, a
// frame that cannot be shown) are swallowed; a pass that breaks its own
// rules (entries that do not follow one another, a frame outside the shape,
// more time than the limit) aborts, which the fuzzer reports, as does
// anything else.
//
// A whole FOX5 file (ending in its signature) is played as it is. Any other
// input is a portrait to write first, so that the steps the fuzzer changes
// reach the player through the reader rather than through the compression:
// 1 byte of frame count (1 to 8), 1 of flaws (bit 6: frame 3 damaged, bit 7:
// the last frame wider than 95 x 95), then steps of 6 bytes as a `K` tag
// holds them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/AnimationProgram.h"
#include "graphics/HeldPortrait.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitPass.h"
#include "tests/support/Fox5Writer.h"

// As for the picture readers: a smaller quarantine keeps the memory limit
// about the program's own memory.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

namespace {

using namespace dyeloom::animation;

// A short pass: the steps are what is fuzzed, not how long they play.
constexpr std::int64_t kLimitMs = 20'000;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The portrait the bytes describe (see above), as a FOX5 file.
std::string PortraitOf(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return {};
  const int frames = 1 + data[0] % 8;
  const unsigned flaws = data[1];
  std::vector<dyeloom::test::Fox5Image> images;
  for (int i = 0; i < frames; ++i) {
    // Frames of one colour each, so that writing them costs little.
    const bool wider = (flaws & 0x80U) != 0 && i == frames - 1 && i > 0;
    dyeloom::test::Fox5Image image = dyeloom::test::MakeFox5Image8(wider ? 96 : 95, 95, 0);
    image.pixels.assign(image.pixels.size(), static_cast<char>(1 + i));
    if ((flaws & 0x40U) != 0 && i == 2) image.block = std::string("damaged");
    images.push_back(std::move(image));
  }
  dyeloom::AnimationProgram steps;
  for (std::size_t at = 2; at + 6 <= size; at += 6) {
    steps.push_back({Be16(data + at), static_cast<std::int16_t>(Be16(data + at + 2)),
                     static_cast<std::int16_t>(Be16(data + at + 4))});
  }
  return dyeloom::test::Fox5WithProgram(steps, std::move(images));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The game's formats are known for the whole run, as in the program.
  static const dyeloom::FoxGraphicRegistration foxFormats;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!dyeloom::IsFox5(bytes)) bytes = PortraitOf(data, size);
  if (bytes.empty()) return 0;
  const dyeloom::HeldPortrait held("fuzz.fox", std::move(bytes));
  try {
    PortraitPass pass = PlayPortraitPass(held, kLimitMs);
    const Timeline& timeline = pass.timeline;
    const int frameCount = pass.portrait.frames.FrameCount();
    Check(!timeline.entries.empty() && timeline.entries.size() <= kMaxEntries);
    std::int64_t at = 0;
    for (const Entry& entry : timeline.entries) {
      Check(entry.start == at && entry.duration >= 0);
      for (const int frame : entry.state.layers) {
        Check(frame == kNoFrame || (frame >= 0 && frame < frameCount));
      }
      at += entry.duration;
    }
    Check(timeline.endTime == at && timeline.endTime <= kLimitMs);
    try {
      pass.portrait.frames.CheckFramesOnScreen(timeline);
      // Every state's layers, as the sheet of each picture draws them.
      for (const Entry& entry : timeline.entries) {
        for (const dyeloom::Bitmap* layer : pass.portrait.frames.Layers(entry.state)) {
          Check(layer == nullptr || (layer->Width() > 0 && layer->Height() > 0));
        }
      }
    } catch (const FrameRefusal& refusal) {
      Check(refusal.Frame() >= 1 && refusal.Frame() <= frameCount);
    }
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
