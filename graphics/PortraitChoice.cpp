/*
 * Turns a choice's text or a colour code into a portrait number, counted from 1, against a list of
 * labels. The two lookups differ on failure: FindPortrait throws with the label list in its
 * message, while PortraitForCode falls back to 1. Nothing is kept between calls, so a number holds
 * only for the list it was found in.
 */
#include "graphics/PortraitChoice.h"

#include <charconv>
#include <map>
#include <utility>

#include "core/Error.h"
#include "graphics/FileExtension.h"

namespace dyeloom {
namespace {

// The code's colours before its gender character: ten in a t code, twelve
// in a w code.
constexpr std::size_t kTColours = 10;
constexpr std::size_t kWColours = 12;

}  // namespace

std::string LabelList(const std::vector<std::string>& labels) {
  std::string list;
  for (const std::string& label : labels) {
    if (!list.empty()) list.append(", ");
    list.append(label);
  }
  return list;
}

std::vector<std::string> NumberedLabels(const std::vector<std::string_view>& labels) {
  std::map<std::string_view, int> seen;
  std::vector<std::string> numbered;
  numbered.reserve(labels.size());
  for (const std::string_view label : labels) {
    // A new key starts at zero, so a label's first use counts 1 and stays bare: Female, Male,
    // Female gives Female, Male, Female 2.
    const int count = ++seen[label];
    std::string text(label);
    if (count > 1) text.append(" ").append(std::to_string(count));
    numbered.push_back(std::move(text));
  }
  return numbered;
}

std::string NoSuchPortraitMessage(std::string_view choice, const std::vector<std::string>& labels) {
  return "There is no portrait \"" + std::string(choice) + "\": the file has " + LabelList(labels);
}

std::string NoSuchPortraitMessage(int portrait, const std::vector<std::string>& labels) {
  return "There is no portrait " + std::to_string(portrait) + ": the file has " + LabelList(labels);
}

int FindPortrait(const std::vector<std::string>& labels, std::string_view choice) {
  int number = 0;
  const char* end = choice.data() + choice.size();
  const auto parsed = std::from_chars(choice.data(), end, number);
  // The whole text must parse as a number: "2x" stops early and a value too large for int sets an
  // error, so both are tried as labels below.
  if (!choice.empty() && parsed.ec == std::errc() && parsed.ptr == end) {
    if (number < 1 || static_cast<std::size_t>(number) > labels.size()) {
      throw Error(NoSuchPortraitMessage(number, labels));
    }
    return number;
  }
  const std::string wanted = ToLowerAscii(choice);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (ToLowerAscii(labels[i]) == wanted) return static_cast<int>(i) + 1;
  }
  throw Error(NoSuchPortraitMessage(choice, labels));
}

int PortraitForCode(const std::vector<std::string>& labels, std::string_view code) {
  std::size_t at = 0;
  // Index 0 holds the letter, so the gender character sits at 11 after ten colours, or at 13 after
  // twelve.
  if (!code.empty() && code[0] == 't') at = 1 + kTColours;
  if (!code.empty() && code[0] == 'w') at = 1 + kWColours;
  if (at == 0 || at >= code.size()) return 1;
  std::string_view label;
  switch (code[at]) {
    case '#': label = "Female"; break;
    case '$': label = "Male"; break;
    case '%': label = "Unspecified"; break;
    default: return 1;
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The match is exact, so a numbered label such as "Female 2" is passed over.
    if (labels[i] == label) return static_cast<int>(i) + 1;
  }
  return 1;
}

}  // namespace dyeloom
