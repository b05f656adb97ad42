// Loading a game picture by file name, for both game formats.
#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "formats/FoxGraphic.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

// One case of the typed tests: the picture class, the builder for its files and a file name, under
// the names the tests ask for through TypeParam.
struct Fox {
  using Picture = TFoxGraphic;
  using File = test::FoxFile;
  static constexpr const char* kName = "portrait.fox";
};

struct Fsh {
  using Picture = TFSHGraphic;
  using File = test::FshFile;
  static constexpr const char* kName = "portrait.fsh";
};

template <typename Format>
class GameFileByName : public ::testing::Test {};

using Formats = ::testing::Types<Fox, Fsh>;
TYPED_TEST_SUITE(GameFileByName, Formats);

TYPED_TEST(GameFileByName, ReadsTheNamedFile) {
  test::TempDir dir;
  // Fields left out keep their defaults. The check runs data rows against y: with height 2, a
  // (byte 0) is expected at (0, 1) and d (byte 3) at (0, 0).
  const typename TypeParam::File file{.width = 3, .height = 2, .pixels = "abcdef"};
  typename TypeParam::Picture picture;
  picture.LoadFromFile(dir.Write(TypeParam::kName, file.Bytes()));
  test::ExpectGamePicture(picture, 3, 2, file.pixels);
}

TYPED_TEST(GameFileByName, MissingFileThrowsTheOpenError) {
  test::TempDir dir;
  const std::string name = dir.File(TypeParam::kName);
  typename TypeParam::Picture picture;
  try {
    picture.LoadFromFile(name);
    FAIL() << "no error";
  } catch (const FileOpenError& e) {
    // Only the start is compared, since the system's reason follows. An exception of an unrelated
    // type would escape the catch and fail the test.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + name + "\". ", 0), 0u)
        << e.what();
  }
}

}  // namespace
}  // namespace dyeloom
