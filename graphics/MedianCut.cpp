#include "graphics/MedianCut.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace dyeloom {
namespace {

// Rounds of moving each entry to the mean of its colours.
constexpr int kRefineRounds = 6;
// Of a reduced palette, the share kept back for the colours farthest from
// the rest: one entry in eight.
constexpr std::size_t kOutlierShare = 8;
// Colours no channel of which is farther than this from their entry need no
// entry of their own.
constexpr int kCloseEnough = 24;

int Channel(std::uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFFu); }

int SquaredDistance(const Rgb& p, std::uint32_t rgb) {
  const int dr = p.r - Channel(rgb, 0);
  const int dg = p.g - Channel(rgb, 1);
  const int db = p.b - Channel(rgb, 2);
  return dr * dr + dg * dg + db * db;
}

int WorstChannel(const Rgb& p, std::uint32_t rgb) {
  return std::max({std::abs(p.r - Channel(rgb, 0)), std::abs(p.g - Channel(rgb, 1)),
                   std::abs(p.b - Channel(rgb, 2))});
}

struct Box {
  std::size_t begin, end;  // of the colours, sorted along the split channel when split
  int widestChannel = 0;
  int range = 0;
};

Box Measure(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end) {
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int v = Channel(colours[i].rgb, c);
      low[static_cast<std::size_t>(c)] = std::min(low[static_cast<std::size_t>(c)], v);
      high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], v);
    }
  }
  Box box{begin, end};
  for (int c = 0; c < 3; ++c) {
    const int range = high[static_cast<std::size_t>(c)] - low[static_cast<std::size_t>(c)];
    if (range > box.range) {
      box.range = range;
      box.widestChannel = c;
    }
  }
  return box;
}

// Splits the boxes until there are `count` of them or none can be split.
std::vector<Box> CutBoxes(std::vector<ColourCount>& colours, std::size_t count) {
  std::vector<Box> boxes{Measure(colours, 0, colours.size())};
  while (boxes.size() < count) {
    // The box of widest range (the first such); a box of one colour has none.
    std::size_t widest = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      if (boxes[i].range > boxes[widest].range) widest = i;
    }
    const Box box = boxes[widest];
    if (box.range == 0) break;
    const int c = box.widestChannel;
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [c](const ColourCount& a, const ColourCount& b) {
      const int va = Channel(a.rgb, c), vb = Channel(b.rgb, c);
      return va != vb ? va < vb : a.rgb < b.rgb;
    });
    // At the median pixel, but never between two colours of the same value
    // in the channel when that can be avoided, and never leaving a side empty.
    std::uint64_t total = 0;
    for (auto it = first; it != last; ++it) total += it->pixels;
    std::uint64_t seen = 0;
    std::size_t split = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += colours[i].pixels;
      split = i + 1;
      if (2 * seen >= total) break;
    }
    // Colours of one value in the channel stay together: the cut moves to
    // the nearest change of value (one exists, as the range is not 0).
    const auto changesAt = [&](std::size_t i) {
      return Channel(colours[i].rgb, c) != Channel(colours[i - 1].rgb, c);
    };
    if (!changesAt(split)) {
      std::size_t up = split, down = split;
      while (up < box.end && !changesAt(up)) ++up;
      while (down > box.begin && !changesAt(down)) --down;
      const bool upOk = up<box.end, downOk = down> box.begin;
      split = (upOk && (!downOk || up - split < split - down)) ? up : down;
    }
    boxes[widest] = Measure(colours, box.begin, split);
    boxes.push_back(Measure(colours, split, box.end));
  }
  return boxes;
}

Rgb MeanOf(const std::array<std::uint64_t, 4>& sums) {
  const std::uint64_t n = sums[3];
  const auto mean = [n](std::uint64_t s) { return static_cast<std::uint8_t>((s + n / 2) / n); };
  return {mean(sums[0]), mean(sums[1]), mean(sums[2])};
}

void AddTo(std::array<std::uint64_t, 4>& sums, const ColourCount& colour) {
  for (int c = 0; c < 3; ++c) {
    sums[static_cast<std::size_t>(c)] +=
        std::uint64_t{colour.pixels} * static_cast<std::uint64_t>(Channel(colour.rgb, c));
  }
  sums[3] += colour.pixels;
}

// Moves each entry to the mean of the colours nearest to it; an entry no
// colour is nearest to stays.
void Refine(std::vector<Rgb>& palette, const std::vector<ColourCount>& colours) {
  for (int round = 0; round < kRefineRounds; ++round) {
    std::vector<std::array<std::uint64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
    const NearestColour search(palette);
    for (const ColourCount& colour : colours) AddTo(sums[search.Nearest(colour.rgb)], colour);
    bool moved = false;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      if (sums[i][3] == 0) continue;
      const Rgb mean = MeanOf(sums[i]);
      moved = moved || !(mean == palette[i]);
      palette[i] = mean;
    }
    if (!moved) break;
  }
}

