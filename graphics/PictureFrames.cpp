/*
 * Builds the frame refusal text; only a count of 1 takes the singular.
 */
#include "graphics/PictureFrames.h"

namespace dyeloom {

std::string NoSuchFrameMessage(int frame, int count) {
  return "There is no frame " + std::to_string(frame) + ": the portrait has " +
         std::to_string(count) + (count == 1 ? " frame" : " frames");
}

}  // namespace dyeloom
