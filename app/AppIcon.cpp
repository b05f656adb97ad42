/*
 * Builds one icon from two embedded PNG images, decoding each into a pixmap.
 */
#include "app/AppIcon.h"

#include <QPixmap>
#include <span>

#include "resources/Resources.h"

namespace dyeloom::app {

namespace {
void AddPng(QIcon& icon, std::span<const std::uint8_t> png) {
  QPixmap pixmap;
  // An image that fails to decode is skipped; if both fail, the icon stays null.
  if (pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) {
    icon.addPixmap(pixmap);
  }
}
}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  AddPng(icon, resources::AppIcon64());
  AddPng(icon, resources::AppIcon256());
  return icon;
}

}  // namespace dyeloom::app
