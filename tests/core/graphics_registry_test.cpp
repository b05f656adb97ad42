/*
 * Checks how a picture's file name picks its reader: the extension is cut from the name, compared
 * without regard to letter case, and looked up in a table of registered loaders. Some tests go
 * through the shared instance with real encoded files, others build a local registry with stub
 * loaders, so that what they register stays out of the shared one. Failures are compared by exact
 * message text, which tells an unknown extension, a file that cannot be opened and a format
 * without a memory reader apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "graphics/FileExtension.h"
#include "graphics/ImageWriters.h"
#include "graphics/PictureRegistry.h"
#include "tests/support/ErrorText.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

TEST(PictureExtension, TextAfterTheLastDotOfTheLastComponent) {
  struct Case {
    const char* name;
    const char* extension;
  };
  // In "dir.d/name" the only dot belongs to the folder, so the result is empty, while in ".hidden"
  // the leading dot counts like any other and the rest of the name is the extension.
  const Case cases[] = {
      {"portrait.png", "png"},
      {"/a/b/portrait.FSH", "FSH"},
      {"archive.tar.gz", "gz"},
      {"name", ""},
      {"dir.d/name", ""},
      {"trailing.", ""},
      {".hidden", "hidden"},
      {"/x/y.z/w.bmp", "bmp"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureExtension(c.name), c.extension) << c.name;
}

// The one lower-casing of extensions, format names and option values: A to Z
// only, whatever the locale, so a name in any encoding keeps its other bytes.
TEST(ToLowerAscii, OnlyTheLettersAToZChange) {
  struct Case {
    std::string text;
    std::string lower;
  };
  // The characters beside the range catch a bound that is off by one: A to Z is 0x41 to 0x5A, and
  // adding 0x20 to @ (0x40) or [ (0x5B) would give ` or {.
  const Case cases[] = {
      {"PNG", "png"},
      {"Portrait.FoX", "portrait.fox"},
      {"@[`{", "@[`{"},                          // the neighbours of A to Z and a to z
      {"\xC4\xD6\xDC", "\xC4\xD6\xDC"},          // Latin-1 capitals
      {"\xC3\x84RGER.PNG", "\xC3\x84rger.png"},  // UTF-8
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLowerAscii(c.text), c.lower) << c.text;
}

TEST(PictureRegistry, UnknownExtensionsAreNamedInTheMessage) {
  test::TempDir dir;
  struct Case {
    const char* name;
    const char* message;
  };
  // The message repeats the extension in the letter case of the name, so .PCX stays in capitals
  // although the lookup ignores case.
  const Case cases[] = {
      {"x.PCX", "Unknown picture file extension (.PCX)"},
      {"picture.pcc", "Unknown picture file extension (.pcc)"},
      {"name", "Unknown picture file extension (.)"},
      {"dots.png/name", "Unknown picture file extension (.)"},
      {"portrait.png.txt", "Unknown picture file extension (.txt)"},
  };
  for (const Case& c : cases) {
    // The file exists: the extension alone decides.
    const std::string file = dir.Write(PictureExtension(c.name).empty() ? "plain" : c.name, "x");
    // A name without an extension had its file written as "plain", so the path loaded here does
    // not exist, and still the extension message comes instead of the open error.
    EXPECT_EQ(test::ErrorText([&] { PictureRegistry::Instance().LoadFromFile(dir.File(c.name)); }),
              c.message);
  }
}

TEST(PictureRegistry, MissingFileGivesTheOpenMessage) {
  test::TempDir dir;
  for (const char* name : {"missing.png", "missing.BMP", "missing.gif", "missing.jpg"}) {
    const std::string path = dir.File(name);
    EXPECT_EQ(test::ErrorText([&] { PictureRegistry::Instance().LoadFromFile(path); }),
              "Cannot open file \"" + path + "\". No such file or directory");
  }
}

// Every standard extension reaches its reader, whatever its letter case.
TEST(PictureRegistry, StandardFormatsByExtension) {
  test::TempDir dir;
  // An indexed picture can be compared exactly, pixels and palette, after a round trip through
  // each of the three formats.
  const Bitmap portrait = test::MakeIndexedBitmap(95, 95);
  const std::string bmp = WriteBmp(portrait);
  const std::string png = test::EncodePng(portrait);
  const std::string gif = test::EncodeGif(portrait);
  struct Case {
    const char* name;
    const std::string* bytes;
  };
  const Case cases[] = {
      {"p.bmp", &bmp}, {"p.DIB", &bmp}, {"p.Rle", &bmp}, {"p.BMP", &bmp},
      {"p.png", &png}, {"p.PNG", &png}, {"p.gif", &gif}, {"p.GiF", &gif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture = PictureRegistry::Instance().LoadFromFile(dir.Write(c.name, *c.bytes));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Format(), PixelFormat::Bpp8);
    EXPECT_EQ(picture->Pixels(), portrait.Pixels());
    EXPECT_EQ(picture->Palette(), portrait.Palette());
  }
}

TEST(PictureRegistry, NonRasterEntriesGiveNoPicture) {
  test::TempDir dir;
  for (const char* ext : {"jpg", "jpeg", "jpe", "jfif", "ico", "wmf", "emf", "JPG"}) {
    SCOPED_TRACE(ext);
    // Even a valid bitmap under such a name gives no raster picture.
    const std::string file =
        dir.Write(std::string("p.") + ext, WriteBmp(test::MakeIndexedBitmap(95, 95)));
    // These extensions are registered, so the load neither throws nor returns null: it gives a
    // bitmap of format None with both sides 0.
    const auto picture = PictureRegistry::Instance().LoadFromFile(file);
    EXPECT_EQ(picture->Format(), PixelFormat::None);
    EXPECT_EQ(picture->Width(), 0);
    EXPECT_EQ(picture->Height(), 0);
  }
}

TEST(PictureRegistry, ReaderErrorsPassThrough) {
  test::TempDir dir;
  // The extension is known and the file opens, so the error can only come from reading the
  // content.
  const std::string file = dir.Write("broken.png", "not a png at all");
  EXPECT_THROW(PictureRegistry::Instance().LoadFromFile(file), GraphicsError);
}

TEST(PictureRegistry, RegisterFindAndUnregisterByOwner) {
  PictureRegistry registry;
  // The width marks which registration answered, since these loaders ignore the file name and open
  // nothing; "a.FOX" need not exist.
  const auto loaderGiving = [](int width) {
    return [width](const std::string&, int, int) {
      return std::make_unique<Bitmap>(width, 1, PixelFormat::Bpp8);
    };
  };
  registry.Register("FOX", "Fox", "first", loaderGiving(1));
  registry.Register("fsh", "Fsh", "second", loaderGiving(2));
  registry.Register("fox", "Fox again", "second", loaderGiving(3));
  ASSERT_NE(registry.Find("Fox"), nullptr);
  EXPECT_EQ(registry.Find("Fox")->extension, "fox");
  EXPECT_EQ(registry.Find("fox")->description, "Fox again");  // the latest wins
  EXPECT_EQ(registry.Find(""), nullptr);
  EXPECT_EQ(registry.LoadFromFile("a.FOX")->Width(), 3);

  // Removing "second" takes away both fsh and the later fox entry. The fox entry of "first" then
  // answers again with width 1, so a later registration must hide an earlier one, not overwrite
  // it.
  registry.UnregisterOwner("second");
  EXPECT_EQ(registry.Find("fsh"), nullptr);
  EXPECT_EQ(registry.LoadFromFile("a.fox")->Width(), 1);
  registry.UnregisterOwner("first");
  EXPECT_TRUE(registry.Entries().empty());
}

// Bytes held in memory reach the reader of the name's extension, with the
// name, and nothing is opened; a format read by name only says so.
TEST(PictureRegistry, BytesGoToTheReaderOfTheNamesExtension) {
  PictureRegistry registry;
  std::string seen;
  // The optional last argument is the reader for bytes in memory; the loader before it serves
  // files by name.
  registry.Register(
      "fsh", "Fsh", "test", [](const std::string&, int, int) { return std::make_unique<Bitmap>(); },
      [&seen](const std::string& fileName, std::string_view data, int frame, int portrait) {
        seen = fileName + ":" + std::string(data) + ":" + std::to_string(frame) + ":" +
               std::to_string(portrait);
        // The width is the number of bytes received, so "abc" gives 3.
        return std::make_unique<Bitmap>(static_cast<int>(data.size()), 1, PixelFormat::Bpp8);
      });
  registry.Register("fox", "Fox", "test",
                    [](const std::string&, int, int) { return std::make_unique<Bitmap>(); });
  EXPECT_EQ(registry.LoadFromBytes("/no/such/folder/a.FSH", "abc")->Width(), 3);
  EXPECT_EQ(seen, "/no/such/folder/a.FSH:abc:1:1");
  // The frame and portrait asked for are still checked against what the
  // reader gave; a reader of one portrait lists that one.
  EXPECT_EQ(test::ErrorText([&] { registry.LoadFromBytes("a.fsh", "abc", 2); }),
            "There is no frame 2: the portrait has 1 frame");
  EXPECT_EQ(test::ErrorText([&] { registry.LoadFromBytes("a.fsh", "abc", 1, 3); }),
            "There is no portrait 3: the file has Portrait");
  // The reader was called with portrait 3 before the refusal, so the check follows the read.
  EXPECT_EQ(seen, "a.fsh:abc:1:3");
  EXPECT_EQ(registry.PortraitLabels("a.fsh", "abc"), std::vector<std::string>{"Portrait"});
  // The fox entry was registered without a bytes reader, which gives a different message from an
  // extension that is not registered at all.
  EXPECT_EQ(test::ErrorText([&] { registry.LoadFromBytes("a.fox", "abc"); }),
            "Pictures of type .fox cannot be read from memory");
  EXPECT_EQ(test::ErrorText([&] { registry.LoadFromBytes("a.pcx", "abc"); }),
            "Unknown picture file extension (.pcx)");
}

TEST(PictureRegistry, InstanceHoldsTheStandardFormatsOnce) {
  const PictureRegistry& registry = PictureRegistry::Instance();
  for (const char* ext :
       {"bmp", "dib", "rle", "gif", "png", "jpg", "jpeg", "jpe", "jfif", "ico", "wmf", "emf"}) {
    EXPECT_NE(registry.Find(ext), nullptr) << ext;
  }
  EXPECT_EQ(registry.Find("pcx"), nullptr);
  EXPECT_EQ(&registry, &PictureRegistry::Instance());
  // Entries are counted directly because Find returns one entry and would not show a duplicate
  // registration.
  const auto count = std::count_if(registry.Entries().begin(), registry.Entries().end(),
                                   [](const auto& e) { return e.extension == "png"; });
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace dyeloom
