#include "recolor/Recolor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {

std::array<int, kColorNames.size()> CodeColorIndices(std::string_view code) {
  const bool twelve = IsWCode(code);
  if (code.empty() || (code.front() != 't' && !twelve)) code = kDefaultColorCode;
  code.remove_prefix(1);
  std::array<int, kColorNames.size()> indices{};
  const std::size_t read = twelve ? kColorNames.size() : kCategoryNames.size();
  for (std::size_t p = 0; p < read; ++p) {
    // Characters after the last colour are never read; a missing one counts
    // as index 0, so a short code recolours every category, like the default.
    indices[p] = p < code.size() ? CodeCharToIndex(code[p]) : 0;
  }
  return indices;
}

std::array<int, kCategoryNames.size()> CodeIndices(std::string_view code) {
  const auto all = CodeColorIndices(code);
  std::array<int, kCategoryNames.size()> indices{};
  std::copy_n(all.begin(), indices.size(), indices.begin());
  return indices;
}

std::string ResolveColorName(const TQuarnINIv2& tables, std::string_view category, int index) {
  std::string name = tables.ReadString(category, std::to_string(index), "");
  if (name.empty()) name = tables.ReadString(category, "0", "");
  return name;
}

std::vector<int> CategorySourceIndices(const TQuarnINIv2& tables, int category) {
  if (category < 0 || category >= static_cast<int>(kCategoryNames.size())) return {};
  // Every colour of a category replaces the same sources (the remap areas
  // test holds the embedded table to it); colour 0 is the one every
  // category has.
  const std::string color =
      ResolveColorName(tables, kCategoryNames[static_cast<std::size_t>(category)], 0);
  if (color.empty()) return {};
  std::vector<std::string> keys;
  tables.ReadSection(color, keys);
  std::vector<int> sources;
  for (const std::string& key : keys) {
    const std::int32_t source = StrToInt(key);
    if (source >= 0 && source <= 255) sources.push_back(source);
  }
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  return sources;
}

void AddCategoryMap(const TQuarnINIv2& tables, std::string_view category, int index,
                    TColormap& map) {
  const std::string name = ResolveColorName(tables, category, index);
  if (name.empty()) return;
  std::vector<std::string> sources;
  tables.ReadSection(name, sources);
  for (const std::string& key : sources) {
    // The value is converted before the key, so a section whose value and
    // key are both bad reports the value.
    const std::int32_t replacement = tables.ReadInteger(name, key, 0);
    const std::int32_t source = StrToInt(key);
    SetColormapEntry(map, source, replacement);
  }
}

void BuildColormap(const TQuarnINIv2& tables, std::string_view code, TColormap& map) {
  ClearColormap(map);
  const auto indices = CodeIndices(code);
  for (std::size_t p = 0; p < kCategoryNames.size(); ++p) {
    AddCategoryMap(tables, kCategoryNames[p], indices[p], map);
  }
}

std::array<std::uint8_t, 256> RemapLookup(const TQuarnINIv2& tables, const std::string& code) {
  std::array<std::uint8_t, 256> lookup;
  for (int value = 0; value < 256; ++value) lookup[value] = static_cast<std::uint8_t>(value);
  if (code.empty()) return lookup;
  TColormap map;
  BuildColormap(tables, code, map);
  // Every pixel value is one of 256 indices, so a 256-entry table built from
  // the map gives the same result as looking every pixel up: sources are
  // unique, sources outside 0..255 never match a pixel, a negative
  // replacement means "keep", and a replacement is written as its low 8
  // bits. Pixels are read from their original value only, so replacements
  // never chain.
  for (const TColormapEntry& entry : map) {
    if (entry.Source >= 0 && entry.Source <= 255 && entry.Replacement >= 0) {
      lookup[entry.Source] = static_cast<std::uint8_t>(entry.Replacement & 0xFF);
    }
  }
  return lookup;
}

void RemapBitmap(const TQuarnINIv2& tables, Bitmap& bitmap, const std::string& code) {
  if (code.empty() || bitmap.Format() != PixelFormat::Bpp8) return;
  const auto lookup = RemapLookup(tables, code);  // may throw: no pixel has changed yet
  const int width = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) row[x] = lookup[row[x]];
  }
}

}  // namespace dyeloom
