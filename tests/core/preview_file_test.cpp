// Writing the preview: format choice by name, the BMP layout, the JPEG stream
// and its trailer, and saves that never damage an existing file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "graphics/Surface32.h"
#include "preview/PreviewFile.h"
#include "tests/support/ByteVector.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::ByteVector;

namespace fs = std::filesystem;

// A sheet with detail in every channel, alpha included, so that a swapped
// channel, a flipped row or a lost column shows.
Surface32 PatternSheet(int width, int height = 190) {
  // Each channel follows its own formula: alpha is x + y, red x, green y and blue x * y / 64. The
  // casts keep the low 8 bits, so red repeats every 256 columns; blue still tells such columns
  // apart. In row 100, columns 44 and 300 both have red 44, but blue 68 and 212.
  Surface32 s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      s.Row(y)[x] = PackArgb(static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(x),
                             static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x * y / 64));
    }
  }
  return s;
}

ByteVector ReadBytes(const std::string& path) {
  // Binary mode keeps Windows from turning CR LF pairs into LF, which would change the bytes
  // compared. A file that cannot be opened gives an empty vector, so the comparison fails instead
  // of throwing.
  std::ifstream in(path, std::ios::binary);
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first, without a bounds check: b must hold at least at + 4 bytes. The
// bytes 1D 01 00 00 give 29 + 256 = 285. The top byte is widened before its shift, as an int
// shifted by 24 could run into the sign bit.
std::uint32_t U32At(const ByteVector& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// The size is tested first, since stepping back from the end of a shorter vector would leave its
// range.
bool EndsWithTrailer(const ByteVector& b) {
  return b.size() >= kPreviewTrailer.size() &&
         std::equal(kPreviewTrailer.begin(), kPreviewTrailer.end(),
                    b.end() - static_cast<std::ptrdiff_t>(kPreviewTrailer.size()));
}

std::size_t CountTrailers(const ByteVector& b) {
  std::size_t n = 0;
  // After a match the search goes on one byte past its start, so overlapping trailers would be
  // counted too. The loop ends only when the search reaches the end of the data.
  for (auto it = b.begin();; ++it) {
    it = std::search(it, b.end(), kPreviewTrailer.begin(), kPreviewTrailer.end());
    if (it == b.end()) return n;
    ++n;
  }
}

// Width and height of a JPEG stream, or {0, 0} when it does not decode.
std::pair<int, int> DecodedSize(const ByteVector& jpeg) {
  test::DecodedJpeg decoded;
  // The view borrows the vector's bytes for the call; nothing is copied here.
  if (!test::DecodeJpeg(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()),
                        decoded)) {
    return {0, 0};
  }
  return {decoded.width, decoded.height};
}

TEST(PreviewFile, ExtensionOfTheLastComponentChoosesBmp) {
  struct Case {
    const char* name;
    bool bmp;
  };
  // Only the text after the last slash counts: "dir.bmp/name" has its dot in the folder and
  // "dir.bmp/" has an empty last component. ".bmp" counts as a BMP name, although std::filesystem
  // sees no extension in it.
  const Case cases[] = {
      {"out.bmp", true},   {"out.BMP", true},      {"/tmp/a.b/out.Bmp", true},
      {"out.jpg", false},  {"out.JPG", false},     {"out.jpeg", false},
      {"out.png", false},  {"out.bmp.txt", false}, {"dir.bmp/name", false},
      {"dir.bmp/", false}, {"bmp", false},         {".bmp", true},
      {"out.bmpx", false}, {"out.bm", false},      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBmpFileName(c.name), c.bmp) << '"' << c.name << '"';
}

TEST(PreviewFile, BmpHoldsHeadersThenRowsBottomUpInBlueGreenRedZero) {
  const Surface32 sheet = PatternSheet(285);
  const ByteVector bmp = EncodeBmp32(sheet);
  // 14 bytes of file header and 40 of info header, then 285 x 190 x 4 = 216600 bytes of pixels. A
  // wrong size stops the test here, because the reads below are not bounds-checked.
  ASSERT_EQ(bmp.size(), 54u + 216600u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(U32At(bmp, 2), bmp.size());
  // The pixels start right after the two headers.
  EXPECT_EQ(U32At(bmp, 10), 54u);
  EXPECT_EQ(U32At(bmp, 14), 40u);
  EXPECT_EQ(U32At(bmp, 18), 285u);
  EXPECT_EQ(U32At(bmp, 22), 190u);  // positive: bottom-up
  // One colour plane, then 32 bits per pixel, both 16-bit fields.
  EXPECT_EQ(bmp[26] | (bmp[27] << 8), 1);
  EXPECT_EQ(bmp[28] | (bmp[29] << 8), 32);
  // Compression 0 means plain pixels, so no colour masks follow the header.
  EXPECT_EQ(U32At(bmp, 30), 0u);
  EXPECT_EQ(U32At(bmp, 34), 216600u);
  EXPECT_EQ(U32At(bmp, 46), 0u);  // no colour table
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 285; ++x) {
      // Sheet row y is stored as row 189 - y: the top row starts at 54 + 189 x 1140 = 215514 and
      // the bottom row at 54. Rows of 4-byte pixels need no padding.
      const std::size_t at = 54 + (static_cast<std::size_t>(189 - y) * 285 + x) * 4;
      const std::uint32_t p = sheet.Pixel(x, y);
      ASSERT_EQ(bmp[at], p & 0xFF) << x << "," << y;
      ASSERT_EQ(bmp[at + 1], (p >> 8) & 0xFF);
      ASSERT_EQ(bmp[at + 2], (p >> 16) & 0xFF);
      // The sheet's alpha, x + y here, must not reach the file.
      ASSERT_EQ(bmp[at + 3], 0);
    }
  }
}

