/*
 * Reads the gradient text file into memory on first use and answers colour lookups from that copy.
 * A line that does not fit the expected form stops the reading with an exception.
 */
#include "tests/support/GradientFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dyeloom::test {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error(std::string("gradients.tsv: not a hex digit: ") + c);
}

std::vector<GradientLine> ReadFile() {
  std::ifstream in(DYELOOM_SOURCE_DIR "/resources/gradients.tsv");
  if (!in) throw std::runtime_error("cannot open resources/gradients.tsv");
  std::vector<GradientLine> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    GradientLine line;
    std::string index, hex;
    // The last field runs to the end of the line and must be exactly 1536 digits, so even a
    // trailing carriage return is refused. This length also keeps the digit reads below in range.
    if (!std::getline(fields, line.family, '\t') || !std::getline(fields, index, '\t') ||
        !std::getline(fields, line.name, '\t') || !std::getline(fields, hex) ||
        hex.size() != 256 * 6) {
      throw std::runtime_error("gradients.tsv: unreadable line: " + text.substr(0, 40));
    }
    line.index = std::stoi(index);
    for (std::size_t i = 0; i < hex.size(); i += 6) {
      const auto byte = [&](std::size_t at) {
        return static_cast<std::uint8_t>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]));
      };
      // The colour for red value n starts at digit 6 * n; "0A" gives 0 * 16 + 10 = 10.
      line.colors.push_back({byte(i), byte(i + 2), byte(i + 4)});
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

const std::vector<GradientLine>& GradientFile() {
  // If reading throws, nothing is kept and the next call tries again.
  static const std::vector<GradientLine> lines = ReadFile();
  return lines;
}

Rgb GradientFromFile(const std::string& family, int index, int red) {
  for (const GradientLine& line : GradientFile()) {
    if (line.family == family && line.index == index) {
      // at() throws for a red value outside 0 to 255, a negative one included, since the cast
      // makes it huge.
      return line.colors.at(static_cast<std::size_t>(red));
    }
  }
  throw std::runtime_error("gradients.tsv has no " + family + " " + std::to_string(index));
}

}  // namespace dyeloom::test
