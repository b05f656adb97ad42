/*
 * Sets up the main window in a fixed order and holds small helpers its commands share. The colour
 * code methods forward to free functions, passing the window's own remap table, which lives from
 * FormCreate to FormDestroy. Command bodies go through Run, which turns an escaping exception into
 * an error report.
 */
#include "app/KromoForm.h"

#include <QLineEdit>
#include <sstream>

#include "app/AnimationClock.h"
#include "app/AppFont.h"
#include "app/AppTexts.h"
#include "app/ErrorReport.h"
#include "app/QtConvert.h"
#include "app/UiSeam.h"
#include "app/WindowAnimation.h"
#include "graphics/HeldPortrait.h"
#include "preview/Sheet.h"
#include "recolor/CodeSources.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::app {

TKromoForm::TKromoForm(RandomSource& random, UiSeam& seam, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      random_(random),
      seam_(seam) {
  setObjectName(QStringLiteral("KromoForm"));
  setWindowTitle(texts::ApplicationTitle());
  // Menus are windows of their own: let them take the window's font too.
  setAttribute(Qt::WA_WindowPropagation);
  setFont(WindowFont());
  // The table loads before the controls are built: FColorTables is null until then, and the colour
  // methods dereference it.
  FormCreate();
  CreateControls();
  CreateMenu();
  CreateDialogs();
  SetFocusOrder();
  // Needs CreateControls to have run, as it names the fields and connects to both picture views.
  SetAccessibleTexts();
  CreateLivePreview();
  CreatePortraitWatcher();
  CreatePreviewMenu();
  CreateAnimation();
  lastSweep_.baseCode = BytesToFieldText(kDefaultColorCode);
  setAcceptDrops(true);
  // The client area keeps its designed size; the menu bar sits above it.
  const QSize client = centralWidget()->size();
  // A client area 400 pixels high with a menu bar hint of 20 gives a window 420 high.
  setFixedSize(client.width(), client.height() + menuWidget()->sizeHint().height());
  move(0, 0);
}

// The table is freed before the child controls, which the QMainWindow base destructor deletes
// later, so their destruction must not use it.
TKromoForm::~TKromoForm() { FormDestroy(); }

void TKromoForm::FormCreate() {
  FColorTables = std::make_unique<TQuarnINIv2>(std::string());
  const std::string_view table = resources::AsText(resources::RemapTable());
  // The braces matter: with parentheses this would declare a function instead of a stream.
  std::istringstream stream{std::string(table)};
  FColorTables->LoadFromStream(stream);
}

void TKromoForm::FormDestroy() { FColorTables.reset(); }

// RunCommand catches std::exception and types derived from it, so a body must signal failure with
// one of those.
void TKromoForm::Run(const std::function<void()>& body) { RunCommand(seam_, this, body); }

void TKromoForm::ShowUserError(const char* text) {
  seam_.ShowMessage(this, QString::fromLatin1(texts::kErrorCaption), MessageIcon::Error,
                    QString::fromLatin1(text));
}

void TKromoForm::RemapBitmap(Bitmap& bitmap, const std::string& code) const {
  // The dyeloom:: prefix reaches the free function; unqualified, the name would find this member
  // and the call would not compile. The same holds for the forwarders below.
  dyeloom::RemapBitmap(*FColorTables, bitmap, code);
}

void TKromoForm::BuildColormap(const std::string& code, TColormap& map) const {
  dyeloom::BuildColormap(*FColorTables, code, map);
}

void TKromoForm::AddCategoryMap(std::string_view category, int index, TColormap& map) const {
  dyeloom::AddCategoryMap(*FColorTables, category, index, map);
}

std::string TKromoForm::RandomColorCode() {
  return dyeloom::RandomColorCode(*FColorTables, random_);
}

std::string TKromoForm::ReadCharacterColors(const QString& fileName) {
  // Static, because it uses neither the remap table nor other window state.
  return dyeloom::ReadCharacterColors(ToLocalFileName(fileName));
}

}  // namespace dyeloom::app
