// Makes the FOX and FSH readers known to the picture registry.
#include <memory>
#include <string>
#include <string_view>

#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/PictureRegistry.h"

namespace dyeloom {
namespace {

constexpr std::string_view kFoxOwner = "TFoxGraphic";
constexpr std::string_view kFshOwner = "TFSHGraphic";

// FSH and the older FOX format give one picture: their first frame.
template <typename Graphic>
std::unique_ptr<Bitmap> LoadGraphic(const std::string& fileName, int frame) {
  RequireFirstFrame(fileName, frame);
  auto picture = std::make_unique<Graphic>();
  picture->LoadFromFile(fileName);
  return picture;
}

// A .fox file is either today's FOX5 (told by its last bytes), whose
// portrait may have many frames, or the older format, read exactly as before.
std::unique_ptr<Bitmap> LoadFoxFile(const std::string& fileName, int frame) {
  if (!FileIsFox5(fileName)) return LoadGraphic<TFoxGraphic>(fileName, frame);
  auto picture = std::make_unique<TFox5Graphic>();
  picture->LoadFromFile(fileName, frame);
  return picture;
}

// The same two readers over a file's bytes held in memory.
template <typename Graphic>
std::unique_ptr<Bitmap> GraphicFromBytes(const std::string&, std::string_view data, int frame) {
  RequireFirstFrame(frame);
  auto picture = std::make_unique<Graphic>();
  picture->LoadFromBytes(data);
  return picture;
}

std::unique_ptr<Bitmap> FoxFromBytes(const std::string& fileName, std::string_view data,
                                     int frame) {
  if (!IsFox5(data)) return GraphicFromBytes<TFoxGraphic>(fileName, data, frame);
  auto picture = std::make_unique<TFox5Graphic>();
  picture->LoadFromBytes(data, frame);
  return picture;
}

}  // namespace

void RegisterFoxGraphic(PictureRegistry& registry) {
  registry.Register("fox", "Furcadia FOX File", kFoxOwner, &LoadFoxFile, &FoxFromBytes);
  registry.Register("fsh", "Furcadia FSH File", kFshOwner, &LoadGraphic<TFSHGraphic>,
                    &GraphicFromBytes<TFSHGraphic>);
}

void UnregisterFoxGraphic(PictureRegistry& registry) {
  registry.UnregisterOwner(kFoxOwner);
  registry.UnregisterOwner(kFshOwner);
}

FoxGraphicRegistration::FoxGraphicRegistration()
    : FoxGraphicRegistration(PictureRegistry::Instance()) {}

FoxGraphicRegistration::FoxGraphicRegistration(PictureRegistry& registry) : registry_(registry) {
  RegisterFoxGraphic(registry_);
}

FoxGraphicRegistration::~FoxGraphicRegistration() { UnregisterFoxGraphic(registry_); }

}  // namespace dyeloom