// Gives the colours farthest from the palette (in their worst channel)
// entries of their own, one at a time, while there is room and one is not
// close enough. Adding an entry only brings colours nearer, so each colour's
// distance is updated against the new entry alone.
void AddOutliers(std::vector<Rgb>& palette, const std::vector<ColourCount>& colours,
                 std::size_t maxColours) {
  if (palette.empty()) return;
  std::vector<int> distance(colours.size());
  std::vector<int> off(colours.size());
  {
    const NearestColour search(palette);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Rgb& entry = palette[search.Nearest(colours[i].rgb)];
      distance[i] = SquaredDistance(entry, colours[i].rgb);
      off[i] = WorstChannel(entry, colours[i].rgb);
    }
  }
  while (palette.size() < maxColours) {
    const auto worst = std::max_element(off.begin(), off.end());
    if (*worst <= kCloseEnough) break;
    const std::uint32_t rgb = colours[static_cast<std::size_t>(worst - off.begin())].rgb;
    const Rgb entry{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)};
    palette.push_back(entry);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const int d = SquaredDistance(entry, colours[i].rgb);
      if (d < distance[i]) {
        distance[i] = d;
        off[i] = WorstChannel(entry, colours[i].rgb);
      }
    }
  }
}

// Median cut to `boxes` entries, refined, then outliers added up to maxColours.
std::vector<Rgb> Reduce(const std::vector<ColourCount>& colours, std::size_t boxes,
                        std::size_t maxColours) {
  std::vector<ColourCount> sorted = colours;
  std::vector<Rgb> palette;
  for (const Box& box : CutBoxes(sorted, boxes)) {
    std::array<std::uint64_t, 4> sums{0, 0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) AddTo(sums, sorted[i]);
    palette.push_back(MeanOf(sums));
  }
  Refine(palette, colours);
  AddOutliers(palette, colours, maxColours);
  return palette;
}

}  // namespace

std::vector<ColourCount> CountColours(const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint32_t> sorted(pixels.size());
  std::transform(pixels.begin(), pixels.end(), sorted.begin(),
                 [](std::uint32_t p) { return p & 0x00FFFFFFu; });
  std::sort(sorted.begin(), sorted.end());
  std::vector<ColourCount> counts;
  for (std::uint32_t rgb : sorted) {
    if (counts.empty() || counts.back().rgb != rgb) counts.push_back({rgb, 0});
    ++counts.back().pixels;
  }
  return counts;
}

std::vector<Rgb> MedianCutPalette(const std::vector<ColourCount>& colours, std::size_t maxColours) {
  std::vector<Rgb> palette;
  if (colours.empty() || maxColours == 0) return palette;
  if (colours.size() <= maxColours) {
    for (const ColourCount& colour : colours) {
      palette.push_back({static_cast<std::uint8_t>(colour.rgb >> 16),
                         static_cast<std::uint8_t>(colour.rgb >> 8),
                         static_cast<std::uint8_t>(colour.rgb)});
    }
    return palette;
  }
  // Room is kept for outliers; what they leave unused goes to the boxes in
  // a second run.
  const std::size_t reserve = maxColours / kOutlierShare;
  palette = Reduce(colours, maxColours - reserve, maxColours);
  if (palette.size() < maxColours) {
    const std::size_t used = palette.size() - (maxColours - reserve);
    palette = Reduce(colours, maxColours - used, maxColours);
  }
  return palette;
}

NearestColour::NearestColour(std::vector<Rgb> palette) : palette_(std::move(palette)) {
  order_.resize(palette_.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return palette_[a].g < palette_[b].g; });
  greens_.reserve(order_.size());
  for (std::size_t i : order_) greens_.push_back(palette_[i].g);
}

// The entries are searched in order of green, outwards from the colour's
// green, stopping where green alone is farther than the best found: the
// same answer as a scan of every entry.
std::size_t NearestColour::Nearest(std::uint32_t rgb) const {
  rgb &= 0x00FFFFFFu;
  const int g = Channel(rgb, 1);
  const auto start = static_cast<std::ptrdiff_t>(
      std::lower_bound(greens_.begin(), greens_.end(), g) - greens_.begin());
  int best = INT32_MAX;
  std::size_t bestIndex = 0;
  const auto consider = [&](std::size_t k) {
    const std::size_t index = order_[k];
    const int d = SquaredDistance(palette_[index], rgb);
    if (d < best || (d == best && index < bestIndex)) {
      best = d;
      bestIndex = index;
    }
  };
  const auto n = static_cast<std::ptrdiff_t>(order_.size());
  std::ptrdiff_t up = start, down = start - 1;
  while (up < n || down >= 0) {
    if (up < n) {
      const int dg = greens_[static_cast<std::size_t>(up)] - g;
      if (dg * dg <= best) {
        consider(static_cast<std::size_t>(up++));
      } else {
        up = n;
      }
    }
    if (down >= 0) {
      const int dg = g - greens_[static_cast<std::size_t>(down)];
      if (dg * dg <= best) {
        consider(static_cast<std::size_t>(down--));
      } else {
        down = -1;
      }
    }
  }
  return bestIndex;
}

}  // namespace dyeloom
