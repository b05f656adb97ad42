#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/Fox5Commands.h"
#include "formats/Fox5Document.h"
#include "formats/Fox5Graphic.h"
#include "tests/support/Fox5Writer.h"

namespace dyeloom {
namespace {

using test::Fox5File;
using test::MakeFox5Image32;
using test::MakeFox5Portrait;

// A step with every field away from 0 and both arguments negative, so that
// the byte order and the sign of each field show.
const AnimationProgram kProgram{{29, 1, 0}, {15, -300, 258}, {0x1234, -1, -32768}, {3, 0, 32767}};

Fox5File TwoFrames() {
  return MakeFox5Portrait({MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2)});
}

// The program of the chosen shape, through the document and through a loaded
// frame's PictureFrames; null for none.
std::shared_ptr<const AnimationProgram> ProgramOf(const Fox5File& file) {
  const std::string bytes = test::EncodeFox5(file);
  const fox5::Document document = fox5::Document::OverBytes(bytes);
  TFox5Graphic picture;
  picture.LoadFromBytes(bytes, 2);
  const auto viaFrame = picture.Frames().program;
  EXPECT_EQ(viaFrame == nullptr, document.Program() == nullptr);
  if (viaFrame && document.Program()) {
    EXPECT_EQ(*viaFrame, *document.Program());
  }
  return document.Program();
}

TEST(Fox5Program, TheChosenShapeKeepsItsSteps) {
  struct Case {
    const char* name;
    std::optional<AnimationProgram> program;  // the portrait shape's `K`
    std::optional<AnimationProgram> expected;
  };
  const Case cases[] = {
      {"steps as written", kProgram, kProgram},
      {"the writer's usual still program", AnimationProgram{{11, 100, 0}, {29, 0, 0}},
       AnimationProgram{{11, 100, 0}, {29, 0, 0}}},
      {"no K: no program", std::nullopt, std::nullopt},
      {"a K of no steps: no program", AnimationProgram{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fox5File file = TwoFrames();
    file.objects[0].shapes[0].program = c.program;
    const auto program = ProgramOf(file);
    ASSERT_EQ(program != nullptr, c.expected.has_value());
    if (program) {
      EXPECT_EQ(*program, *c.expected);
    }
  }
}

TEST(Fox5Program, OnlyThePortraitShapesStepsCount) {
  Fox5File file = TwoFrames();
  // A shape that is not the portrait comes first, with a program of its own;
  // a `K` at the file level is skipped.
  test::Fox5Shape other = file.objects[0].shapes[0];
  other.purpose = 11;
  other.program = AnimationProgram{{2, 5, 0}};
  file.objects[0].shapes.insert(file.objects[0].shapes.begin(), other);
  file.objects[0].shapes[1].program = kProgram;
  file.extraFileTags.push_back('K');
  test::PutBe16(file.extraFileTags, 1);
  for (const unsigned v : {12u, 0u, 0u}) test::PutBe16(file.extraFileTags, v);
  const auto program = ProgramOf(file);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(*program, kProgram);
}

TEST(Fox5Program, AStepListShorterThanItsCountIsDamaged) {
  for (const std::uint16_t count : {3, 4, 0xFFFF}) {
    SCOPED_TRACE(count);
    // The shape's `K` is its last tag before the end of the block: a count
    // beyond what the block holds cannot be read, whatever it claims.
    std::string block(4, '\0');
    for (const std::uint8_t level : {0, 1, 2}) {
      block.push_back('L');
      block.push_back(static_cast<char>(level));
      test::PutBe32(block, 1);
    }
    block.push_back('K');
    test::PutBe16(block, count);
    for (const unsigned v : {29u, 0u, 0u, 2u, 100u, 0u}) test::PutBe16(block, v);
    block.append(3, '<');
    try {
      (void)fox5::ParseCommandBlock(block);
      ADD_FAILURE() << "a short K tag was read";
    } catch (const GraphicsError& e) {
      EXPECT_STREQ(e.what(), "FOX5 data is damaged");
    }
  }
  // In a whole file, the frame count stays as it was and the file is refused
  // with the same message.
  Fox5File file = TwoFrames();
  file.objects[0].shapes[0].program = AnimationProgram{{29, 0, 0}};
  file.objects[0].shapes[0].programCount = 2000;
  TFox5Graphic picture;
  try {
    picture.LoadFromBytes(test::EncodeFox5(file));
    ADD_FAILURE() << "a short K tag was read";
  } catch (const GraphicsError& e) {
    EXPECT_STREQ(e.what(), "FOX5 data is damaged");
  }
}

}  // namespace
}  // namespace dyeloom
