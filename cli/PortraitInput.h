#pragma once
// Loading a portrait for a command, refused exactly as the window refuses it.
#include <memory>
#include <string>

#include "graphics/Bitmap.h"

namespace dyeloom::cli {

// Loads frame `frame` of the file, counted from 1 (a picture that is not a
// FOX5 file has only frame 1), as Load Port and Options > Frame do: no other
// frame is read. Throws the reader's error for a file it cannot read or a
// frame it lacks or cannot show, then Error with the window's message when
// the frame is the wrong size (tested first) or depth. The picture keeps
// what the reader says of it, such as whether a 32-bit frame is remappable.
std::unique_ptr<Bitmap> LoadPortrait(const std::string& fileName, int frame = 1);

}  // namespace dyeloom::cli
