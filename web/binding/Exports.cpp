// The C functions dyeloom-api.mjs calls in the wasm module. JavaScript
// copies its inputs into buffers it allocates with malloc and frees them;
// each call leaves its result in buffers kept here until the next call:
// bytes (dl_bytes), text (dl_text, UTF-8) and numbers (dl_number). A call
// returns 0, or 1 with the error message in dl_text.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "web/binding/WebApi.h"

namespace {

using dyeloom::web::WebApi;

WebApi& Api() {
  static WebApi api;
  return api;
}

struct Results {
  std::vector<std::uint8_t> bytes;
  std::string text;
  std::vector<double> numbers;
};
Results results;
dyeloom::web::SheetChoice choice;

std::string Text(const char* data, std::size_t size) { return {data, size}; }

template <typename Work>
int Run(Work work) {
  results = {};
  try {
    work();
    return 0;
  } catch (const std::exception& error) {
    results = {};
    results.text = WebApi::ErrorMessage(error);
  } catch (...) {
    results = {};
    results.text = "Unexpected error";
  }
  return 1;
}

void PutPixels(dyeloom::web::SheetPixels pixels) {
  results.numbers = {static_cast<double>(pixels.width), static_cast<double>(pixels.height)};
  results.bytes = std::move(pixels.rgba);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* dl_bytes() { return results.bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t dl_bytes_size() { return results.bytes.size(); }
EMSCRIPTEN_KEEPALIVE const char* dl_text() { return results.text.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t dl_text_size() { return results.text.size(); }
EMSCRIPTEN_KEEPALIVE double dl_number(std::size_t index) {
  return index < results.numbers.size() ? results.numbers[index] : 0;
}

// The portrait the calls below read.
EMSCRIPTEN_KEEPALIVE int dl_hold_portrait(const char* name, std::size_t nameSize, const char* bytes,
                                          std::size_t size) {
  return Run([&] { Api().HoldPortrait(Text(name, nameSize), Text(bytes, size)); });
}

// The sheet's choices: set before a call that draws a sheet.
EMSCRIPTEN_KEEPALIVE void dl_set_code(int field, const char* text, std::size_t size) {
  if (field >= 1 && field <= 6)
    choice.codes[static_cast<std::size_t>(field - 1)] = Text(text, size);
}
EMSCRIPTEN_KEEPALIVE void dl_set_sheet(int large, int watermarkMinis, int frame) {
  choice.large = large;
  choice.watermarkMinis = watermarkMinis != 0;
  choice.frame = frame;
}
// --portrait: a number from 1 or a label; set before any call below that
// reads the portrait.
EMSCRIPTEN_KEEPALIVE void dl_set_portrait(const char* text, std::size_t size) {
  choice.portrait = Text(text, size);
}
// A null pointer: the built-in watermark.
EMSCRIPTEN_KEEPALIVE void dl_set_watermark(const char* bytes, std::size_t size) {
  if (bytes == nullptr) {
    choice.watermark.reset();
  } else {
    choice.watermark = Text(bytes, size);
  }
}

// format: 0 JPEG, 1 BMP, 2 PNG.
EMSCRIPTEN_KEEPALIVE int dl_render(int format) {
  return Run(
      [&] { results.bytes = Api().Render(choice, static_cast<dyeloom::SheetFormat>(format)); });
}
EMSCRIPTEN_KEEPALIVE int dl_sheet() {
  return Run([] { PutPixels(Api().Sheet(choice)); });
}
// gif: 0 APNG, 1 GIF.
EMSCRIPTEN_KEEPALIVE int dl_animate(int gif, double limitMs) {
  return Run([&] {
    results.bytes = Api().Animate(choice,
                                  gif != 0 ? dyeloom::animation::AnimationFormat::Gif
                                           : dyeloom::animation::AnimationFormat::Apng,
                                  static_cast<std::int64_t>(limitMs));
  });
}
EMSCRIPTEN_KEEPALIVE int dl_timeline(double limitMs) {
  return Run(
      [&] { results.text = Api().Timeline(static_cast<std::int64_t>(limitMs), choice.portrait); });
}
EMSCRIPTEN_KEEPALIVE int dl_areas(int frame) {
  return Run([&] {
    dyeloom::web::AreasResult areas = Api().Areas(frame, choice.portrait);
    results.bytes = std::move(areas.picture);
    results.text = std::move(areas.legend);
  });
}
// Text: the labels of the held file's portraits, one a line.
EMSCRIPTEN_KEEPALIVE int dl_portraits() {
  return Run([] {
    for (const std::string& label : Api().Portraits()) results.text += label + "\n";
  });
}
// Number: the portrait the window checks first for field 1's code.
EMSCRIPTEN_KEEPALIVE int dl_first_portrait(const char* code, std::size_t size) {
  return Run(
      [&] { results.numbers = {static_cast<double>(Api().FirstPortrait(Text(code, size)))}; });
}
// Numbers: frames, animated (0 or 1); text: why an animation does not play.
EMSCRIPTEN_KEEPALIVE int dl_inspect() {
  return Run([] {
    const dyeloom::web::PortraitFacts facts = Api().Inspect(choice.portrait);
    results.numbers = {static_cast<double>(facts.frames), facts.animated ? 1.0 : 0.0};
    results.text = facts.animationRefusal;
  });
}
// Numbers: end (0 repeat, 1 stop, 2 cut), end time, then start and duration
// of each entry.
EMSCRIPTEN_KEEPALIVE int dl_animation() {
  return Run([] {
    const dyeloom::web::AnimationFacts facts = Api().Animation(choice);
    results.numbers = {static_cast<double>(facts.end), static_cast<double>(facts.endTime)};
    for (const dyeloom::animation::Entry& entry : facts.entries) {
      results.numbers.push_back(static_cast<double>(entry.start));
      results.numbers.push_back(static_cast<double>(entry.duration));
    }
  });
}
EMSCRIPTEN_KEEPALIVE std::size_t dl_numbers_size() { return results.numbers.size(); }
EMSCRIPTEN_KEEPALIVE int dl_state_sheet(std::size_t entry) {
  return Run([&] { PutPixels(Api().StateSheet(entry)); });
}
// format as dl_render's.
EMSCRIPTEN_KEEPALIVE int dl_state_render(std::size_t entry, int format) {
  return Run(
      [&] { results.bytes = Api().RenderState(entry, static_cast<dyeloom::SheetFormat>(format)); });
}
EMSCRIPTEN_KEEPALIVE int dl_decode(const char* code, std::size_t size) {
  return Run([&] { results.text = Api().Decode(Text(code, size)); });
}
// The code's bytes in dl_bytes.
EMSCRIPTEN_KEEPALIVE int dl_random_code() {
  return Run([] {
    const std::string code = Api().RandomCode();
    results.bytes.assign(code.begin(), code.end());
  });
}
EMSCRIPTEN_KEEPALIVE int dl_character_code(const char* name, std::size_t nameSize,
                                           const char* bytes, std::size_t size) {
  return Run([&] {
    const std::string code =
        WebApi::CodeFromCharacterFile(Text(name, nameSize), std::string_view(bytes, size));
    results.bytes.assign(code.begin(), code.end());
  });
}

}  // extern "C"
