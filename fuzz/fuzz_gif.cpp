// Feeds arbitrary bytes to the GIF reader: it may refuse them, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "graphics/ImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    dyeloom::ReadGif(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
