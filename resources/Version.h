#pragma once
// The program's identity: one place for the About box, the command-line
// companion and the Windows version resource.
#include <string_view>

namespace dyeloom::version {

inline constexpr std::string_view kProductName = "Dyeloom";
inline constexpr std::string_view kInternalName = "Dyeloom";
inline constexpr std::string_view kOriginalFileName = "Dyeloom.exe";
inline constexpr std::string_view kFileDescription = "Dyeloom: Furcadia Portrait Preview Generator";
inline constexpr std::string_view kFileVersion = "1.2.0.19";
inline constexpr std::string_view kProductVersion = "1.2.0.0";
inline constexpr std::string_view kComments = "This program has no warranty whatsoever!";
inline constexpr std::string_view kCompanyName = "The Dyeloom developers";
inline constexpr std::string_view kLegalCopyright = "Copyright (C) 2026 The Dyeloom developers";
// Shown in the About box and opened by Help > Website...
inline constexpr std::string_view kMaker = "Made by the Dyeloom developers";
inline constexpr std::string_view kWebsite = "https://dyeloom.example.org/";

inline constexpr int kFileVersionParts[4] = {1, 2, 0, 19};
inline constexpr int kProductVersionParts[4] = {1, 2, 0, 0};

}  // namespace dyeloom::version
