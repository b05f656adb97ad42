// Exit and the Help menu.
#include <QUrl>

#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/UiSeam.h"
#include "resources/Version.h"

namespace dyeloom::app {

void TKromoForm::Exit1Click() {
  Run([this] { close(); });  // the same as the title bar's close button
}

void TKromoForm::UsageHelp1Click() {
  Run([this] {
    // Caption and text are read as Latin-1, one character per byte, so a multi-byte UTF-8
    // character in either constant would show as several wrong ones.
    seam_.ShowMessage(this, QString::fromLatin1(texts::kUsageHelpCaption), MessageIcon::Information,
                      QString::fromLatin1(texts::kUsageHelp));
  });
}

void TKromoForm::About1Click() {
  Run([this] {
    seam_.ShowMessage(this, QString::fromLatin1(texts::kAboutCaption), MessageIcon::Information,
                      texts::AboutText());
  });
}

void TKromoForm::Website1Click() {
  Run([this] {
    const std::string_view address = version::kWebsite;
    // A string_view promises no terminating zero, so its length is passed along; fromUtf8 given
    // the pointer alone would read on to the first zero byte.
    seam_.OpenUrl(QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))));
  });
}

}  // namespace dyeloom::app
