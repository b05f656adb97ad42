#pragma once
// Where a picture stands among the frames of its file. Most picture files
// hold one picture; a FOX5 portrait may be animated, and one of its frames is
// loaded at a time.
#include <memory>
#include <string>

#include "graphics/AnimationProgram.h"

namespace dyeloom {

struct PictureFrames {
  bool framed = false;  // the format has frames (FOX5), even in a file of one
  int frame = 1;        // the frame the picture holds, from 1
  int count = 1;        // how many frames the file's portrait has
  // The portrait's animation program, read with the frame from the file's
  // command block (no other frame is read for it).
  std::shared_ptr<const AnimationProgram> program;  // null: no program
  int portrait = 1;                                 // which of the file's portraits, from 1
  // The frame names no image to draw: every pixel is see-through, and the
  // views draw it as nothing (black alone, nothing on a layer), whatever
  // colour an 8-bit picture's index 0 has.
  bool empty = false;
};

// "There is no frame N: the portrait has M frames" ("1 frame" for one): the
// refusal of a frame outside 1..count.
std::string NoSuchFrameMessage(int frame, int count);

}  // namespace dyeloom
