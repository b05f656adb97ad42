#pragma once
// The window's own texts: captions and the messages it shows.
#include <QString>

namespace dyeloom::app::texts {

// The application title: the window caption and the error report's caption.
QString ApplicationTitle();

// Caption of the messages about the user's work (no portrait, wrong size...).
inline constexpr char kErrorCaption[] = "Error";

// The portrait refusals live with the portrait rules, shared with the
// command-line companion (graphics/PortraitRules.h).
inline constexpr char kNoPortrait[] = "No portrait loaded!";
inline constexpr char kNothingToSave[] = "No preview image generated; Cannot save.";

inline constexpr char kUsageHelpCaption[] = "Usage Help";
inline constexpr char kUsageHelp[] =
    "Dyeloom Usage\n\n"
    "Right now, this application is a little bit picky about what images it will take.\n"
    "It only accepts 95x95 8-bit indexed color images as ports,\n"
    "and the indexes need to be in a specific order.\n\n"
    "Generally, you can get a suitable image by exporting your portrait from FSHed.\n\n"
    "Custom watermarks should be alpha-channel PNG files, although their size\n"
    "is not restricted, they get resized to fit across a portrait regardless.";

inline constexpr char kAboutCaption[] = "About";
// Eleven lines: name and version, maker, web page, the libraries inside,
// questions and donations, and the companion script for web sites.
QString AboutText();

}  // namespace dyeloom::app::texts
