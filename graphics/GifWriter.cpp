/*
 * Encodes pictures into an animated GIF and passes the bytes to a sink as they are produced. The
 * constructor writes the header and the optional loop block, Add turns each picture into one or
 * more frames, and Finish closes the file. Each picture after the first is compared with a kept
 * copy of the one before, so pictures must come in display order. While frames are written, sink
 * exceptions and giflib errors both surface through Encoder::Check.
 */
#include "graphics/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "graphics/MedianCut.h"

namespace dyeloom {
namespace {

constexpr std::size_t kFullPalette = 256;
// With a transparent index, one entry fewer for colours.
constexpr std::size_t kPaletteWithTransparency = 255;

[[noreturn]] void FailGif(const char* stage, int error) {
  const char* text = GifErrorString(error);
  throw GraphicsError(std::string("Cannot write GIF (") + stage +
                      "): " + (text != nullptr ? text : "unknown error"));
}

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The smallest power of two, at least 2, holding `entries` (a GIF colour
// table's size).
int TableSize(std::size_t entries) {
  // Doubling from 2 gives 2 for 0 or 1 entries, 8 for 5, and 256 for 256.
  int size = 2;
  while (static_cast<std::size_t>(size) < entries) size *= 2;
  return size;
}

// One frame's colours: the palette, and the entry of each distinct colour.
struct FrameColours {
  std::vector<ColourCount> colours;   // ascending
  std::vector<std::uint8_t> entryOf;  // per colour
  std::vector<Rgb> palette;

  // The binary search relies on colours being ascending. The pixel must be one of those the
  // colours were counted from, alpha aside, because a missing colour is not detected.
  std::uint8_t EntryOf(std::uint32_t pixel) const {
    const std::uint32_t rgb = pixel & 0x00FFFFFFu;
    const auto at =
        std::lower_bound(colours.begin(), colours.end(), rgb,
                         [](const ColourCount& c, std::uint32_t value) { return c.rgb < value; });
    return entryOf[static_cast<std::size_t>(at - colours.begin())];
  }
};

FrameColours ChooseColours(const std::vector<std::uint32_t>& pixels, std::size_t maxColours) {
  FrameColours out;
  out.colours = CountColours(pixels);
  out.palette = MedianCutPalette(out.colours, maxColours);
  out.entryOf.resize(out.colours.size());
  if (out.colours.size() <= maxColours) {
    // The palette is the colours themselves, in the same order.
    for (std::size_t i = 0; i < out.colours.size(); ++i) {
      out.entryOf[i] = static_cast<std::uint8_t>(i);
    }
    return out;
  }
  // With too many colours, each distinct one is matched to the palette once, so writing a pixel
  // needs only a lookup.
  const NearestColour nearest(out.palette);
  for (std::size_t i = 0; i < out.colours.size(); ++i) {
    out.entryOf[i] = static_cast<std::uint8_t>(nearest.Nearest(out.colours[i].rgb));
  }
  return out;
}

}  // namespace

// giflib's handle and where its bytes go. giflib is C: an exception from
// the sink is kept here while giflib unwinds by its error return.
struct GifWriter::Encoder {
  ByteSink sink;
  GifFileType* gif = nullptr;
  std::exception_ptr failure;

  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  // Closes a file that was never finished, also when the GifWriter constructor throws after
  // opening. A destructor must not throw, so the result is dropped.
  ~Encoder() {
    int ignored = 0;
    if (gif != nullptr) EGifCloseFile(gif, &ignored);
  }

  void Check(int result, const char* stage) {
    // The sink's exception goes first, since giflib's error is then only its consequence. The
    // exchange clears it, so it is thrown once.
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    if (result == GIF_ERROR) FailGif(stage, gif->Error);
  }
};

namespace {

int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* encoder = static_cast<GifWriter::Encoder*>(gif->UserData);
  // While a failure is held the sink is not called again; returning 0 instead of length tells
  // giflib that the write failed.
  if (encoder->failure) return 0;
  try {
    encoder->sink({bytes, static_cast<std::size_t>(length)});
    return length;
  } catch (...) {
    encoder->failure = std::current_exception();
    return 0;
  }
}

}  // namespace

std::uint32_t GifDelay(std::int64_t startMs, std::int64_t endMs) {
  // Rounding the times rather than the durations keeps errors from adding up: pictures at 0-33,
  // 33-67 and 67-100 ms get 3, 4 and 3, together 10. Negative times count as 0, and an end before
  // its start gives 0.
  const auto rounded = [](std::int64_t ms) { return (std::max<std::int64_t>(ms, 0) + 5) / 10; };
  return static_cast<std::uint32_t>(std::max<std::int64_t>(rounded(endMs) - rounded(startMs), 0));
}

GifWriter::GifWriter(ByteSink sink, int width, int height, bool loop)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height) {
  // GIF stores width and height in 16 bits, hence the limit of 65535.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    throw GraphicsError("Invalid GIF size " + std::to_string(width) + " x " +
                        std::to_string(height));
  }
  encoder_->sink = std::move(sink);
  int error = 0;
  encoder_->gif = EGifOpen(encoder_.get(), WriteGifBytes, &error);
  if (encoder_->gif == nullptr) FailGif("open", error);
  // Must precede the screen descriptor, because giflib writes the version at the head of the file
  // along with it.
  EGifSetGifVersion(encoder_->gif, true);
  // No global colour table: every frame has its own.
  encoder_->Check(EGifPutScreenDesc(encoder_->gif, width, height, 8, 0, nullptr), "screen");
  if (loop) {
    static constexpr char kApplication[] = "NETSCAPE2.0";
    static constexpr std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
    encoder_->Check(EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE), "loop");
    // 11 is the length of the identifier without its terminating zero.
    encoder_->Check(EGifPutExtensionBlock(encoder_->gif, 11, kApplication), "loop");
    encoder_->Check(EGifPutExtensionBlock(encoder_->gif, 3, kLoopForever.data()), "loop");
    encoder_->Check(EGifPutExtensionTrailer(encoder_->gif), "loop");
  }
}