#ifndef _WIN32
// Debian's cjpeg is the reference; the Windows build shares this encoder's
// output through the byte comparison with the Linux build.
TEST(PreviewFile, JpegStreamIsWhatCjpegWritesAtQuality75) {
  // 33 x 17 is one column and one row beyond whole 16 x 16 blocks, so the filling of partly
  // covered blocks is compared as well.
  for (const int width : {285, 380, 475, 33}) {
    const Surface32 sheet = PatternSheet(width, width == 33 ? 17 : 190);
    test::TempDir dir;
    std::string ppm =
        "P6\n" + std::to_string(sheet.Width()) + " " + std::to_string(sheet.Height()) + "\n255\n";
    for (const std::uint32_t p : sheet.Pixels()) {
      // P6 pixels are red, green, blue. The casts keep the low byte, which drops the alpha and
      // makes masks unnecessary.
      ppm += static_cast<char>(p >> 16);
      ppm += static_cast<char>(p >> 8);
      ppm += static_cast<char>(p);
    }
    const std::string in = dir.Write("sheet.ppm", ppm);
    const std::string out = dir.File("sheet.jpg");
    // The quotes keep a path with spaces as one shell argument.
    const std::string command = "cjpeg -quality 75 -outfile '" + out + "' '" + in + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(EncodeJpeg(sheet), ReadBytes(out)) << "width " << width;
  }
}
#endif

TEST(PreviewFile, JpegFileIsTheStreamAndOneTrailer) {
  const Surface32 sheet = PatternSheet(475);
  const ByteVector stream = EncodeJpeg(sheet);
  // Any name that is neither .bmp nor .png gets a JPEG, including one with .bmp in the middle and
  // one without an extension.
  for (const char* name : {"a.jpg", "a.JPEG", "a.png.jpg", "a.bmp.txt", "noextension"}) {
    const ByteVector file = EncodePreviewFile(sheet, name);
    ASSERT_EQ(file.size(), stream.size() + 8) << name;
    EXPECT_TRUE(EndsWithTrailer(file)) << name;
    const ByteVector body(file.begin(), file.end() - 8);
    EXPECT_EQ(body, stream) << name;
  }
  EXPECT_EQ(DecodedSize(stream), std::make_pair(475, 190));
  // FF D8 opens a JPEG stream and FF D9 closes it, so in the saved file the trailer lies after the
  // end of the picture.
  EXPECT_EQ(stream[0], 0xFF);
  EXPECT_EQ(stream[1], 0xD8);
  EXPECT_EQ(stream[stream.size() - 2], 0xFF);
  EXPECT_EQ(stream[stream.size() - 1], 0xD9);

  const ByteVector bmp = EncodePreviewFile(sheet, "a.Bmp");
  EXPECT_EQ(bmp, EncodeBmp32(sheet));
  EXPECT_FALSE(EndsWithTrailer(bmp));
  // A .png name gives the PNG file dyeloom-cli writes, without a trailer.
  for (const char* name : {"a.png", "a.PNG", "a.jpg.png"}) {
    const ByteVector png = EncodePreviewFile(sheet, name);
    EXPECT_EQ(png, EncodePng(sheet)) << name;
    // The PNG signature is 8 bytes long; its first two are read below.
    ASSERT_GE(png.size(), 8u) << name;
    EXPECT_EQ(png[0], 0x89) << name;
    EXPECT_EQ(png[1], 'P') << name;
    EXPECT_FALSE(EndsWithTrailer(png)) << name;
  }
}

