/*
 * Encodes a run of equal-sized pictures as an animated PNG and hands the bytes to a sink chunk by
 * chunk. The constructor sends the signature and headers; each picture given to Add is cut to its
 * changed rectangle, and its rows pass through the filter choice and a zlib stream into IDAT or
 * fdAT chunks. The last picture is kept for comparison, and one counter numbers frame controls and
 * fdAT chunks together. Calls must run in the order constructor, Add in display order, Finish, and
 * the announced frame count must be met exactly.
 */
#include "graphics/ApngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "core/Error.h"

namespace dyeloom {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kBytesPerPixel = 4;  // red, green, blue, alpha
// Fixed, so the bytes never depend on a default that could change.
constexpr int kDeflateLevel = 6;
// A positive value makes zlib write its own header and checksum around the data, which PNG
// requires; a negative one would give a raw stream.
constexpr int kDeflateWindowBits = 15;
constexpr int kDeflateMemLevel = 8;
// Compressed data goes out in chunks of at most this many bytes.
constexpr std::size_t kChunkData = 1 << 16;

// A shown frame stays on the canvas, so the next one is drawn over exactly the picture held in
// previous_.
enum : std::uint8_t { kDisposeNone = 0 };
enum : std::uint8_t { kBlendSource = 0, kBlendOver = 1 };

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutBe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Picks whichever of left, above and upper left lies nearest to a + b - c. Ties go to a, then b,
// and a decoder repeats this choice, so the order of the tests is part of the format. With a = 10,
// b = 20, c = 15 the estimate is 15 and c wins.
std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Filters one row of samples by each of the five PNG filters and keeps the
// one whose bytes, read as signed, sum to the least: the usual choice, made
// the same way for every row of every frame. out gets the filter type byte
// and the filtered row.
void FilterRow(const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& prior,
               std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& trial) {
  const std::size_t n = row.size();
  std::uint64_t best = UINT64_MAX;
  trial.resize(n + 1);
  for (std::uint8_t type = 0; type < 5; ++type) {
    trial[0] = type;
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
      const int b = prior[i];
      const int c = i >= kBytesPerPixel ? prior[i - kBytesPerPixel] : 0;
      int predicted = 0;
      switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: break;
      }
      // The difference wraps modulo 256 and the decoder's addition wraps back. A sample of 5
      // predicted as 10 gives 251, which counts as a cost of 5.
      const auto value = static_cast<std::uint8_t>(row[i] - predicted);
      trial[i + 1] = value;
      cost += value < 128 ? value : 256 - value;
    }
    // The strict comparison keeps the lowest filter type on a tie, so equal input gives equal
    // bytes. After the swap, trial holds out's old buffer, which may have another length, hence
    // the resize.
    if (cost < best) {
      best = cost;
      out.swap(trial);
      trial.resize(n + 1);
    }
  }
}

// Deflates a frame's filtered rows, handing the compressed bytes on in
// pieces of at most kChunkData.
class Deflater {
 public:
  explicit Deflater(std::function<void(std::span<const std::uint8_t>)> emit)
      : emit_(std::move(emit)), buffer_(kChunkData) {
    if (deflateInit2(&stream_, kDeflateLevel, Z_DEFLATED, kDeflateWindowBits, kDeflateMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw GraphicsError("Cannot start compressing: out of memory");
    }
    ResetOutput();
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void Put(const std::vector<std::uint8_t>& bytes) { Run(bytes, Z_NO_FLUSH); }
  void Finish() { Run({}, Z_FINISH); }

 private:
  void ResetOutput() {
    stream_.next_out = buffer_.data();
    stream_.avail_out = static_cast<uInt>(buffer_.size());
  }
  void EmitOutput() {
    const std::size_t filled = buffer_.size() - stream_.avail_out;
    if (filled > 0) emit_({buffer_.data(), filled});
    ResetOutput();
  }
  // Feeds the input until zlib has consumed it or, for Z_FINISH, until the stream has ended.
  // Z_BUF_ERROR is not treated as a failure: it only says that no progress was possible, as when
  // the previous call used up the input and filled the buffer at the same moment.
  void Run(const std::vector<std::uint8_t>& bytes, int flush) {
    // zlib takes a non-const pointer but does not write through it.
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) throw GraphicsError("Cannot compress the picture");
      // A full buffer may mean that more output is waiting inside zlib, so it is emptied and
      // deflate is called again before the end is tested.
      if (stream_.avail_out == 0) {
        EmitOutput();
        continue;
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0) break;
    }
    if (flush == Z_FINISH) EmitOutput();
  }

