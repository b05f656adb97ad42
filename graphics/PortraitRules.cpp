/*
 * Loads a portrait and judges whether it can be used, keeping the two steps apart. Loading reports
 * a wrong size or depth as a text in PortraitLoad, so a caller can still show the measurements,
 * and UsablePortrait turns that text into an exception. The overloads taking a file name read the
 * bytes first and then share LoadPortraitBytes.
 */
#include "graphics/PortraitRules.h"

#include <utility>

#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PictureSize.h"
#include "graphics/PortraitChoice.h"

namespace dyeloom {

std::string_view PortraitRefusal(const Bitmap& picture) {
  // Both limits are allowed: sides of 89 and 101 pass, 88 and 102 are refused.
  const auto outside = [](int side) { return side < kMinPortraitSide || side > kMaxPortraitSide; };
  if (outside(picture.Width()) || outside(picture.Height())) return kWrongSizeMessage;
  // A frame the game draws in true colour is a portrait as it is; any other
  // picture must be 8-bit indexed.
  const bool trueColourFrame =
      picture.Format() == PixelFormat::Bpp32 && picture.TrueColourPortrait();
  if (picture.Format() != PixelFormat::Bpp8 && !trueColourFrame) return kWrongDepthMessage;
  return {};
}

PortraitLoad LoadPortraitFile(const std::string& fileName, int frame, int portrait) {
  return LoadPortraitBytes(fileName, ReadPortraitFile(fileName), frame, portrait);
}

std::string ReadPortraitFile(const std::string& fileName) {
  // The result is dropped; the call stands before the read so that an unknown extension throws
  // before the file is opened.
  PictureRegistry::Instance().EntryFor(fileName);
  return ReadWholeFile(fileName, kMaxPortraitFileBytes);
}

PortraitLoad LoadPortraitBytes(const std::string& fileName, std::string_view bytes, int frame,
                               int portrait) {
  PortraitLoad load;
  try {
    // The load takes no limits as arguments, so the gate must be built before it and stay alive
    // until it returns.
    const PortraitSizeGate gate(kMinPortraitSide, kMaxPortraitSide);
    load.picture = PictureRegistry::Instance().LoadFromBytes(fileName, bytes, frame, portrait);
  } catch (const PictureSizeRefused& refused) {
    load.picture = std::make_unique<Bitmap>();
    // The measurements come from the exception, because the empty bitmap put in place of the
    // picture cannot supply them.
    load.width = refused.width;
    load.height = refused.height;
    load.bitsPerPixel = refused.bitsPerPixel;
    load.refusal = kWrongSizeMessage;
    return load;
  }
  // Keeps the pointer non-null for the calls below and for the caller.
  if (!load.picture) load.picture = std::make_unique<Bitmap>();
  load.width = load.picture->Width();
  load.height = load.picture->Height();
  load.bitsPerPixel = load.picture->BitsPerPixel();
  load.refusal = PortraitRefusal(*load.picture);
  return load;
}

std::unique_ptr<Bitmap> UsablePortrait(PortraitLoad load) {
  if (!load.refusal.empty()) throw Error(std::string(load.refusal));
  return std::move(load.picture);
}

std::unique_ptr<Bitmap> LoadUsablePortrait(const std::string& fileName, int frame, int portrait) {
  // A size outside the portrait range is refused from the file's header,
  // before any pixel is decoded.
  return UsablePortrait(LoadPortraitFile(fileName, frame, portrait));
}

std::unique_ptr<Bitmap> LoadUsablePortrait(const std::string& fileName, int frame,
                                           std::string_view portrait) {
  // One read serves both the choice and the decoding, so the number is applied to the very bytes
  // whose labels it was found in.
  const std::string bytes = ReadPortraitFile(fileName);
  return UsablePortrait(
      LoadPortraitBytes(fileName, bytes, frame, ChoosePortrait(fileName, bytes, portrait)));
}

std::vector<std::string> PortraitLabelsOf(const std::string& fileName, std::string_view bytes) {
  return PictureRegistry::Instance().PortraitLabels(fileName, bytes);
}

int ChoosePortrait(const std::string& fileName, std::string_view bytes, std::string_view choice) {
  return FindPortrait(PortraitLabelsOf(fileName, bytes), choice);
}

}  // namespace dyeloom
