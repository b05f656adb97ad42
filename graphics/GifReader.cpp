// GIF reader over giflib, record by record, so that only the first image is
// ever decoded: later frames of an animation are never read or allocated.
//
// The picture is the first image at its own size (the image descriptor's
// width and height), not the logical screen: a portrait is one image, and its
// offset on a larger screen means nothing to the recolouring. Its indices and
// colour table (the image's own, else the global one) are kept as stored.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "graphics/PictureSize.h"

namespace dyeloom {
namespace {

struct GifInput {
  std::string_view data;
  std::size_t position = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  if (length < 0) return 0;
  // A short read makes giflib report a read error, which is what truncated
  // data is.
  const std::size_t count =
      std::min(static_cast<std::size_t>(length), input->data.size() - input->position);
  std::memcpy(out, input->data.data() + input->position, count);
  input->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void FailGif(const char* stage, int errorCode) {
  const char* text = GifErrorString(errorCode);
  throw GraphicsError(std::string("Invalid GIF file (") + stage +
                      "): " + (text != nullptr ? text : "unknown error"));
}

void SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) FailGif("extension", gif->Error);
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) FailGif("extension", gif->Error);
  }
}

// The rows in the order the file stores them. The buffer grows only as rows
// are actually decoded, so a header that claims a large image over a few
// bytes of data fails before much memory is taken.
std::vector<std::uint8_t> ReadRows(GifFileType* gif, int width, int height) {
  std::vector<std::uint8_t> rows;
  const auto rowBytes = static_cast<std::size_t>(width);
  for (int i = 0; i < height; ++i) {
    rows.resize(rows.size() + rowBytes);
    if (DGifGetLine(gif, rows.data() + rows.size() - rowBytes, width) == GIF_ERROR) {
      FailGif("pixels", gif->Error);
    }
  }
  return rows;
}

// The picture row of each stored row. Interlaced rows arrive in four passes:
// every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

}  // namespace

Bitmap ReadGif(std::string_view data) {
  GifInput input{data};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadGifBytes, &error));
  if (!gif) FailGif("header", error);

  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) FailGif("records", gif->Error);
    if (record == TERMINATE_RECORD_TYPE) throw GraphicsError("Invalid GIF file: no image");
    if (record == EXTENSION_RECORD_TYPE) {
      SkipExtension(gif.get());
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) throw GraphicsError("Invalid GIF file: bad record");
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) FailGif("image descriptor", gif->Error);
    break;
  }

  const GifImageDesc& image = gif->Image;
  CheckPictureSize(image.Width, image.Height, 8, "GIF");
  const ColorMapObject* colors = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (colors == nullptr || colors->Colors == nullptr || colors->ColorCount <= 0) {
    throw GraphicsError("Invalid GIF file: no colour table");
  }
  const std::vector<std::uint8_t> rows = ReadRows(gif.get(), image.Width, image.Height);
  Bitmap out(image.Width, image.Height, PixelFormat::Bpp8);
  const int count = std::min(colors->ColorCount, 256);
  out.Palette().resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = colors->Colors[i];
    out.Palette()[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue};
  }
  const std::vector<int> order = RowOrder(image.Height, image.Interlace);
  const auto rowBytes = static_cast<std::size_t>(image.Width);
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::memcpy(out.Row(order[i]), rows.data() + i * rowBytes, rowBytes);
  }
  return out;
}

}  // namespace dyeloom
