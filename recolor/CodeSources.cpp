#include "recolor/CodeSources.h"

#include <chrono>
#include <limits>
#include <vector>

#include "core/FileIo.h"
#include "recolor/ColorCode.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

// The highest index a code character can carry: its byte is index + 35.
constexpr int kMaxCodeIndex = 255 - 35;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Overwrites the buffer that held a whole character file before it is freed,
// on every path, so the password in it does not linger in released memory.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& text) : text_(text) {}
  ~WipeOnExit() {
    volatile char* p = text_.data();
    for (std::size_t i = 0; i < text_.size(); ++i) p[i] = 0;
  }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& text_;
};

}  // namespace

RandomSource::RandomSource(std::uint64_t seed) : engine_(seed) {}

RandomSource RandomSource::FromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
  return RandomSource(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() ^
      (std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count() << 17)));
}

int RandomSource::Below(int n) {
  if (n <= 0) return 0;
  // Rejection sampling: draws in the last, incomplete run of n values are
  // thrown away, so every result is equally likely. The engine's output is
  // fixed by the standard, and this reduction is ours, so a seed gives the
  // same numbers on every platform.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  std::uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(draw % range);
}

CategoryColorCounts CountCategoryColors(const TQuarnINIv2& tables) {
  static_assert(std::tuple_size_v<CategoryColorCounts> == kCategoryNames.size());
  CategoryColorCounts counts{};
  for (std::size_t p = 0; p < kCategoryNames.size(); ++p) {
    std::vector<std::string> names;
    tables.ReadSection(kCategoryNames[p], names);
    // A category of more colours than a code byte can name draws only among
    // those it can, so the drawn character always decodes to the drawn index.
    counts[p] = names.size() > static_cast<std::size_t>(kMaxCodeIndex) + 1
                    ? kMaxCodeIndex + 1
                    : static_cast<int>(names.size());
  }
  return counts;
}

std::string RandomColorCode(const CategoryColorCounts& counts, RandomSource& random) {
  std::string code = "t";
  for (int count : counts) code += IndexToCodeChar(random.Below(count));
  return code;
}

std::string RandomColorCode(const TQuarnINIv2& tables, RandomSource& random) {
  return RandomColorCode(CountCategoryColors(tables), random);
}

std::string FindCharacterColors(std::string_view text) {
  // A NUL byte ends the text.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (const auto eq = line.find('='); eq != std::string_view::npos) {
      if (EqualsIgnoringAsciiCase(line.substr(0, eq), "Colors")) {
        return std::string(line.substr(eq + 1));
      }
    }
    // CR LF is one line end; a lone CR or LF is one too.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return {};
}

std::string ReadCharacterColors(const std::string& fileName) {
  std::string contents = ReadWholeFile(fileName, kMaxCharacterFileBytes);
  const WipeOnExit wipe(contents);
  return FindCharacterColors(contents);
}

std::string CharacterColorsOfBytes(const std::string& fileName, std::string_view bytes) {
  if (bytes.size() > kMaxCharacterFileBytes) throw FileTooLargeError(fileName);
  return FindCharacterColors(bytes);
}

}  // namespace dyeloom
