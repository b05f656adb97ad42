// The PNG writer when memory runs out while libpng hands it the compressed
// bytes: the error says so, and the failure is over once it is reported (no
// exception is left half-handled behind libpng's longjmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>

#include "core/Error.h"
#include "graphics/PngWriter.h"
#include "tests/out-of-memory/FailingAllocations.h"

namespace dyeloom {
namespace {

TEST(PngWriterOutOfMemory, FailureToKeepTheBytesIsReportedAndFinished) {
  constexpr int kSize = 256;
  std::string message;
  const int refusedBefore = test::FailingAllocations::Refused();
  {
    // Rows of noise, so the compressed bytes outgrow every buffer: from the
    // second row on, the output can no longer grow.
    std::uint32_t noise = 12345;
    std::unique_ptr<test::FailingAllocations> failing;
    const auto rows = [&](int row, std::uint8_t* samples) {
      if (row == 1) failing = std::make_unique<test::FailingAllocations>(1024);
      for (int i = 0; i < kSize * 3; ++i) {
        noise = noise * 1103515245u + 12345u;
        samples[i] = static_cast<std::uint8_t>(noise >> 24);
      }
    };
    try {
      (void)CompressRowsToPng(rows, kSize, kSize, PngChannels::Rgb);
    } catch (const GraphicsError& e) {
      message = e.what();
    }
  }
  EXPECT_GT(test::FailingAllocations::Refused(), refusedBefore) << "no allocation was refused";
  EXPECT_EQ(message, "Cannot write PNG: Out of system resources");
  // Outside any handler no exception is being handled: the std::bad_alloc
  // the writer caught was finished with, not abandoned by a longjmp.
  EXPECT_EQ(std::current_exception(), nullptr);
}

}  // namespace
}  // namespace dyeloom
