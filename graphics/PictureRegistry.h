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

// Reads frame `frame` (from 1) of portrait `portrait` (from 1) of the picture
// in a named file, and no other. Returns the decoded bitmap (a reader may give
// an empty one); throws on any failure, a portrait or frame the file does not
// have included.
using PictureLoader =
    std::function<std::unique_ptr<Bitmap>(const std::string& fileName, int frame, int portrait)>;
// The same from the file's bytes, already in memory; the name is only used in
// messages. Gives what the named loader gives for a file of these bytes.
using PictureBytesLoader = std::function<std::unique_ptr<Bitmap>(
    const std::string& fileName, std::string_view data, int frame, int portrait)>;
// The labels of the portraits in a file's bytes (see graphics/PortraitChoice.h),
// one or more; throws the reader's error when they cannot be read.
using PortraitLister = std::function<std::vector<std::string>(std::string_view data)>;

class PictureRegistry {
 public:
  struct Entry {
    std::string extension;  // lower case, no dot
    std::string description;
    std::string owner;  // who registered it, for UnregisterOwner
    PictureLoader loader;
    PictureBytesLoader bytesLoader;  // empty for a format read by name only
    PortraitLister portraits;        // empty for a format of one portrait
  };

  // The program's registry: the standard formats are registered on first use.
  static PictureRegistry& Instance();

  void Register(std::string_view extension, std::string_view description, std::string_view owner,
                PictureLoader loader, PictureBytesLoader bytesLoader = {},
                PortraitLister portraits = {});
  // Removes every entry registered by owner.
  void UnregisterOwner(std::string_view owner);
  const Entry* Find(std::string_view extension) const;
  const std::vector<Entry>& Entries() const { return entries_; }

  // Reads frame `frame` (from 1) of the file, choosing the reader by the
  // extension of the name's last component (the text after its last ".").
  // Throws GraphicsError "Unknown picture file extension (.%s)" when none is
  // registered, Error "There is no frame N: the portrait has M frames" for a
  // frame the file does not have, and whatever the reader throws.
  std::unique_ptr<Bitmap> LoadFromFile(const std::string& fileName, int frame = 1,
                                       int portrait = 1) const;
  // The same for the bytes of a file of that name, held in memory: the
  // name's extension chooses the reader and nothing is opened. Throws Error
  // "Pictures of type .EXT cannot be read from memory" for a format
  // registered without a bytes loader.
  std::unique_ptr<Bitmap> LoadFromBytes(const std::string& fileName, std::string_view data,
                                        int frame = 1, int portrait = 1) const;
  // The labels of the portraits in the bytes of a file of that name: one,
  // "Portrait", for a format of one portrait.
  std::vector<std::string> PortraitLabels(const std::string& fileName, std::string_view data) const;
  // The entry that reads fileName, by its extension; throws the unknown
  // extension error LoadFromFile throws.
  const Entry& EntryFor(const std::string& fileName) const;

 private:
  std::vector<Entry> entries_;
};

// For the readers of formats of one picture: throws the portrait refusal for
// any portrait but 1, then the frame refusal for any frame but 1, before
// anything is decoded (a file that cannot be opened still says so first).
void RequireFirstFrame(const std::string& fileName, int frame, int portrait);
// The same for a file already in memory.
void RequireFirstFrame(int frame, int portrait);

// Registers BMP/DIB/RLE, GIF, PNG and the non-raster JPEG/icon/metafile entries.
void RegisterStandardFormats(PictureRegistry& registry);

}  // namespace dyeloom