TEST(PreviewFile, EncoderFailureIsAnErrorNotAnExit) {
  // An exit would end the whole test program, so the second check runs only if the first failure
  // came back as an exception. One surface is entirely empty, the other has rows but no columns.
  EXPECT_THROW(EncodeJpeg(Surface32()), GraphicsError);
  EXPECT_THROW(EncodePreviewFile(Surface32(0, 190), "x.jpg"), GraphicsError);
}

TEST(PreviewFile, SaveOverwritesWithExactlyOneTrailer) {
  test::TempDir dir;
  const std::string jpg = dir.File("preview.jpg");
  const std::string bmp = dir.File("preview.BMP");
  SavePreviewFile(PatternSheet(285), jpg);
  // The second sheet has another width, so remains of the first save would show in the comparison.
  SavePreviewFile(PatternSheet(380), jpg);
  SavePreviewFile(PatternSheet(380), bmp);
  const ByteVector saved = ReadBytes(jpg);
  EXPECT_EQ(saved, EncodePreviewFile(PatternSheet(380), jpg));
  EXPECT_EQ(CountTrailers(saved), 1u);
  EXPECT_EQ(DecodedSize(ByteVector(saved.begin(), saved.end() - 8)), std::make_pair(380, 190));
  EXPECT_EQ(ReadBytes(bmp), EncodeBmp32(PatternSheet(380)));
  // Just the two saved files: no temporary file stays behind after a successful save.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// After a failed save the folder holds exactly what it held before.
void ExpectFailedSaveLeavesFolderAlone(const fs::path& folder, const std::string& target) {
  std::vector<fs::path> before;
  // Iterating a missing folder throws, so a missing folder counts as an empty list.
  if (fs::exists(folder)) {
    for (const auto& e : fs::directory_iterator(folder)) before.push_back(e.path());
  }
  EXPECT_THROW(SavePreviewFile(PatternSheet(285), target), WriteError) << target;
  std::vector<fs::path> after;
  if (fs::exists(folder)) {
    for (const auto& e : fs::directory_iterator(folder)) after.push_back(e.path());
  }
  // Directory order is unspecified, so both lists are sorted before they are compared. Only the
  // names directly in the folder are compared, not contents.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after) << "a temporary file was left behind";
}

TEST(PreviewFile, FailedSaveLeavesNoFileAndNoTemporary) {
  test::TempDir dir;
  // The folder does not exist.
  ExpectFailedSaveLeavesFolderAlone(dir.Path() / "missing", dir.File("missing/out.jpg"));
  // The helper sees a missing folder and an empty one as the same, so a folder created by the save
  // shows only here.
  EXPECT_FALSE(fs::exists(dir.Path() / "missing"));

  // The name is taken by a folder, which must survive with its content.
  fs::create_directory(dir.Path() / "taken.jpg");
  dir.Write("taken.jpg/inside", "keep me");
  ExpectFailedSaveLeavesFolderAlone(dir.Path(), dir.File("taken.jpg"));
  // The helper does not look inside taken.jpg, so its content is checked separately.
  EXPECT_EQ(ReadBytes(dir.File("taken.jpg/inside")),
            ByteVector({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

#ifndef _WIN32
// A folder's read-only flag does not protect its files on Windows; there the
// read-only file itself is what keeps a save out.
TEST(PreviewFile, FailedSaveInReadOnlyFolderKeepsTheExistingFile) {
  test::TempDir dir;
  const fs::path folder = dir.Path() / "locked";
  fs::create_directory(folder);
  const std::string target = (folder / "out.jpg").string();
  dir.Write("locked/out.jpg", "old contents");
  // Read and execute allow listing and entering the folder, but not creating, renaming or removing
  // entries in it. Writing into a file already there depends on that file's own permissions, so a
  // WriteError here needs a save that makes a new entry.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // An administrator writes into any folder: the save runs as an ordinary user.
  test::HandToOrdinaryUser(dir.Path());
  // The outcome comes back as text: empty when the save threw WriteError, a message when it went
  // through.
  const std::string failure = test::RunAsOrdinaryUser([&]() -> std::string {
    try {
      SavePreviewFile(PatternSheet(285), target);
      return "saved into a read-only folder";
    } catch (const WriteError&) {
      return "";
    }
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
  // Removing a file needs write permission on its folder, so that is given back before dir goes
  // out of scope.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(target),
            ByteVector({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
}
#endif

}  // namespace
}  // namespace dyeloom
