// Feeds arbitrary bytes to the GIF reader: it may refuse them, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "graphics/ImageReaders.h"

// AddressSanitizer keeps 256 MB of freed memory in quarantine by default,
// which alone reaches the 256 MB memory limit the harness runs under once the
// reader has decoded a few large pictures; a smaller quarantine keeps the
// limit meaningful.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    dyeloom::ReadGif(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
