#include "graphics/PictureRegistry.h"

#include <algorithm>

#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/ImageReaders.h"
#include "graphics/PictureSize.h"
#include "graphics/PortraitChoice.h"

namespace dyeloom {
namespace {

constexpr std::string_view kStandardOwner = "standard";

// Every header of these formats lies well inside this many bytes.
constexpr std::size_t kHeaderProbeBytes = std::size_t{64} << 10;

// A loader that reads the whole file and hands the bytes to a decoder. Under
// a portrait size gate, a larger file's beginning is decoded first: its
// header alone refuses a wrong size without reading the rest.
PictureLoader FromBytes(Bitmap (*decode)(std::string_view)) {
  return [decode](const std::string& fileName, int frame, int portrait) {
    RequireFirstFrame(fileName, frame, portrait);
    if (PortraitSizeGate::Active()) {
      const std::string head = ReadFilePrefix(fileName, kHeaderProbeBytes + 1);
      if (head.size() <= kHeaderProbeBytes) return std::make_unique<Bitmap>(decode(head));
      try {
        decode(std::string_view(head).substr(0, kHeaderProbeBytes));
      } catch (const PictureSizeRefused&) {
        throw;
      } catch (const Error&) {
        // Cut short, as expected: the whole file decides below.
      }
    }
    const std::string data = ReadWholeFile(fileName);
    return std::make_unique<Bitmap>(decode(data));
  };
}

// The same decoder over bytes already in memory, with the same outcome: a
// wrong size in the header comes first, then a file larger than any input
// may be, then the decoder's own verdict.
PictureBytesLoader InMemory(Bitmap (*decode)(std::string_view)) {
  return [decode](const std::string& fileName, std::string_view data, int frame, int portrait) {
    RequireFirstFrame(frame, portrait);
    if (data.size() > kMaxInputFileBytes) {
      if (PortraitSizeGate::Active()) {
        try {
          decode(data.substr(0, kHeaderProbeBytes));
        } catch (const PictureSizeRefused&) {
          throw;
        } catch (const Error&) {
          // Cut short, as expected: the file's size decides below.
        }
      }
      throw Error("File \"" + fileName + "\" is too large");
    }
    return std::make_unique<Bitmap>(decode(data));
  };
}

// JPEG, icon and metafile entries: the file must be readable, but nothing of
// it can serve as an indexed portrait, so no raster picture is produced.
std::unique_ptr<Bitmap> LoadNonRaster(const std::string& fileName, int frame, int portrait) {
  RequireFirstFrame(fileName, frame, portrait);
  ReadFilePrefix(fileName, 1);
  return std::make_unique<Bitmap>();
}

std::unique_ptr<Bitmap> NonRasterInMemory(const std::string&, std::string_view, int frame,
                                          int portrait) {
  RequireFirstFrame(frame, portrait);
  return std::make_unique<Bitmap>();
}

// Whatever the reader, the picture handed out is the frame asked for.
std::unique_ptr<Bitmap> CheckedFrame(std::unique_ptr<Bitmap> picture, int frame, int portrait) {
  if (!picture) picture = std::make_unique<Bitmap>();
  const PictureFrames frames = picture->Frames();
  if (frames.portrait != portrait) {
    throw Error(NoSuchPortraitMessage(portrait, {std::string(kPortraitLabel)}));
  }
  if (frames.frame != frame) throw Error(NoSuchFrameMessage(frame, frames.count));
  return picture;
}

}  // namespace

PictureRegistry& PictureRegistry::Instance() {
  static PictureRegistry registry = [] {
    PictureRegistry r;
    RegisterStandardFormats(r);
    return r;
  }();
  return registry;
}

void PictureRegistry::Register(std::string_view extension, std::string_view description,
                               std::string_view owner, PictureLoader loader,
                               PictureBytesLoader bytesLoader, PortraitLister portraits) {
  entries_.push_back(Entry{ToLowerAscii(extension), std::string(description), std::string(owner),
                           std::move(loader), std::move(bytesLoader), std::move(portraits)});
}

void PictureRegistry::UnregisterOwner(std::string_view owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

const PictureRegistry::Entry* PictureRegistry::Find(std::string_view extension) const {
  if (extension.empty()) return nullptr;
  const std::string wanted = ToLowerAscii(extension);
  // The latest registration of an extension wins.
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                  [&](const Entry& e) { return e.extension == wanted; });
  return found == entries_.rend() ? nullptr : &*found;
}

const PictureRegistry::Entry& PictureRegistry::EntryFor(const std::string& fileName) const {
  const std::string extension = PictureExtension(fileName);
  const Entry* entry = Find(extension);
  if (entry == nullptr) {
    throw GraphicsError("Unknown picture file extension (." + extension + ")");
  }
  return *entry;
}

std::unique_ptr<Bitmap> PictureRegistry::LoadFromFile(const std::string& fileName, int frame,
                                                      int portrait) const {
  return CheckedFrame(EntryFor(fileName).loader(fileName, frame, portrait), frame, portrait);
}

std::unique_ptr<Bitmap> PictureRegistry::LoadFromBytes(const std::string& fileName,
                                                       std::string_view data, int frame,
                                                       int portrait) const {
  const Entry& entry = EntryFor(fileName);
  if (!entry.bytesLoader) {
    throw Error("Pictures of type ." + entry.extension + " cannot be read from memory");
  }
  return CheckedFrame(entry.bytesLoader(fileName, data, frame, portrait), frame, portrait);
}

std::vector<std::string> PictureRegistry::PortraitLabels(const std::string& fileName,
                                                         std::string_view data) const {
  const Entry& entry = EntryFor(fileName);
  if (!entry.portraits) return {std::string(kPortraitLabel)};
  return entry.portraits(data);
}

void RequireFirstFrame(const std::string& fileName, int frame, int portrait) {
  if (frame == 1 && portrait == 1) return;
  ReadFilePrefix(fileName, 1);
  RequireFirstFrame(frame, portrait);
}

void RequireFirstFrame(int frame, int portrait) {
  if (portrait != 1) throw Error(NoSuchPortraitMessage(portrait, {std::string(kPortraitLabel)}));
  if (frame != 1) throw Error(NoSuchFrameMessage(frame, 1));
}

void RegisterStandardFormats(PictureRegistry& registry) {
  const auto add = [&](std::string_view ext, std::string_view description, PictureLoader loader,
                       PictureBytesLoader bytesLoader) {
    registry.Register(ext, description, kStandardOwner, std::move(loader), std::move(bytesLoader));
  };
  for (std::string_view ext : {"bmp", "dib", "rle"}) {
    add(ext, "Bitmaps", FromBytes(&ReadBmp), InMemory(&ReadBmp));
  }
  add("gif", "GIF Image", FromBytes(&ReadGif), InMemory(&ReadGif));
  add("png", "Portable Network Graphics", FromBytes(&ReadPng), InMemory(&ReadPng));
  for (std::string_view ext : {"jpg", "jpeg", "jpe", "jfif"}) {
    add(ext, "JPEG Image File", &LoadNonRaster, &NonRasterInMemory);
  }
  add("ico", "Icons", &LoadNonRaster, &NonRasterInMemory);
  add("wmf", "Metafiles", &LoadNonRaster, &NonRasterInMemory);
  add("emf", "Enhanced Metafiles", &LoadNonRaster, &NonRasterInMemory);
}

}  // namespace dyeloom
