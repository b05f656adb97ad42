#pragma once
// A portrait file read once and kept in memory. Every frame is decoded from
// the bytes kept, so a file saved again, moved or deleted afterwards changes
// nothing until it is read again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

  // The labels of the file's portraits, one or more; throws the reader's
  // error when they cannot be read.
  std::vector<std::string> PortraitLabels() const;
  // The portrait (from 1) the frames below come from; 1 at first.
  int Portrait() const { return portrait_; }
  // Chooses another portrait of the bytes held. Nothing is checked here: a
  // portrait the file lacks is refused when a frame of it is loaded.
  void ChoosePortrait(int portrait) { portrait_ = portrait; }

  // Frame `frame` (from 1) of the chosen portrait, with LoadPortraitFile's
  // rules and messages.
  PortraitLoad Load(int frame = 1) const;
  // The loader of the chosen portrait's frames from these bytes. It shares
  // them, so it stays valid when this object is gone or replaced.
  FrameLoader Frames() const;

 private:
  std::string fileName_;
  std::shared_ptr<const std::string> bytes_;
  int portrait_ = 1;
};

}  // namespace dyeloom
