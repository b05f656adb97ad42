#pragma once
// A portrait's own animation, ready to play: its program and its frames,
// read from the portrait's bytes held in memory.
#include <memory>
#include <string>

#include "graphics/AnimationProgram.h"
#include "preview/animation/Frames.h"

namespace dyeloom::animation {

struct PortraitAnimation {
  std::shared_ptr<const AnimationProgram> program;  // null: a still portrait
  PortraitFrames frames;

  // The program's steps; none for a still portrait.
  const AnimationProgram& Steps() const;
};

// A FOX5 file's bytes: the command block is parsed once, here, and each frame
// is decoded from the bytes when it is first needed, its image once while it
// is kept (frames that show the same stored image share it). Throws the
// reader's error when the file or its command block cannot be read.
// Portrait `portrait` (from 1) is the one played; another the file lacks is
// refused with "There is no portrait N: the file has LABELS".
PortraitAnimation Fox5Animation(std::string bytes, int portrait = 1);

// Any portrait file. A FOX5 file is read into memory once and played as
// above; a file of any other format is a still portrait whose one frame is
// read, when needed, as Load Port reads it. Throws the reader's error.
PortraitAnimation LoadPortraitAnimation(const std::string& fileName, int portrait = 1);

}  // namespace dyeloom::animation
