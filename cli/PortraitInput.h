#pragma once
// Loading a portrait for a command, refused exactly as the window refuses it.
#include <string>

#include "graphics/Bitmap.h"

namespace dyeloom::cli {

// Loads the file through the picture registry. Throws the reader's error for
// a file it cannot read, then Error with the window's message when the
// picture is the wrong size (tested first) or not 8 bits per pixel.
Bitmap LoadPortrait(const std::string& fileName);

}  // namespace dyeloom::cli
