#pragma once
// Animated PNG and GIF files read back by an independent decoder: PIL,
// through Debian's /usr/bin/python3 (python3-pil) and read_animation.py.
#include <string>
#include <vector>

#include "graphics/Surface32.h"
#include "tests/support/TempDir.h"

namespace dyeloom::test {

struct DecodedAnimation {
  std::string format;  // "PNG", "GIF"
  int width = 0, height = 0;
  std::string loop;                 // the loop count as the file gives it; "none" without one
  std::vector<double> durations;    // ms, per frame
  std::vector<std::string> frames;  // each fully composed, RGB rows from the top
};

// Reads the file through PIL, its frames going to files in dir. Returns why
// it could not (no /usr/bin/python3, no PIL, a file PIL refuses), or an
// empty text. Never quietly gives nothing: a check must fail without PIL.
std::string ReadWithPil(const TempDir& dir, const std::string& file, DecodedAnimation& out);

// The colours of a sheet as RGB rows, as the frames above hold them.
std::string RgbOf(const Surface32& sheet);

// Per channel, the mean and the largest difference between two RGB pictures
// of one size.
struct ChannelError {
  double mean[3] = {0, 0, 0};
  int worst = 0;
};
ChannelError CompareRgb(const std::string& decoded, const std::string& exact);

}  // namespace dyeloom::test
