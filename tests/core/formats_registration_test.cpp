/*
 * Checks how the FOX and FSH readers enter a PictureRegistry, leave it again and are reached
 * through it by file extension. The first two tests look only at the entries: one calls the
 * register and unregister functions directly, the other ties them to the scope of a
 * FoxGraphicRegistration. The last two write files to a temporary directory and load them by name,
 * covering the class and pixels of the result and then refused, cut and absent files.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Trace.h"
#include "formats/FoxGraphic.h"
#include "graphics/PictureRegistry.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

// The text part of a registry entry, with equality for EXPECT_EQ and a stream operator so that a
// failed comparison prints readable entries.
struct Registered {
  std::string extension, description, owner;
  friend bool operator==(const Registered&, const Registered&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Registered& r) {
    return out << r.extension << " / " << r.description << " / " << r.owner;
  }
};

// Keeps the registry's own order, so comparing two listings also checks the order of registration.
std::vector<Registered> Listing(const PictureRegistry& registry) {
  std::vector<Registered> out;
  for (const auto& e : registry.Entries()) out.push_back({e.extension, e.description, e.owner});
  return out;
}

TEST(FoxGraphicRegistry, RegistersFoxThenFshAndRemovesOnlyThem) {
  PictureRegistry registry;
  // A foreign entry placed first shows that the new ones are appended after it and that removal
  // leaves it alone.
  registry.Register("bmp", "Bitmaps", "standard", nullptr);
  RegisterFoxGraphic(registry);
  EXPECT_EQ(Listing(registry), (std::vector<Registered>{
                                   {"bmp", "Bitmaps", "standard"},
                                   {"fox", "Furcadia FOX File", "TFoxGraphic"},
                                   {"fsh", "Furcadia FSH File", "TFSHGraphic"},
                               }));
  UnregisterFoxGraphic(registry);
  EXPECT_EQ(Listing(registry), (std::vector<Registered>{{"bmp", "Bitmaps", "standard"}}));
}

TEST(FoxGraphicRegistry, RegistrationObjectHoldsTheEntriesForItsLifetime) {
  PictureRegistry& program = PictureRegistry::Instance();
  {
    // Built without an argument, the object works on the program-wide registry; the closing brace
    // of this block ends its lifetime and takes both entries out.
    const FoxGraphicRegistration registration;
    ASSERT_NE(program.Find("fox"), nullptr);
    EXPECT_EQ(program.Find("fox")->owner, "TFoxGraphic");
    ASSERT_NE(program.Find("fsh"), nullptr);
    EXPECT_EQ(program.Find("fsh")->owner, "TFSHGraphic");
  }
  EXPECT_EQ(program.Find("fox"), nullptr);
  EXPECT_EQ(program.Find("fsh"), nullptr);
  EXPECT_NE(program.Find("bmp"), nullptr);
}

// The extension picks the reader whatever its letter case; each load makes
// a fresh picture object of the reader's own class.
TEST(FoxGraphicRegistry, LoadsThroughTheRegistryInAnyLetterCase) {
  test::TempDir dir;
  PictureRegistry registry;
  // Declared after the registry so that it is destroyed first, while the registry it refers to
  // still exists.
  const FoxGraphicRegistration registration(registry);
  // The two pictures have swapped sides, 3 x 2 and 2 x 3, and different bytes, so a file sent to
  // the wrong reader or read with its sides exchanged cannot pass.
  const test::FshFile fsh{.width = 3, .height = 2, .pixels = "abcdef"};
  const test::FoxFile fox{.width = 2, .height = 3, .pixels = "uvwxyz"};
  struct Case {
    std::string name;
    std::string bytes;
    bool isFox;
  };
  const Case cases[] = {
      {"a.fsh", fsh.Bytes(), false}, {"b.FSH", fsh.Bytes(), false}, {"c.Fsh", fsh.Bytes(), false},
      {"d.fox", fox.Bytes(), true},  {"e.FOX", fox.Bytes(), true},  {"f.fOx", fox.Bytes(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Bitmap> picture = registry.LoadFromFile(dir.Write(c.name, c.bytes));
    ASSERT_NE(picture, nullptr);
    if (c.isFox) {
      // The cast gives null for an object of another class, which the pixel check alone would not
      // reveal.
      EXPECT_NE(dynamic_cast<TFoxGraphic*>(picture.get()), nullptr);
      test::ExpectGamePicture(*picture, 2, 3, fox.pixels);
    } else {
      EXPECT_NE(dynamic_cast<TFSHGraphic*>(picture.get()), nullptr);
      test::ExpectGamePicture(*picture, 3, 2, fsh.pixels);
    }
  }
}

// A refused FOX file is no error: the registry hands back the empty picture,
// which the portrait size check then rejects. Read errors pass through.
TEST(FoxGraphicRegistry, RefusedAndBrokenFilesThroughTheRegistry) {
  test::TempDir dir;
  PictureRegistry registry;
  const FoxGraphicRegistration registration(registry);

  TraceCapture trace;
  const auto picture = registry.LoadFromFile(dir.Write("not-a-fox.fox", "GIF89a, really"));
  EXPECT_EQ(picture->Format(), PixelFormat::None);
  EXPECT_TRUE(picture->Empty());
  EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Error: Not a Furcadia FOX file!"});

  // One byte short of a complete file, so the last pixel is missing when the reader asks for it.
  const std::string shortFsh = test::FshFile{}.Bytes();
  const std::string name = dir.Write("short.fsh", shortFsh.substr(0, shortFsh.size() - 1));
  EXPECT_THROW(registry.LoadFromFile(name), ReadError);
  EXPECT_THROW(registry.LoadFromFile(dir.File("absent.fox")), FileOpenError);
}

}  // namespace
}  // namespace dyeloom
