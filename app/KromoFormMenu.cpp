// The main menu and the file dialogs.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "app/FileDialog.h"
#include "app/KromoForm.h"

namespace dyeloom::app {

namespace {

// Hangs a menu under the menu bar or inside another menu, depending on what the parent turns out
// to be. The parent must be a QMenuBar or a QMenu, since the second cast is used without a test.
// It also becomes the menu's Qt parent and so deletes it.
QMenu* AddMenu(QWidget* parent, const char* name, const char* caption) {
  auto* menu = new QMenu(QString::fromLatin1(caption), parent);
  menu->setObjectName(QString::fromLatin1(name));
  // The menu's action carries the same name as the menu, so a lookup by name must also give the
  // type, as CreateLivePreview does with findChild<QMenu*> for Options1.
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
    bar->addMenu(menu);
  } else {
    qobject_cast<QMenu*>(parent)->addMenu(menu);
  }
  return menu;
}

// The menu owns the new action. Callers connect the returned pointer at once, and keep it in a
// member only where the check mark is used later.
QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void AddSeparator(QMenu* menu, const char* name) {
  menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

// Builds the menus from left to right, in the order they appear. It has to run before
// CreateLivePreview, which finds Options1 and ResettoDefault1 by name and connects to the actions
// and the remap group stored here.
void TKromoForm::CreateMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = AddMenu(MainMenu1, "File1", "&File");
  connect(AddItem(file, "LoadPort1", "&Load Port..."), &QAction::triggered, this,
          &TKromoForm::LoadPortBtnClick);
  connect(AddItem(file, "ReloadPortrait1", "&Reload Portrait"), &QAction::triggered, this,
          &TKromoForm::ReloadPortrait1Click);
  connect(AddItem(file, "Process1", "&Process!"), &QAction::triggered, this,
          &TKromoForm::ProcessBtnClick);
  connect(AddItem(file, "SavePreview1", "&Save Preview..."), &QAction::triggered, this,
          &TKromoForm::SaveBtnClick);
  AddSeparator(file, "N1");
  connect(AddItem(file, "Exit1", "E&xit"), &QAction::triggered, this, &TKromoForm::Exit1Click);

  QMenu* options = AddMenu(MainMenu1, "Options1", "&Options");
  QMenu* remap = AddMenu(options, "RemapLargePreview1", "Remap Large Preview");
  RemapLargePreviewGroup = new QActionGroup(this);
  RemapLargePreviewGroup->setObjectName(QStringLiteral("RemapLargePreviewGroup"));
  RemapLargePreviewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  // None1 stays out of remapChoices_: when it is the checked one, GatherSheetRequest finds no
  // checked choice and leaves largeRemap at 0.
  None1 = AddItem(remap, "None1", "None");
  const char* const remapNames[6] = {"CC11", "CC21", "CC31", "CC41", "CC51", "CC61"};
  const char* const remapCaptions[6] = {"CC#1", "CC#2", "CC#3", "CC#4", "CC#5", "CC#6"};
  // Index i stands for colour code field i + 1, so CC#3 sits at index 2 and gives a largeRemap of
  // 3.
  for (std::size_t i = 0; i < 6; ++i)
    remapChoices_[i] = AddItem(remap, remapNames[i], remapCaptions[i]);
  // Takes whatever the submenu holds at this point, None1 and the six codes, so an item added
  // above this loop would join the exclusive group too.
  for (QAction* choice : remap->actions()) {
    choice->setCheckable(true);
    RemapLargePreviewGroup->addAction(choice);
  }
  // An exclusive group starts with nothing checked; from here on one of the seven choices is
  // always marked.
  None1->setChecked(true);

  QMenu* watermark = AddMenu(options, "Watermark1", "Watermark");
  LoadCustom1 = AddItem(watermark, "LoadCustom1", "Load Custom...");
  // Checkable only so it can show a mark; the mark follows the watermark
  // source, never the click (LoadCustom1Click puts it back first).
  LoadCustom1->setCheckable(true);
  // Qt has already flipped the mark when triggered arrives, which is why the handler restores it.
  // The handler's own setChecked calls do not emit triggered, so it cannot set itself off again.
  connect(LoadCustom1, &QAction::triggered, this, &TKromoForm::LoadCustom1Click);
  connect(AddItem(watermark, "ResettoDefault1", "Reset to Default"), &QAction::triggered, this,
          &TKromoForm::ResettoDefault1Click);
  AddSeparator(watermark, "N2");
  WatermarkMiniImages1 = AddItem(watermark, "WatermarkMiniImages1", "Watermark Mini-Images");
  // It needs no handler here: GatherSheetRequest reads the mark whenever a sheet is made.
  WatermarkMiniImages1->setCheckable(true);

  // This fills the Frame menu straight away and asks OrigPort whether it has a picture, so
  // OrigPort must exist before the menus are built.
  CreateFrameMenu(options);

  QMenu* tools = AddMenu(MainMenu1, "ools1", "&Tools");
  QMenu* random = AddMenu(tools, "RandomColors1", "Random Colors");
  connect(AddItem(random, "All1", "All"), &QAction::triggered, this, &TKromoForm::All1Click);
  // The slots take no argument, so the position in the array picks the field: entry i must be the
  // handler for field i + 1.
  const std::array<void (TKromoForm::*)(), 6> randomSlots = {
      &TKromoForm::Port11Click, &TKromoForm::Port21Click, &TKromoForm::Port31Click,
      &TKromoForm::Port41Click, &TKromoForm::Port51Click, &TKromoForm::Port61Click};
  for (std::size_t i = 0; i < 6; ++i) {
    // The first digit is the port and the last tells the two submenus apart: i = 2 gives Port31
    // here and Port32 under Load Colors.
    const QByteArray name = "Port" + QByteArray::number(static_cast<int>(i) + 1) + "1";
    const QByteArray caption = "Port " + QByteArray::number(static_cast<int>(i) + 1);
    connect(AddItem(random, name.constData(), caption.constData()), &QAction::triggered, this,
            randomSlots[i]);
  }
  QMenu* load = AddMenu(tools, "LoadColors1", "Load Colors");
  const std::array<void (TKromoForm::*)(), 6> loadSlots = {
      &TKromoForm::Port12Click, &TKromoForm::Port22Click, &TKromoForm::Port32Click,
      &TKromoForm::Port42Click, &TKromoForm::Port52Click, &TKromoForm::Port62Click};
  for (std::size_t i = 0; i < 6; ++i) {
    const QByteArray name = "Port" + QByteArray::number(static_cast<int>(i) + 1) + "2";
    const QByteArray caption = "Port " + QByteArray::number(static_cast<int>(i) + 1);
    connect(AddItem(load, name.constData(), caption.constData()), &QAction::triggered, this,
            loadSlots[i]);
  }
  AddSeparator(tools, "N4");
  connect(AddItem(tools, "ColorSweep1", "Color Sweep..."), &QAction::triggered, this,
          &TKromoForm::ColorSweep1Click);
  connect(AddItem(tools, "RemapAreas1", "Remap Areas..."), &QAction::triggered, this,
          &TKromoForm::RemapAreas1Click);

  QMenu* help = AddMenu(MainMenu1, "Help1", "&Help");
  connect(AddItem(help, "UsageHelp1", "Usage Help"), &QAction::triggered, this,
          &TKromoForm::UsageHelp1Click);
  connect(AddItem(help, "Website1", "Website..."), &QAction::triggered, this,
          &TKromoForm::Website1Click);
  AddSeparator(help, "N3");
  connect(AddItem(help, "About1", "&About..."), &QAction::triggered, this,
          &TKromoForm::About1Click);
}

// Creates each dialog once, owned by the form, for the click handlers to run again and again.
// SaveDialog1 must come before SweepSaveDialog, which takes its filters and suffix from it.
void TKromoForm::CreateDialogs() {
  using Kind = FileDialog::Kind;
  // Each filter is the name the dialog shows, then the patterns it filters
  // by in parentheses; the dialog hides that last part (see FilterNames).
  OpenPictureDialog1 = new FileDialog(
      QStringLiteral("OpenPictureDialog1"), Kind::OpenPicture,
      {QStringLiteral("All Supported (*.bmp *.gif *.png *.fox *.fsh)"),
       QStringLiteral("Bitmaps (*.bmp) (*.bmp)"), QStringLiteral("Compuserve GIF (*.gif) (*.gif)"),
       QStringLiteral("Portable Network Graphic (*.png) (*.png)"),
       QStringLiteral("Furcadia FOX Format (*.fox)"),
       QStringLiteral("Furcadia FSH Format (*.fsh)")},
      this);
  // "*" rather than "*.*": names without an extension are files too.
  SaveDialog1 =
      new FileDialog(QStringLiteral("SaveDialog1"), Kind::Save,
                     {QStringLiteral("JPEG Image (*.jpg; *.jpeg) (*.jpg *.jpeg)"),
                      QStringLiteral("Bitmap Files (*.bmp) (*.bmp)"),
                      QStringLiteral("PNG Image (*.png) (*.png)"), QStringLiteral("All Files (*)")},
                     this);
  // Matches the first filter, JPEG, and must be set before SweepSaveDialog reads it below.
  SaveDialog1->SetDefaultSuffix(QStringLiteral("jpg"));
  // One dialog serves all six Load Colors items; the field number travels with the click handler,
  // not with the dialog.
  OpenDialog1 = new FileDialog(
      QStringLiteral("OpenDialog1"), Kind::Open,
      {QStringLiteral("Furcadia Character (*.ini)"), QStringLiteral("All Files (*)")}, this);
  // Supplies only the path of a custom watermark; the picture itself is read each time a sheet is
  // made.
  OpenDialog2 = new FileDialog(QStringLiteral("OpenDialog2"), Kind::Open,
                               {QStringLiteral("Portable Network Graphic (*.png)")}, this);
  // Color Sweep's windows save as Save Preview does, through one dialog of
  // their own that remembers where the last sweep went.
  SweepSaveDialog = new FileDialog(QStringLiteral("SweepSaveDialog"), Kind::Save,
                                   SaveDialog1->NameFilters(), this);
  SweepSaveDialog->SetDefaultSuffix(SaveDialog1->DefaultSuffix());
}

}  // namespace dyeloom::app
