// Bytes in, FOX reader, expected errors swallowed; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "core/Trace.h"
#include "formats/FoxGraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Refused files write trace lines; keep them off the fuzzer's output.
  static const bool quiet = (dyeloom::SetTraceSink([](std::string_view) {}), true);
  (void)quiet;
  try {
    dyeloom::TFoxGraphic picture;
    picture.LoadFromBytes({reinterpret_cast<const char*>(data), size});
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
