#pragma once
// What a screen reader says about the window's pictures and buttons.
#include <QString>

class QWidget;

namespace dyeloom::app {

// "No preview yet", or "Sheet 475 x 190: the large view and 6 mini-images".
QString SheetDescription(bool hasSheet, int width, int height, int miniImages);
// "No portrait", or "95 x 95 portrait" ("..., frame 1 of 3" for several frames).
QString PortraitDescription(bool hasPortrait, int width, int height, int frame = 1, int frames = 1);

// Sets the widget's description and tells a running screen reader it
// changed (Qt itself does not tell it).
void UpdateAccessibleDescription(QWidget* widget, const QString& description);

QString ColorCodeFieldName(int field);
QString RandomButtonName(int field);
QString LoadButtonName(int field);

}  // namespace dyeloom::app
