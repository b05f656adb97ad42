// One FOX5 frame as a picture; formats/Fox5Document.cpp reads the file.
#include "formats/Fox5Graphic.h"

#include <cstdio>

#include "core/NativeFile.h"
#include "formats/Fox5Document.h"

namespace dyeloom {
namespace {

constexpr std::string_view kSignature = "FOX5.1.1";

}  // namespace

bool IsFox5(std::string_view data) {
  // The size test comes first because the subtraction below would wrap on shorter data.
  return data.size() >= kSignature.size() &&
         data.substr(data.size() - kSignature.size()) == kSignature;
}

bool FileIsFox5(const std::string& fileName) {
  std::FILE* file = platform::OpenFile(fileName, "rb");
  if (!file) return false;
  char tail[kSignature.size()];
  // The size is cast before it is negated, since sizeof is unsigned. Seeking to before the start
  // fails, so a file under 8 bytes gives false.
  const bool read = std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0 &&
                    std::fread(tail, 1, sizeof tail, file) == sizeof tail;
  std::fclose(file);
  return read && IsFox5(std::string_view(tail, sizeof tail));
}

TFox5Graphic::TFox5Graphic() { LoadGamePalette(FGamePalette); }

std::vector<std::string> Fox5PortraitLabels(std::string_view data) {
  return fox5::Document::OverBytes(data).PortraitLabels();
}

void TFox5Graphic::LoadFromFile(const std::string& fileName, int frame, int portrait) {
  fox5::Document document = fox5::Document::OverFile(fileName);
  // The portrait comes first because frame numbers count within the chosen one. The document ends
  // with this call, but the picture shares ownership of the animation program and so keeps it.
  document.ChoosePortrait(portrait);
  document.LoadFrame(frame, *this);
}

void TFox5Graphic::LoadFromBytes(std::string_view data, int frame, int portrait) {
  // The bytes are only viewed, so they must stay unchanged until this returns; the picture holds
  // its own decoded pixels afterwards.
  fox5::Document document = fox5::Document::OverBytes(data);
  document.ChoosePortrait(portrait);
  document.LoadFrame(frame, *this);
}

}  // namespace dyeloom
