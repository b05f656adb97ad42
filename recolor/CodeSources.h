#pragma once
// Where colour codes come from besides typing: random codes drawn from the
// remap table, and the "Colors" value of a game character file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace dyeloom {

class TQuarnINIv2;

// The program's pseudo-random generator: seeded once, asked only for a
// uniform integer below n. The same seed gives the same draws everywhere.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed);
  // Seeded from the clock.
  static RandomSource FromClock();
  // Uniform in [0, n); 0 when n <= 0.
  int Below(int n);

 private:
  std::mt19937_64 engine_;
};

// The number of colours of each category (the keys of its section; 0 when
// the section is absent), in category order.
using CategoryColorCounts = std::array<int, 10>;
CategoryColorCounts CountCategoryColors(const TQuarnINIv2& tables);

// "t" and one random character per category, 11 characters in all.
std::string RandomColorCode(const TQuarnINIv2& tables, RandomSource& random);
// The same from counts taken once, for drawing many codes from one table.
std::string RandomColorCode(const CategoryColorCounts& counts, RandomSource& random);

// Character files are a few hundred bytes of text; anything far larger is
// not one and is refused rather than read into memory.
inline constexpr std::size_t kMaxCharacterFileBytes = std::size_t{1} << 20;

// The value of the first line named "Colors" (without regard to case) in a
// character file, or empty text. Nothing else of the file is kept: the file
// also holds the player's password. Throws FileOpenError / Error when the
// file cannot be read or is too large; no message quotes the file's text.
std::string ReadCharacterColors(const std::string& fileName);
// The same rule over bytes already in memory.
std::string FindCharacterColors(std::string_view text);
// A character file's bytes that arrived some other way (a browser's file),
// held to ReadCharacterColors's size limit and message.
std::string CharacterColorsOfBytes(const std::string& fileName, std::string_view bytes);

}  // namespace dyeloom
