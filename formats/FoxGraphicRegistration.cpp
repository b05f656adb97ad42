// Makes the FOX and FSH readers known to the picture registry.
#include <memory>

#include "formats/FoxGraphic.h"
#include "graphics/PictureRegistry.h"

namespace dyeloom {
namespace {

constexpr std::string_view kFoxOwner = "TFoxGraphic";
constexpr std::string_view kFshOwner = "TFSHGraphic";

template <typename Graphic>
std::unique_ptr<Bitmap> LoadGraphic(const std::string& fileName) {
  auto picture = std::make_unique<Graphic>();
  picture->LoadFromFile(fileName);
  return picture;
}

}  // namespace

void RegisterFoxGraphic(PictureRegistry& registry) {
  registry.Register("fox", "Furcadia FOX File", kFoxOwner, &LoadGraphic<TFoxGraphic>);
  registry.Register("fsh", "Furcadia FSH File", kFshOwner, &LoadGraphic<TFSHGraphic>);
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
