#pragma once
// The program's identity, for the About box and the command-line companion.
// The values live in resources/VersionInfo.h, which the Windows version
// resource reads too.
#include <string_view>

#include "resources/VersionInfo.h"

namespace dyeloom::version {

inline constexpr std::string_view kProductName = DYELOOM_PRODUCT_NAME;
inline constexpr std::string_view kInternalName = DYELOOM_INTERNAL_NAME;
inline constexpr std::string_view kOriginalFileName = DYELOOM_ORIGINAL_FILENAME;
inline constexpr std::string_view kFileDescription = DYELOOM_FILE_DESCRIPTION;
inline constexpr std::string_view kFileVersion = DYELOOM_FILE_VERSION_STR;
inline constexpr std::string_view kProductVersion = DYELOOM_PRODUCT_VERSION_STR;
inline constexpr std::string_view kComments = DYELOOM_COMMENTS;
inline constexpr std::string_view kCompanyName = DYELOOM_COMPANY_NAME;
inline constexpr std::string_view kLegalCopyright = DYELOOM_LEGAL_COPYRIGHT;
// Shown in the About box and opened by Help > Website...
inline constexpr std::string_view kMaker = DYELOOM_MAKER;
inline constexpr std::string_view kWebsite = DYELOOM_WEBSITE;

inline constexpr int kFileVersionParts[4] = {DYELOOM_FILE_VERSION};
inline constexpr int kProductVersionParts[4] = {DYELOOM_PRODUCT_VERSION};

}  // namespace dyeloom::version
