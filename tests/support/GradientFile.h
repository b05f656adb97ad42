#pragma once
// The colour gradients as the project's text file states them
// (resources/gradients.tsv), read apart from the embedded copy, so tests can
// state expected shades from the figures themselves.
#include <string>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom::test {

struct GradientLine {
  std::string family;  // "fur", "hair", "eyes", "badge" or "clothing"
  int index = 0;
  std::string name;
  std::vector<Rgb> colors;  // by red, 0 to 255
};

// Every line of the file, in its order; fails the test run on a line it
// cannot read.
const std::vector<GradientLine>& GradientFile();
// The file's colour for a family's index at a red value.
Rgb GradientFromFile(const std::string& family, int index, int red);

}  // namespace dyeloom::test
