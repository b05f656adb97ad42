#pragma once
// Loading a portrait for a command, refused exactly as the window refuses it.
#include <memory>
#include <string>

#include "graphics/Bitmap.h"

namespace dyeloom::cli {

// Loads the file through the picture registry and selects its frame `frame`,
// counted from 1 (a picture that is not a FOX5 file has only frame 1).
// Throws the reader's error for a file it cannot read, Error for a frame the
// portrait does not have, then Error with the window's message when the
// picture is the wrong size (tested first) or depth. The picture keeps the
// reader's type, so a FOX5 frame still tells whether it is remappable.
std::unique_ptr<Bitmap> LoadPortrait(const std::string& fileName, int frame = 1);

}  // namespace dyeloom::cli
