/*
 * Turns a timeline into an APNG or GIF byte stream, taking the entries in order. For each entry,
 * Pictures supplies the sheet, the format's writer encodes it into the sink, and Advance reports
 * progress. The writer is created only inside the loop, because its height comes from the first
 * sheet. A cancelled save throws from Advance, so Finish is not reached.
 */
#include "preview/animation/AnimationEncoding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Error.h"
#include "graphics/GifWriter.h"

namespace dyeloom::animation {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool EndsWith(const std::string& text, std::string_view end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The picture of each entry in turn, composed again only when the state
// changes: one sheet held here, one in the writer.
class Pictures {
 public:
  explicit Pictures(const StateSheet& sheetOf) : sheetOf_(sheetOf) {}
  // The reference is to sheet_, so a later call with a different state overwrites what it shows.
  const Surface32& Of(const State& state) {
    if (!shown_ || !(*shown_ == state)) {
      // Composed before shown_ is updated: if sheetOf_ throws, shown_ does not name a state whose
      // sheet was never made.
      sheet_ = sheetOf_(state);
      shown_ = state;
    }
    return sheet_;
  }

 private:
  const StateSheet& sheetOf_;
  std::optional<State> shown_;
  Surface32 sheet_;
};

void Advance(const SaveProgress& progress, std::size_t done, std::size_t total) {
  if (progress && !progress(done, total)) throw SaveCancelled{};
}

std::uint32_t Milliseconds(std::int64_t ms) {
  // Clamped before the cast, so a negative time becomes 0 and a huge one UINT32_MAX instead of
  // wrapping.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, UINT32_MAX));
}

void EncodeApng(const Timeline& timeline, Pictures& pictures, int width, const ByteSink& sink,
                const SaveProgress& progress) {
  std::uint32_t frames = 0;
  // The writer takes the total frame count at the start, so it is summed beforehand from the same
  // millisecond values that Add receives below.
  for (const Entry& entry : timeline.entries) frames += ApngFramesFor(Milliseconds(entry.duration));
  // In APNG a play count of 0 means looping without end.
  const std::uint32_t plays = timeline.end == PassEnd::Stop ? 1 : 0;
  std::optional<ApngWriter> writer;
  std::size_t done = 0;
  for (const Entry& entry : timeline.entries) {
    const Surface32& sheet = pictures.Of(entry.state);
    if (!writer) writer.emplace(sink, width, sheet.Height(), frames, plays);
    writer->Add(sheet, Milliseconds(entry.duration));
    Advance(progress, ++done, timeline.entries.size());
  }
  if (writer) writer->Finish();
}

void EncodeGif(const Timeline& timeline, Pictures& pictures, int width, const ByteSink& sink,
               const SaveProgress& progress) {
  std::optional<GifWriter> writer;
  std::size_t done = 0;
  for (const Entry& entry : timeline.entries) {
    const Surface32& sheet = pictures.Of(entry.state);
    if (!writer) writer.emplace(sink, width, sheet.Height(), timeline.end != PassEnd::Stop);
    // Both ends of the entry are passed, not its length, so rounding can be carried: start 120 and
    // duration 35 give 120 and 155.
    writer->Add(sheet, GifDelay(entry.start, entry.start + entry.duration));
    Advance(progress, ++done, timeline.entries.size());
  }
  if (writer) writer->Finish();
}

}  // namespace

std::optional<AnimationFormat> AnimationFormatOfName(std::string_view fileName) {
  const std::string lower = LowerAscii(fileName);
  if (EndsWith(lower, ".png")) return AnimationFormat::Apng;
  if (EndsWith(lower, ".gif")) return AnimationFormat::Gif;
  return std::nullopt;
}

void EncodeAnimatedSheet(const Timeline& timeline, const StateSheet& sheetOf,
                         AnimationFormat format, const ByteSink& sink,
                         const SaveProgress& progress) {
  if (timeline.entries.empty()) throw Error("The animation has no picture");
  Pictures pictures(sheetOf);
  // Every picture has the first's width: the sheet's width follows the codes alone.
  const int width = pictures.Of(timeline.entries.front().state).Width();
  if (format == AnimationFormat::Apng) {
    EncodeApng(timeline, pictures, width, sink, progress);
  } else {
    EncodeGif(timeline, pictures, width, sink, progress);
  }
}

}  // namespace dyeloom::animation