  std::function<void(std::span<const std::uint8_t>)> emit_;
  z_stream stream_{};
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

// Rounds up: 65,535 ms takes one frame and 65,536 ms takes two. A delay of 0 would round to none,
// so the maximum lifts it to one. The result has to agree with the number of parts DelayParts
// makes in Add, or Finish refuses the animation.
std::uint32_t ApngFramesFor(std::uint32_t delayMs) {
  return std::max<std::uint32_t>(1, (delayMs + kApngMaxDelayMs - 1) / kApngMaxDelayMs);
}

Rect ChangedBox(const Surface32& before, const Surface32& after) {
  // The box starts inside out, so the first differing pixel sets every edge; if none differs,
  // right stays 0 and the empty rectangle is returned. Right and bottom are exclusive.
  Rect box{after.Width(), after.Height(), 0, 0};
  for (int y = 0; y < after.Height(); ++y) {
    const std::uint32_t* a = before.Row(y);
    const std::uint32_t* b = after.Row(y);
    for (int x = 0; x < after.Width(); ++x) {
      if (((a[x] ^ b[x]) & 0x00FFFFFFu) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x + 1);
      box.top = std::min(box.top, y);
      box.bottom = y + 1;
    }
  }
  if (box.right <= box.left) return {};
  return box;
}

Rect RedrawnBox(const Surface32& before, const Surface32& after) {
  const Rect box = ChangedBox(before, after);
  return box.Width() > 0 ? box : Rect{0, 0, 1, 1};
}

// With most = 65,535, a delay of 150,000 becomes 65,535, 65,535 and 18,930. The value of most must
// be above 0, since the loop ends only by taking something off the rest.
std::vector<std::uint32_t> DelayParts(std::uint32_t delay, std::uint32_t most) {
  std::vector<std::uint32_t> parts{std::min(delay, most)};
  for (std::uint32_t left = delay - parts.front(); left > 0;) {
    parts.push_back(std::min(left, most));
    left -= parts.back();
  }
  return parts;
}

ApngWriter::ApngWriter(ByteSink sink, int width, int height, std::uint32_t frameCount,
                       std::uint32_t plays)
    : sink_(std::move(sink)), width_(width), height_(height), frameCount_(frameCount) {
  if (width <= 0 || height <= 0 || frameCount == 0) {
    throw GraphicsError("Invalid animation size " + std::to_string(width) + " x " +
                        std::to_string(height) + ", " + std::to_string(frameCount) + " frames");
  }
  // The sink is called from here on, before any picture exists, so the frame count in acTL cannot
  // be corrected later.
  sink_(kSignature);
  std::vector<std::uint8_t> header;
  PutBe32(header, static_cast<std::uint32_t>(width));
  PutBe32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
  WriteChunk("IHDR", header);
  std::vector<std::uint8_t> control;
  PutBe32(control, frameCount);
  PutBe32(control, plays);
  WriteChunk("acTL", control);
}

void ApngWriter::WriteChunk(const char type[4], std::span<const std::uint8_t> data) {
  chunk_.clear();
  PutBe32(chunk_, static_cast<std::uint32_t>(data.size()));
  chunk_.insert(chunk_.end(), type, type + 4);
  chunk_.insert(chunk_.end(), data.begin(), data.end());
  uLong crc = crc32(0, nullptr, 0);
  // The checksum covers the type and the data but not the length, hence the offset of 4.
  crc = crc32(crc, chunk_.data() + 4, static_cast<uInt>(chunk_.size() - 4));
  PutBe32(chunk_, static_cast<std::uint32_t>(crc));
  sink_(chunk_);
}

void ApngWriter::Add(const Surface32& picture, std::uint32_t delayMs) {
  if (picture.Width() != width_ || picture.Height() != height_) {
    throw GraphicsError("Animation picture of size " + std::to_string(picture.Width()) + " x " +
                        std::to_string(picture.Height()) + " in an animation of " +
                        std::to_string(width_) + " x " + std::to_string(height_));
  }
  const bool first = framesWritten_ == 0;
  // The first frame is the whole picture; each later one what changed.
  const Rect box = first ? Rect{0, 0, width_, height_} : RedrawnBox(previous_, picture);
  const std::vector<std::uint32_t> parts = DelayParts(delayMs, kApngMaxDelayMs);
  WriteFrame(picture, box, parts.front());
  // Stored only after WriteFrame, which compares the picture with the one before it. The repeats
  // below then compare the picture with itself and write one transparent pixel.
  previous_ = picture;
  // The rest of a long delay: the same picture again, nothing changed.
  for (std::size_t i = 1; i < parts.size(); ++i) WriteFrame(picture, {0, 0, 1, 1}, parts[i]);
}

void ApngWriter::WriteFrame(const Surface32& picture, const Rect& box, std::uint32_t delayMs) {
  // Tested before any chunk of the frame goes out, so an excess frame writes nothing.
  if (framesWritten_ == frameCount_) {
    throw GraphicsError("More animation frames than the " + std::to_string(frameCount_) +
                        " announced");
  }
  const bool first = framesWritten_ == 0;
  std::vector<std::uint8_t> control;
  PutBe32(control, sequence_++);
  PutBe32(control, static_cast<std::uint32_t>(box.Width()));
  PutBe32(control, static_cast<std::uint32_t>(box.Height()));
  PutBe32(control, static_cast<std::uint32_t>(box.left));
  PutBe32(control, static_cast<std::uint32_t>(box.top));
  PutBe16(control, delayMs);
  // The delay is a fraction of a second; a denominator of 1000 lets the numerator be milliseconds.
  // DelayParts has kept that numerator within 16 bits.
  PutBe16(control, 1000);
  control.push_back(kDisposeNone);
  control.push_back(first ? kBlendSource : kBlendOver);
  WriteChunk("fcTL", control);

  // The first frame's data is the default image (IDAT); later frames' data
  // is numbered in the same sequence as the controls (fdAT).
  std::vector<std::uint8_t> data;
  // Each piece takes its sequence number when it is sent, after this frame's fcTL took its own, so
  // the numbers rise in file order.
  Deflater deflater([&](std::span<const std::uint8_t> compressed) {
    if (first) {
      WriteChunk("IDAT", compressed);
      return;
    }
    data.clear();
    PutBe32(data, sequence_++);
    data.insert(data.end(), compressed.begin(), compressed.end());
    WriteChunk("fdAT", data);
  });
  const std::size_t rowBytes = static_cast<std::size_t>(box.Width()) * kBytesPerPixel;
  // PNG treats the row above the first as zeros. Every frame is an image of its own, so prior
  // starts afresh here.
  std::vector<std::uint8_t> row(rowBytes), prior(rowBytes, 0), filtered, trial;
  for (int y = box.top; y < box.bottom; ++y) {
    const std::uint32_t* now = picture.Row(y);
    const std::uint32_t* before = first ? nullptr : previous_.Row(y);
    for (int x = box.left; x < box.right; ++x) {
      std::uint8_t* p = row.data() + static_cast<std::size_t>(x - box.left) * kBytesPerPixel;
      const std::uint32_t c = now[x];
      // A pixel that stays as it was is left transparent, so the one below shows.
      if (before != nullptr && ((before[x] ^ c) & 0x00FFFFFFu) == 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
      p[3] = 255;
    }
    FilterRow(row, prior, filtered, trial);
    deflater.Put(filtered);
    // The unfiltered row becomes the one above for the next pass. The old bytes now in row do no
    // harm, as the loop over x sets all four bytes of every pixel.
    prior.swap(row);
  }
  deflater.Finish();
  ++framesWritten_;
}

void ApngWriter::Finish() {
  if (framesWritten_ != frameCount_) {
    throw GraphicsError("Animation of " + std::to_string(framesWritten_) + " frames, " +
                        std::to_string(frameCount_) + " announced");
  }
  WriteChunk("IEND", {});
}

}  // namespace dyeloom
