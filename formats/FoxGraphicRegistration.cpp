// Makes the FOX and FSH readers known to the picture registry.
#include <memory>
#include <string>
#include <string_view>

#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitChoice.h"

namespace dyeloom {
namespace {

constexpr std::string_view kFoxOwner = "TFoxGraphic";
constexpr std::string_view kFshOwner = "TFSHGraphic";

// FSH and the older FOX format give one picture: their first frame.
template <typename Graphic>
std::unique_ptr<Bitmap> LoadGraphic(const std::string& fileName, int frame, int portrait) {
  RequireFirstFrame(fileName, frame, portrait);
  auto picture = std::make_unique<Graphic>();
  picture->LoadFromFile(fileName);
  return picture;
}

// A .fox file is either today's FOX5 (told by its last bytes), whose
// portrait may have many frames, or the older format, read exactly as before.
std::unique_ptr<Bitmap> LoadFoxFile(const std::string& fileName, int frame, int portrait) {
  if (!FileIsFox5(fileName)) return LoadGraphic<TFoxGraphic>(fileName, frame, portrait);
  auto picture = std::make_unique<TFox5Graphic>();
  picture->LoadFromFile(fileName, frame, portrait);
  return picture;
}

// The same two readers over a file's bytes held in memory.
template <typename Graphic>
std::unique_ptr<Bitmap> GraphicFromBytes(const std::string&, std::string_view data, int frame,
                                         int portrait) {
  RequireFirstFrame(frame, portrait);
  auto picture = std::make_unique<Graphic>();
  picture->LoadFromBytes(data);
  return picture;
}

std::unique_ptr<Bitmap> FoxFromBytes(const std::string& fileName, std::string_view data, int frame,
                                     int portrait) {
  if (!IsFox5(data)) return GraphicFromBytes<TFoxGraphic>(fileName, data, frame, portrait);
  auto picture = std::make_unique<TFox5Graphic>();
  picture->LoadFromBytes(data, frame, portrait);
  return picture;
}

// A FOX5 file may hold a portrait set; the older FOX format one portrait.
std::vector<std::string> FoxPortraits(std::string_view data) {
  if (!IsFox5(data)) return {std::string(kPortraitLabel)};
  return Fox5PortraitLabels(data);
}

}  // namespace

void RegisterFoxGraphic(PictureRegistry& registry) {
  registry.Register("fox", "Furcadia FOX File", kFoxOwner, &LoadFoxFile, &FoxFromBytes,
                    &FoxPortraits);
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
