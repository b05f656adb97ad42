#pragma once
// A file's portraits, by label: most picture files hold one portrait; a FOX5
// file of a portrait set holds one per gender, or several sets of them.
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

// The label of a file of one portrait.
inline constexpr std::string_view kPortraitLabel = "Portrait";

// The labels as a reader names them: "Male, Female, Unspecified".
std::string LabelList(const std::vector<std::string>& labels);

// Labels made unique in list order: the second "Female" becomes "Female 2",
// the third "Female 3", and so on.
std::vector<std::string> NumberedLabels(const std::vector<std::string_view>& labels);

// "There is no portrait CHOICE: the file has Male, Female" (a label choice
// in double quotes), the refusal of a portrait the file does not have.
std::string NoSuchPortraitMessage(std::string_view choice, const std::vector<std::string>& labels);
std::string NoSuchPortraitMessage(int portrait, const std::vector<std::string>& labels);

// The portrait (from 1) a choice names: a number from 1 in the list's order,
// or a label in any letter case. Throws Error with NoSuchPortraitMessage
// for any other text.
int FindPortrait(const std::vector<std::string>& labels, std::string_view choice);

// The portrait a colour code's gender chooses first: the first "Female",
// "Male" or "Unspecified" portrait for a t code's character after its ten
// colours (or a w code's after its twelve) of '#', '$' or '%'; 1 when the
// code names no gender or the file has no portrait of it.
int PortraitForCode(const std::vector<std::string>& labels, std::string_view code);

}  // namespace dyeloom