GifWriter::~GifWriter() = default;

void GifWriter::Add(const Surface32& picture, std::uint32_t delay) {
  if (picture.Width() != width_ || picture.Height() != height_) {
    throw GraphicsError("Animation picture of size " + std::to_string(picture.Width()) + " x " +
                        std::to_string(picture.Height()) + " in an animation of " +
                        std::to_string(width_) + " x " + std::to_string(height_));
  }
  const Rect box = first_ ? Rect{0, 0, width_, height_} : RedrawnBox(previous_, picture);
  const std::vector<std::uint32_t> parts = DelayParts(delay, kGifMaxDelay);
  // WriteFrame reads first_ and previous_, so both are updated only after it returns.
  WriteFrame(picture, box, parts.front());
  first_ = false;
  previous_ = picture;
  // By now previous_ equals the picture, so these one-pixel frames find nothing changed and draw a
  // transparent pixel: they only prolong the display.
  for (std::size_t i = 1; i < parts.size(); ++i) WriteFrame(picture, {0, 0, 1, 1}, parts[i]);
}

void GifWriter::WriteFrame(const Surface32& picture, const Rect& box, std::uint32_t delay) {
  // The pixels the frame draws: all of the first, the changed ones after.
  const auto changed = [&](int x, int y) {
    return first_ || ((previous_.Pixel(x, y) ^ picture.Pixel(x, y)) & 0x00FFFFFFu) != 0;
  };
  std::vector<std::uint32_t> drawn;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (changed(x, y)) drawn.push_back(picture.Pixel(x, y));
    }
  }
  const FrameColours colours =
      ChooseColours(drawn, first_ ? kFullPalette : kPaletteWithTransparency);
  // The transparent index follows the colours, so it is never one of them.
  const int transparent = first_ ? NO_TRANSPARENT_COLOR : static_cast<int>(colours.palette.size());

  GraphicsControlBlock control{};
  // The frame stays on screen when the next is drawn, which is what lets transparent pixels show
  // the earlier picture.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent;
  std::array<GifByteType, 4> controlBytes{};
  EGifGCBToExtension(&control, controlBytes.data());
  GifFileType* gif = encoder_->gif;
  encoder_->Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, controlBytes.data()),
                  "frame control");

  // The transparent index needs a slot too: 4 colours and it make 5 entries, so the table has 8.
  // Unused slots stay zero.
  const std::size_t entries = colours.palette.size() + (first_ ? 0 : 1);
  std::vector<GifColorType> table(static_cast<std::size_t>(TableSize(entries)));
  for (std::size_t i = 0; i < colours.palette.size(); ++i) {
    table[i] = {colours.palette[i].r, colours.palette[i].g, colours.palette[i].b};
  }
  const std::unique_ptr<ColorMapObject, MapFree> map(
      GifMakeMapObject(static_cast<int>(table.size()), table.data()));
  if (!map) throw GraphicsError("Cannot write GIF: out of memory");
  encoder_->Check(
      EGifPutImageDesc(gif, box.left, box.top, box.Width(), box.Height(), false, map.get()),
      "image descriptor");
  std::vector<GifPixelType> line(static_cast<std::size_t>(box.Width()));
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      // The same test chose the pixels in drawn, so every pixel looked up here has an entry.
      line[static_cast<std::size_t>(x - box.left)] = changed(x, y)
                                                         ? colours.EntryOf(picture.Pixel(x, y))
                                                         : static_cast<GifPixelType>(transparent);
    }
    encoder_->Check(EGifPutLine(gif, line.data(), box.Width()), "image");
  }
}

void GifWriter::Finish() {
  int error = 0;
  // Taking the handle out first keeps the destructor from closing it a second time. Add must not
  // be called afterwards, as no handle is left.
  GifFileType* gif = std::exchange(encoder_->gif, nullptr);
  const int result = EGifCloseFile(gif, &error);
  // Closing still writes the file's end, so the sink can fail even here.
  if (encoder_->failure) std::rethrow_exception(std::exchange(encoder_->failure, nullptr));
  if (result == GIF_ERROR) FailGif("close", error);
}

}  // namespace dyeloom
