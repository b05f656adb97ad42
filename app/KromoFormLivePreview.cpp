// Live Preview: while it is on, the sheet follows the codes, the choices of
// the Options menu and the portrait without pressing Process.
#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <exception>

#include "app/KromoForm.h"
#include "app/LivePreview.h"
#include "app/PortraitView.h"

namespace dyeloom::app {

void TKromoForm::CreateLivePreview() {
  livePreview_ = new LivePreview([this] { LivePreviewRebuild(); }, this);

  auto* options = findChild<QMenu*>(QStringLiteral("Options1"));
  options->addSeparator()->setObjectName(QStringLiteral("N5"));
  // A choice of this run only: off at start, like every other option.
  LivePreview1 = options->addAction(QStringLiteral("&Live Preview"));
  LivePreview1->setObjectName(QStringLiteral("LivePreview1"));
  LivePreview1->setCheckable(true);
  connect(LivePreview1, &QAction::toggled, this, [this](bool on) {
    livePreview_->SetOn(on);
    livePreview_->Request();
  });

  const auto request = [this] { livePreview_->Request(); };
  for (QLineEdit* field : codeFields_) connect(field, &QLineEdit::textChanged, this, request);
  connect(RemapLargePreviewGroup, &QActionGroup::triggered, this, request);
  connect(WatermarkMiniImages1, &QAction::toggled, this, request);
  // After their own handlers, which set the watermark file.
  connect(LoadCustom1, &QAction::triggered, this, request);
  connect(findChild<QAction*>(QStringLiteral("ResettoDefault1")), &QAction::triggered, this,
          request);
  connect(OrigPort, &PortraitView::PictureChanged, this, request);
}

void TKromoForm::LivePreviewRebuild() {
  if (!livePreview_->IsOn() || !OrigPort->HasPicture()) return;
  try {
    ShowNewSheet();
  } catch (const std::exception&) {
    // A watermark file that cannot be read, say: Process reports it; while
    // the user types the last good sheet stays.
  }
}

}  // namespace dyeloom::app
