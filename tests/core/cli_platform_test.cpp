// dyeloom-cli on every system it is built for: file names in any script,
// paths that begin with a slash, trace lines and line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/NativeFile.h"
#include "graphics/ImageWriters.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::CliResult;

bool Exists(const std::string& utf8Name) {
  return std::filesystem::exists(platform::PathFromUtf8(utf8Name));
}

// Every input twice: under a plain name and under a name no single Western
// or Cyrillic code page holds, in a folder named likewise. Both runs must
// succeed and write the same bytes.
TEST(CliFileNames, NamesOutsideTheLocalCodePageOpenAndSave) {
  test::TempDir dir;
  std::filesystem::create_directory(platform::PathFromUtf8(dir.File("Données-данные")));
  const std::string png = test::EncodePng(test::MakeIndexedBitmap(95, 95));
  const std::string fox = test::FoxFile{}.Bytes();
  const std::string watermark = test::EncodePng(test::MakeTrueColorBitmap(64, 48, true));
  const std::string ini = "Name=Quill\r\nColors=t58K#J;;;;;$%#\r\n";
  const struct {
    const char *plain, *named, *bytes;
    std::size_t size;
  } inputs[] = {
      {"p.png", "Données-данные/café.png", png.data(), png.size()},
      {"p.fox", "Données-данные/портрет.fox", fox.data(), fox.size()},
      {"w.png", "Données-данные/水印.png", watermark.data(), watermark.size()},
      {"c.ini", "Données-данные/肖像.ini", ini.data(), ini.size()},
  };
  for (const auto& input : inputs) {
    dir.Write(input.plain, std::string(input.bytes, input.size));
    dir.Write(input.named, std::string(input.bytes, input.size));
  }

  const auto f = [&dir](const char* name) { return dir.File(name); };
  struct Case {
    std::vector<std::string> plain, named;
    std::string output;  // the named run's output file, or empty
    std::string out;     // standard output, when no file is written
  };
  const Case cases[] = {
      {{"inspect", f("p.fox")}, {"inspect", f("Données-данные/портрет.fox")}, "", "95x95 8\nok\n"},
      {{"colors", f("c.ini")}, {"colors", f("Données-данные/肖像.ini")}, "", "t58K#J;;;;;$%#\n"},
      {{"remap", f("p.png"), "t58K#J", "-o", f("r.bmp")},
       {"remap", f("Données-данные/café.png"), "t58K#J", "-o", f("Données-данные/résultat.bmp")},
       f("Données-данные/résultat.bmp"),
       ""},
      {{"render", f("p.fox"), "--code", "1=t58K#J;;;;;$%#", "--watermark", f("w.png"), "-o",
        f("s.jpg")},
       {"render", f("Données-данные/портрет.fox"), "--code", "1=t58K#J;;;;;$%#", "--watermark",
        f("Données-данные/水印.png"), "-o", f("Données-данные/出力.jpg")},
       f("Données-данные/出力.jpg"),
       ""},
      {{"sweep", f("p.png"), "hair", "-o", f("h.bmp")},
       {"sweep", f("Données-данные/café.png"), "hair", "-o", f("Données-данные/頭髪.bmp")},
       f("Données-данные/頭髪.bmp"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named[1]);
    const CliResult plain = test::RunCliIn(dir, c.plain);
    const CliResult named = test::RunCliIn(dir, c.named);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.err, "");
    if (c.output.empty()) {
      EXPECT_EQ(named.out, c.out);
      EXPECT_EQ(plain.out, c.out);
      continue;
    }
    ASSERT_TRUE(Exists(c.output)) << named.out;
    EXPECT_EQ(test::ReadFileBytes(c.output), test::ReadFileBytes(c.plain.back()));
    // A command that reports what it wrote prints the name back as it was given.
    EXPECT_EQ(named.out.empty(), plain.out.empty()) << named.out;
    if (!named.out.empty()) {
      EXPECT_EQ(named.out.rfind(c.output + ": ", 0), 0u) << named.out;
    }
  }
}

// "/x/p.png" is a file, not the option "x/p.png" as Windows tools once read it.
TEST(CliFileNames, PathsBeginningWithASlashAreFiles) {
  const CliResult r = test::RunCli({"inspect", "/no-such-folder-dyeloom/p.png"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err.rfind("dyeloom-cli: Cannot open file \"/no-such-folder-dyeloom/p.png\".", 0), 0u)
      << r.err;
}

TEST(CliTrace, TraceLinesReachStandardError) {
  test::TempDir dir;
  const std::string notFox = dir.Write("not.fox", test::FoxFile{.magic = "XXXX"}.Bytes());
  const CliResult r = test::RunCliIn(dir, {"inspect", notFox});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Error: Not a Furcadia FOX file!\n"), std::string::npos) << r.err;
}

// Text output ends its lines as the system's text files do.
TEST(CliLineEnds, TextLinesEndAsOnTheSystem) {
  const CliResult r = test::RunCli({"decode", "t58K#J;;;;;$%#"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(r.outBytes.empty());
#ifdef _WIN32
  const std::string lineEnd = "\r\n";
#else
  const std::string lineEnd = "\n";
#endif
  std::size_t lines = 0;
  for (std::size_t at = r.outBytes.find('\n'); at != std::string::npos;
       at = r.outBytes.find('\n', at + 1)) {
    ++lines;
    EXPECT_EQ(r.outBytes.compare(at + 1 - lineEnd.size(), lineEnd.size(), lineEnd), 0)
        << "line " << lines;
  }
  EXPECT_EQ(lines, test::Lines(r.out).size());
  EXPECT_EQ(r.outBytes.find("\r\r"), std::string::npos);
#ifndef _WIN32
  EXPECT_EQ(r.outBytes.find('\r'), std::string::npos);
#endif
}

}  // namespace
}  // namespace dyeloom
