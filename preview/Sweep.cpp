/*
 * Builds one sheet by recolouring a portrait once per colour index of a category. ComposeSweep
 * takes the count from SweepColorCount, then for each index has SweepCode write the code,
 * recolours a copy with it and stretches that into the cell SweepViewRect gives. FindSweepCategory
 * turns typed text into the zero-based category these functions take; its -1 fails their shared
 * range check, so ComposeSweep throws.
 */
#include "preview/Sweep.h"

#include <algorithm>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "recolor/CodeSources.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "tables/CaseFold.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

constexpr int kCategoryCount = static_cast<int>(kCategoryNames.size());

bool IsCategory(int category) { return category >= 0 && category < kCategoryCount; }

}  // namespace

int FindSweepCategory(std::string_view text) {
  for (int p = 0; p < kCategoryCount; ++p) {
    if (EqualsIgnoringAsciiCase(text, kCategoryNames[static_cast<std::size_t>(p)])) return p;
  }
  // "1" to "10", digits only: no sign, blank or leading zero.
  if (text.empty() || text.size() > 2 || text[0] == '0') return -1;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kCategoryCount ? number - 1 : -1;
}

int SweepColorCount(const TQuarnINIv2& tables, int category) {
  if (!IsCategory(category)) return 0;
  // Counted as random codes count them, so a sweep never names an index
  // that a code character cannot hold.
  return CountCategoryColors(tables)[static_cast<std::size_t>(category)];
}

std::string SweepCode(std::string_view baseCode, int category, int index) {
  // A "w" base stays a "w" code, so its Wings and Accent are kept.
  std::string code = !baseCode.empty() && (baseCode[0] == 't' || baseCode[0] == 'w')
                         ? std::string(baseCode)
                         : std::string(kDefaultColorCode);
  const std::size_t categoryEnd = 1 + kCategoryNames.size();
  // A short base is padded before the write below, which would otherwise land past its end; a
  // longer one keeps its tail.
  if (code.size() < categoryEnd) code.resize(categoryEnd, '#');
  if (IsCategory(category)) code[1 + static_cast<std::size_t>(category)] = IndexToCodeChar(index);
  return code;
}

// Index 23 is column 3 of row 2, so its left is 285 and its top 190.
Rect SweepViewRect(int index) {
  const int left = kSweepViewSize * (index % kSweepViewsPerRow);
  const int top = kSweepViewSize * (index / kSweepViewsPerRow);
  return {left, top, left + kSweepViewSize, top + kSweepViewSize};
}

Surface32 ComposeSweep(const TQuarnINIv2& tables, const Bitmap& portrait, int category,
                       const std::string& baseCode) {
  if (!IsCategory(category)) {
    throw Error("There is no colour category " + std::to_string(category + 1));
  }
  const int count = SweepColorCount(tables, category);
  // Past this check count is at least 1, so the sheet has at least one column and one row.
  if (count == 0) {
    throw Error("The remap table has no colours for " +
                std::string(kCategoryNames[static_cast<std::size_t>(category)]));
  }
  const int columns = std::min(count, kSweepViewsPerRow);
  // Rounds up so a part-filled last row still gets its height: 23 colours give (23 + 9) / 10 = 3
  // rows.
  const int rows = (count + kSweepViewsPerRow - 1) / kSweepViewsPerRow;
  Surface32 sheet(kSweepViewSize * columns, kSweepViewSize * rows);
  // Asked of the portrait itself, since ViewCopy replaces an empty frame with a new picture.
  const bool remappable = portrait.Remappable();
  for (int index = 0; index < count; ++index) {
    // A fresh copy for every view, so no recolouring reaches another.
    Bitmap working = ViewCopy(portrait);
    RecolourPortrait(tables, working, SweepCode(baseCode, category, index), remappable);
    sheet.StretchDraw(working, SweepViewRect(index));
  }
  return sheet;
}

}  // namespace dyeloom
