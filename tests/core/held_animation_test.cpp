// The held portrait's animation decodes every frame from the bytes read
// once: the file may be saved again or deleted meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/NativeFile.h"
#include "formats/FoxGraphic.h"
#include "graphics/HeldPortrait.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitRules.h"
#include "preview/animation/HeldAnimation.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom::animation {
namespace {

TEST(HeldAnimation, FramesComeFromTheBytesHeldWhateverTheFileBecomes) {
  // Must come before the first load: .fox is not among the standard extensions, and both
  // LoadPortraitFile and HeldPortrait::Read need its reader.
  const FoxGraphicRegistration gameFormats;
  test::TempDir dir;
  const std::string fox = dir.Write(
      "blink.fox", test::EncodeFox5(test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1),
                                                            test::MakeFox5Image32(95, 95, 2),
                                                            test::MakeFox5Image32(95, 95, 3)})));
  const std::string bmp = dir.Write("still.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));
  const struct {
    std::string file;
    int frames;
  } cases[] = {{fox, 3}, {bmp, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The reference pictures are decoded by file name, so this loop has to finish before the file
    // is removed.
    std::vector<std::unique_ptr<Bitmap>> expected;
    for (int frame = 1; frame <= c.frames; ++frame) {
      expected.push_back(LoadPortraitFile(c.file, frame).picture);
    }
    const HeldPortrait held = HeldPortrait::Read(c.file);
    // From here on, anything that opened the file again would fail. The animation is built only
    // after this.
    std::filesystem::remove(platform::PathFromUtf8(c.file));
    PortraitAnimation animation = AnimationOf(held);
    ASSERT_EQ(animation.frames.FrameCount(), c.frames);
    // Backwards, so the last frame is asked for before any earlier one has been decoded. Indices
    // start at 0 while frame numbers start at 1: index 2 is compared with the picture loaded as
    // frame 3.
    for (int index = c.frames - 1; index >= 0; --index) {
      EXPECT_TRUE(test::SamePixels(animation.frames.Frame(index),
                                   *expected[static_cast<std::size_t>(index)]))
          << "frame " << index + 1;
    }
  }
}

TEST(HeldAnimation, AStillPortraitsRefusalIsItsFramesRefusal) {
  test::TempDir dir;
  // Neither reading the 120 pixel wide picture nor building its animation throws; the refusal
  // waits until the frame is asked for.
  const HeldPortrait held =
      HeldPortrait::Read(dir.Write("wide.bmp", WriteBmp(test::MakeIndexedBitmap(120, 95))));
  PortraitAnimation animation = AnimationOf(held);
  EXPECT_EQ(animation.program, nullptr);
  try {
    (void)animation.frames.Frame(0);
    ADD_FAILURE() << "no refusal";
  } catch (const FrameRefusal& refusal) {
    // The refusal carries the frame number counted from 1, although the frame was asked for as
    // index 0.
    EXPECT_EQ(refusal.Frame(), 1);
    EXPECT_EQ(std::string(refusal.what()), kWrongSizeMessage);
  }
}

}  // namespace
}  // namespace dyeloom::animation
