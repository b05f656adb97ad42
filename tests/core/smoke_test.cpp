/*
 * Checks a new 8-bit bitmap's unpadded stride and zeroed last pixel.
 */
#include <gtest/gtest.h>

#include "graphics/Bitmap.h"

TEST(Bitmap, NewBitmapIsZeroFilled) {
  dyeloom::Bitmap b(3, 2, dyeloom::PixelFormat::Bpp8);
  EXPECT_EQ(b.Stride(), 3u);
  EXPECT_EQ(b.Row(1)[2], 0);
}
