/*
 * Decodes an animation with a Python script and measures how far its colours are from the expected
 * ones. The script leaves info.txt and one raw .rgb file per frame in a scratch folder, which are
 * loaded into the result. RgbOf puts a sheet into the same byte layout, so that CompareRgb can
 * match the two byte by byte.
 */
#include "tests/support/PilReader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/NativeFile.h"

namespace dyeloom::test {
namespace {

// Windows has no /usr/bin/python3: there the animations are compared byte
// for byte with the Linux build's instead.
#ifndef _WIN32
std::string Contents(const std::string& path) {
  // A file that cannot be opened reads as empty, which the callers' count and size checks then
  // report.
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so close, escape and reopen: it's
  // becomes 'it'\''s'.
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

}  // namespace

std::string ReadWithPil(const TempDir& dir, const std::string& file, DecodedAnimation& out) {
#ifdef _WIN32
  (void)dir;
  (void)file;
  (void)out;
  return "PIL is read through /usr/bin/python3, which Windows does not have";
#else
  if (!std::filesystem::exists("/usr/bin/python3")) {
    return "These checks need /usr/bin/python3 with PIL (Debian's python3-pil)";
  }
  const std::string frames = dir.File("pil-frames");
  // Clears the frames of an earlier call with the same dir, which could otherwise pass for this
  // file's.
  std::filesystem::remove_all(frames);
  std::filesystem::create_directories(frames);
  const std::string command = "/usr/bin/python3 " +
                              Quoted(DYELOOM_SOURCE_DIR "/tests/support/read_animation.py") + " " +
                              Quoted(file) + " " + Quoted(frames);
  if (std::system(command.c_str()) != 0) {
    return "PIL could not read " + file + " (is python3-pil installed?)";
  }
  out = {};
  std::istringstream info(Contents(frames + "/info.txt"));
  std::string key;
  // Stays -1 when no frames line is read, which tells a missing count from a count of zero.
  int count = -1;
  while (info >> key) {
    if (key == "format") info >> out.format;
    if (key == "size") info >> out.width >> out.height;
    if (key == "loop") info >> out.loop;
    if (key == "frames") info >> count;
    if (key == "duration") {
      double d = 0;
      info >> d;
      out.durations.push_back(d);
    }
  }
  if (count < 0 || static_cast<int>(out.durations.size()) != count) {
    return "read_animation.py gave no complete description of " + file;
  }
  // Three bytes per pixel without row padding: 95 x 95 needs 27075. On a mismatch below, out keeps
  // the frames read so far.
  const std::size_t size = static_cast<std::size_t>(out.width) * out.height * 3;
  for (int k = 0; k < count; ++k) {
    out.frames.push_back(Contents(frames + "/frame" + std::to_string(k) + ".rgb"));
    if (out.frames.back().size() != size) return "frame " + std::to_string(k) + " is short";
  }
  return {};
#endif
}

std::string RgbOf(const Surface32& sheet) {
  std::string rgb;
  rgb.reserve(sheet.Pixels().size() * 3);
  for (std::uint32_t p : sheet.Pixels()) {
    // The top byte is dropped: 0xFF102030 gives the bytes 10, 20, 30 in hexadecimal.
    rgb += static_cast<char>(p >> 16);
    rgb += static_cast<char>(p >> 8);
    rgb += static_cast<char>(p);
  }
  return rgb;
}

ChannelError CompareRgb(const std::string& decoded, const std::string& exact) {
  ChannelError e;
  if (decoded.size() != exact.size() || exact.empty()) {
    // Bytes differ by at most 255, so 256 marks pictures that cannot be compared, while the means
    // stay 0. Check worst as well as mean.
    e.worst = 256;
    return e;
  }
  std::uint64_t sums[3] = {0, 0, 0};
  for (std::size_t i = 0; i < exact.size(); ++i) {
    // Through uint8_t first, since char may be signed: 0xFF against 0 must count as 255, not 1.
    const int d = std::abs(static_cast<int>(static_cast<std::uint8_t>(decoded[i])) -
                           static_cast<int>(static_cast<std::uint8_t>(exact[i])));
    sums[i % 3] += static_cast<std::uint64_t>(d);
    if (d > e.worst) e.worst = d;
  }
  for (std::size_t c = 0; c < 3; ++c) {
    e.mean[c] = static_cast<double>(sums[c]) / static_cast<double>(exact.size() / 3);
  }
  return e;
}

}  // namespace dyeloom::test
