#pragma once
// A FOX5 file read once: the footer and the command block are parsed when
// the document opens, and any frame of any portrait is then decoded on its
// own from the file's bytes, so an animation reads each picture it shows and
// no other, and choosing a portrait decodes nothing of the others.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FoxGraphic.h"
#include "graphics/AnimationProgram.h"

namespace dyeloom {

class TFox5Graphic;

namespace fox5 {

class ByteSource;
struct Contents;
struct Shape;

class Document {
 public:
  // Over bytes the document keeps.
  static Document OfBytes(std::string bytes);
  // Over bytes the caller keeps unchanged while the document lives.
  static Document OverBytes(std::string_view bytes);
  // Over a file, read piece by piece as needed.
  static Document OverFile(const std::string& fileName);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  // The labels of the file's portraits, one or more, in file order (see
  // graphics/PortraitChoice.h).
  std::vector<std::string> PortraitLabels() const;
  int PortraitCount() const;
  // Makes portrait `portrait` (from 1; portrait 1 when the document opens)
  // the one the frame functions below read. Throws Error "There is no
  // portrait N: the file has LABELS" for a portrait the file lacks, and
  // leaves the choice as it was.
  void ChoosePortrait(int portrait);
  int Portrait() const { return portrait_; }

  // The chosen portrait shape's frame count (at least 1).
  int FrameCount() const;
  // The portrait shape's animation program; null when it has no steps.
  const std::shared_ptr<const AnimationProgram>& Program() const { return program_; }
  // The stored image frame `frame` (from 1) shows; frames that share one
  // show the same picture. 0 for a frame with no image (an empty frame) and
  // a frame the portrait lacks.
  std::uint32_t ImageOf(int frame) const;
  // True when frame `frame` (from 1) is marked remappable (sprite purpose
  // bit 0x20); false for a frame the portrait lacks.
  bool RemappableFrame(int frame) const;

  // Checks and decodes frame `frame` (from 1) into `picture`, reading that
  // frame's image alone. An empty frame gives a transparent picture of the
  // size and bits of the portrait's first frame with an image (read from the
  // image list: nothing is decoded); a portrait with no such frame is
  // damaged. Throws Error "There is no frame N: ..." for a frame the
  // portrait lacks, and the reader's errors; on failure the picture is left
  // as it was.
  void LoadFrame(int frame, TFox5Graphic& picture);
  std::unique_ptr<TFox5Graphic> Frame(int frame);

 private:
  explicit Document(std::unique_ptr<ByteSource> source);
  const Shape& Chosen() const;

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<Contents> contents_;
  std::uint64_t commandStored_ = 0;
  std::uint64_t bodyEnd_ = 0;
  int portrait_ = 1;
  std::shared_ptr<const AnimationProgram> program_;
  TLogPalette palette_;
};

}  // namespace fox5
}  // namespace dyeloom
