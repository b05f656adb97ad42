#pragma once
// The picture-format registry: file name extension -> reader. Extensions are
// kept in lower case and compared without regard to case.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/FileExtension.h"

namespace dyeloom {

// Reads frame `frame` (from 1) of the picture in a named file, and no other.
// Returns the decoded bitmap (a reader may give an empty one); throws on any
// failure, a frame the file does not have included.
using PictureLoader =
    std::function<std::unique_ptr<Bitmap>(const std::string& fileName, int frame)>;

class PictureRegistry {
 public:
  struct Entry {
    std::string extension;  // lower case, no dot
    std::string description;
    std::string owner;  // who registered it, for UnregisterOwner
    PictureLoader loader;
  };

  // The program's registry: the standard formats are registered on first use.
  static PictureRegistry& Instance();

  void Register(std::string_view extension, std::string_view description, std::string_view owner,
                PictureLoader loader);
  // Removes every entry registered by owner.
  void UnregisterOwner(std::string_view owner);
  const Entry* Find(std::string_view extension) const;
  const std::vector<Entry>& Entries() const { return entries_; }

  // Reads frame `frame` (from 1) of the file, choosing the reader by the
  // extension of the name's last component (the text after its last ".").
  // Throws GraphicsError "Unknown picture file extension (.%s)" when none is
  // registered, Error "There is no frame N: the portrait has M frames" for a
  // frame the file does not have, and whatever the reader throws.
  std::unique_ptr<Bitmap> LoadFromFile(const std::string& fileName, int frame = 1) const;

 private:
  std::vector<Entry> entries_;
};

// For the readers of formats of one picture: throws the frame refusal for
// any frame but 1, before anything is decoded (a file that cannot be opened
// still says so first).
void RequireFirstFrame(const std::string& fileName, int frame);

// Registers BMP/DIB/RLE, GIF, PNG and the non-raster JPEG/icon/metafile entries.
void RegisterStandardFormats(PictureRegistry& registry);

}  // namespace dyeloom
