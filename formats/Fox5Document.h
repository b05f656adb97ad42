#pragma once
// A FOX5 portrait read once: the footer and the command block are parsed when
// the document opens, and any frame is then decoded on its own from the
// file's bytes, so an animation reads each picture it shows and no other.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/FoxGraphic.h"
#include "graphics/AnimationProgram.h"

namespace dyeloom {

class TFox5Graphic;

namespace fox5 {

class ByteSource;
struct Contents;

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

  // The portrait shape's frame count (at least 1).
  int FrameCount() const;
  // The portrait shape's animation program; null when it has no steps.
  const std::shared_ptr<const AnimationProgram>& Program() const { return program_; }
  // The stored image frame `frame` (from 1) shows; frames that share one
  // show the same picture. 0 for a frame with no image (it cannot be shown).
  std::uint32_t ImageOf(int frame) const;
  // True when frame `frame` (from 1) is marked remappable (sprite purpose
  // bit 0x20); false for a frame the portrait lacks.
  bool RemappableFrame(int frame) const;

  // Checks and decodes frame `frame` (from 1) into `picture`, reading that
  // frame's image alone. Throws Error "There is no frame N: ..." for a frame
  // the portrait lacks, and the reader's errors; on failure the picture is
  // left as it was.
  void LoadFrame(int frame, TFox5Graphic& picture);
  std::unique_ptr<TFox5Graphic> Frame(int frame);

 private:
  explicit Document(std::unique_ptr<ByteSource> source);

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<Contents> contents_;
  std::uint64_t commandStored_ = 0;
  std::uint64_t bodyEnd_ = 0;
  std::shared_ptr<const AnimationProgram> program_;
  TLogPalette palette_;
};

}  // namespace fox5
}  // namespace dyeloom
