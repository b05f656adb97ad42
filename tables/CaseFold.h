#pragma once
// Comparison of names without regard to letter case. Only the ASCII letters a
// to z and A to Z are folded; every other byte compares as it is. The tables
// the program reads are ASCII, and folding just these letters keeps the
// lookup of a value and the check for a present key (which by design folds
// only a to z) in exact agreement.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dyeloom {

constexpr char FoldAsciiCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
  }
  return true;
}

// Hash and equality for unordered containers keyed by names that match
// without regard to letter case. Transparent, so string_view finds std::string keys.
struct AsciiCaseInsensitiveHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : text) {
      hash ^= static_cast<unsigned char>(FoldAsciiCase(c));
      hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
  }
};

struct AsciiCaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return EqualsIgnoringAsciiCase(a, b);
  }
};

}  // namespace dyeloom
