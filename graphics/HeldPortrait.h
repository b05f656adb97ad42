#pragma once
// A portrait file read once and kept in memory. Every frame is decoded from
// the bytes kept, so a file saved again, moved or deleted afterwards changes
// nothing until it is read again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/Bitmap.h"
#include "graphics/PortraitRules.h"

namespace dyeloom {

class HeldPortrait {
 public:
  // Decodes frame `frame` (from 1) as a checked portrait, or throws Error
  // with the refusal's message: the reader's error, or the portrait rules'
  // text. The animation's frames are decoded through one of these.
  using FrameLoader = std::function<std::unique_ptr<Bitmap>(int frame)>;

  // Reads the whole file (ReadPortraitFile); throws its errors.
  static HeldPortrait Read(const std::string& fileName);
  HeldPortrait(std::string fileName, std::string bytes);

  // The name the bytes were read from, in the system's form.
  const std::string& FileName() const { return fileName_; }
  std::string_view Bytes() const { return *bytes_; }

  // Frame `frame` (from 1), with LoadPortraitFile's rules and messages.
  PortraitLoad Load(int frame = 1) const;
  // The loader of frames from these bytes. It shares them, so it stays
  // valid when this object is gone or replaced.
  FrameLoader Frames() const;

 private:
  std::string fileName_;
  std::shared_ptr<const std::string> bytes_;
};

}  // namespace dyeloom
