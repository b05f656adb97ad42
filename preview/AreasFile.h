#pragma once
// The remap areas picture as a file: enlarged by a whole factor and encoded
// in the format its name asks for, as dyeloom-cli areas writes it and the
// web page shows it.
#include <cstdint>
#include <vector>

#include "graphics/Surface32.h"
#include "preview/RemapAreas.h"
#include "preview/SheetFormat.h"

namespace dyeloom {

// The areas picture with every pixel a scale x scale block, by the sheet's
// own nearest-neighbour stretch.
Surface32 ScaledAreasPicture(const RemapAreas& areas, int scale);

// BMP and PNG keep the picture's 24 bits; JPEG has a sheet's quality but not
// its trailer, which marks preview sheets alone.
std::vector<std::uint8_t> EncodeAreasFile(const Surface32& picture, SheetFormat format);

}  // namespace dyeloom
