/*
 * Turns plain flags and numbers into the sentences a screen reader speaks, and puts a sentence on
 * a widget. The text functions touch no widget, so a caller builds the string first and then hands
 * it to UpdateAccessibleDescription, which acts only on a change.
 */
#include "app/AccessibleTexts.h"

#include <QAccessible>
#include <QWidget>

namespace dyeloom::app {

QString SheetDescription(bool hasSheet, int width, int height, int miniImages) {
  if (!hasSheet) return QStringLiteral("No preview yet");
  const QString size = QStringLiteral("Sheet %1 x %2: the large view").arg(width).arg(height);
  if (miniImages <= 0) return size + QStringLiteral(" only");
  // A count of 1 gives "and 1 mini-image", 2 gives "and 2 mini-images".
  return size + QStringLiteral(" and %1 mini-image%2")
                    .arg(miniImages)
                    .arg(miniImages == 1 ? QString() : QStringLiteral("s"));
}

QString PortraitDescription(bool hasPortrait, int width, int height, int frame, int frames) {
  if (!hasPortrait) return QStringLiteral("No portrait");
  QString text = QStringLiteral("%1 x %2 portrait").arg(width).arg(height);
  if (frames > 1) text += QStringLiteral(", frame %1 of %2").arg(frame).arg(frames);
  return text;
}

void UpdateAccessibleDescription(QWidget* widget, const QString& description) {
  // An unchanged text ends here, so refreshing the same picture sends no second event.
  if (widget->accessibleDescription() == description) return;
  widget->setAccessibleDescription(description);
  // Sent after the new text is set, because a screen reader may query the widget as soon as it
  // gets the event.
  QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

QString ColorCodeFieldName(int field) {
  return QStringLiteral("Portrait #%1 Colorcode").arg(field);
}

QString RandomButtonName(int field) {
  return QStringLiteral("Random code for Portrait #%1").arg(field);
}

QString LoadButtonName(int field) {
  return QStringLiteral("Load code for Portrait #%1 from a character file").arg(field);
}

}  // namespace dyeloom::app
