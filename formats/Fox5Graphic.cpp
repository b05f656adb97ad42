// FOX5 reading: footer, LZMA blocks, command block, portrait shape and frames.
#include "formats/Fox5Graphic.h"

#include "core/Error.h"

namespace dyeloom {

struct TFox5Graphic::Layout {};

bool IsFox5(std::string_view data) {
  constexpr std::string_view kSignature = "FOX5.1.1";
  return data.size() >= kSignature.size() &&
         data.substr(data.size() - kSignature.size()) == kSignature;
}

TFox5Graphic::TFox5Graphic() { LoadGamePalette(FGamePalette); }
TFox5Graphic::~TFox5Graphic() = default;
TFox5Graphic::TFox5Graphic(const TFox5Graphic& other)
    : Bitmap(other),
      FGamePalette(other.FGamePalette),
      FLayout(other.FLayout ? std::make_unique<Layout>(*other.FLayout) : nullptr),
      FFrame(other.FFrame),
      FRemappable(other.FRemappable) {}
TFox5Graphic& TFox5Graphic::operator=(const TFox5Graphic& other) {
  if (this != &other) *this = TFox5Graphic(other);
  return *this;
}
TFox5Graphic::TFox5Graphic(TFox5Graphic&&) noexcept = default;
TFox5Graphic& TFox5Graphic::operator=(TFox5Graphic&&) noexcept = default;

void TFox5Graphic::LoadFromFile(const std::string&) { throw Error("FOX5 files are not read yet"); }
void TFox5Graphic::LoadFromBytes(std::string_view) { throw Error("FOX5 files are not read yet"); }
int TFox5Graphic::FrameCount() const { return FLayout ? 1 : 0; }
int TFox5Graphic::Frame() const { return FFrame; }
void TFox5Graphic::SelectFrame(int) { throw Error("FOX5 files are not read yet"); }
bool TFox5Graphic::Remappable() const { return FRemappable; }

}  // namespace dyeloom
