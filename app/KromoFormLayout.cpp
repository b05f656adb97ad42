// The window's controls: where each one sits, what it says and in which
// order the keyboard visits them.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <vector>

#include "app/CaptionPanel.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/SheetView.h"

namespace dyeloom::app {

namespace {

// The parent deletes the button, so the pointer returned is for use, not for ownership. The
// geometry counts from the parent's top left corner, not the window's.
QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent, QRect geometry) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

// A label keeps its designed width unless the font needs more: a caption
// is never cut off, whatever fonts the system has.
QLabel* MakeFieldLabel(const char* name, const char* caption, QWidget* parent, QPoint at) {
  constexpr int kDesignWidth = 104;
  constexpr int kHeight = 13;
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  // Measured once the label has its parent, whose font it takes over. A caption 90 pixels wide
  // keeps the width of 104, one of 120 widens the label to 120; only the width grows, the height
  // stays 13.
  const int needed = label->fontMetrics().horizontalAdvance(label->text());
  label->setGeometry(at.x(), at.y(), std::max(kDesignWidth, needed), kHeight);
  return label;
}

// One colour code field with its label and two buttons. Positions are relative to Panel4, and
// sizes are left to CreateColorCodeFields since they are the same for each row.
struct ColorCodeFieldLayout {
  const char* labelName;
  QPoint labelAt;
  const char* labelCaption;
  const char* editName;
  QPoint editAt;
  const char* initialText;
  const char* randomName;
  QPoint randomAt;
  // A member pointer, so that connect can take the slot straight from the table. The slots have
  // their field number built in: the row at index 3 must name Port41Click, which fills field 4.
  void (TKromoForm::*randomSlot)();
  const char* loadName;
  QPoint loadAt;
  void (TKromoForm::*loadSlot)();
};

// Fields 1 to 3 in the left column, 4 to 6 in the right one.
// clang-format off
const ColorCodeFieldLayout kColorCodeFields[6] = {
  {"Label1", {4, 1},    "Portrait #1 Colorcode", "Edit1", {3, 16},   "t58K#J;;;;;$%#",
   "Button8",  {96, 16},  &TKromoForm::Port11Click, "Button2", {112, 16}, &TKromoForm::Port12Click},
  {"Label3", {4, 37},   "Portrait #2 Colorcode", "Edit2", {4, 51},   "",
   "Button9",  {97, 51},  &TKromoForm::Port21Click, "Button3", {113, 51}, &TKromoForm::Port22Click},
  {"Label5", {4, 73},   "Portrait #3 Colorcode", "Edit3", {4, 86},   "",
   "Button13", {97, 86},  &TKromoForm::Port31Click, "Button4", {113, 86}, &TKromoForm::Port32Click},
  {"Label2", {130, 1},  "Portrait #4 Colorcode", "Edit4", {130, 16}, "",
   "Button10", {224, 16}, &TKromoForm::Port41Click, "Button5", {240, 16}, &TKromoForm::Port42Click},
  {"Label4", {130, 37}, "Portrait #5 Colorcode", "Edit5", {131, 51}, "",
   "Button11", {224, 52}, &TKromoForm::Port51Click, "Button6", {240, 52}, &TKromoForm::Port52Click},
  {"Label6", {130, 73}, "Portrait #6 Colorcode", "Edit6", {130, 86}, "",
   "Button12", {224, 86}, &TKromoForm::Port61Click, "Button7", {240, 86}, &TKromoForm::Port62Click},
};
// clang-format on

}  // namespace

void TKromoForm::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  // The panels below are placed by fixed numbers that add up to this size: Panel2 starts at 198
  // and is 115 high, which ends at 313. A change to one means changing the others.
  client->setFixedSize(485, 313);
  setCentralWidget(client);

  Panel1 = new CaptionPanel(QStringLiteral("Panel1"), QStringLiteral("Preview Area"), client);
  Panel1->setGeometry(0, 0, 485, 199);
  IMGDisplay = new SheetView(QStringLiteral("IMGDisplay"), Panel1);
  IMGDisplay->setGeometry(6, 5, 473, 189);

  Panel2 = new CaptionPanel(QStringLiteral("Panel2"), QString(), client);
  // Starts one pixel above the end of Panel1, which covers rows 0 to 198, so the two share a row.
  Panel2->setGeometry(0, 198, 485, 115);
  Panel3 = new CaptionPanel(QStringLiteral("Panel3"), QStringLiteral("Portrait"), Panel2);
  Panel3->setGeometry(0, 1, 107, 111);
  OrigPort = new PortraitView(QStringLiteral("OrigPort"), Panel3);
  OrigPort->setGeometry(5, 9, 95, 95);
  Panel4 = new CaptionPanel(QStringLiteral("Panel4"), QString(), Panel2);
  Panel4->setGeometry(109, 1, 260, 111);
  Panel6 = new CaptionPanel(QStringLiteral("Panel6"), QString(), Panel2);
  Panel6->setGeometry(370, 1, 112, 111);

  // Both calls come last because they put their controls into Panel4 and Panel6, which must exist
  // by then.
  CreateColorCodeFields();
  CreateActionButtons();
}

void TKromoForm::CreateColorCodeFields() {
  for (std::size_t i = 0; i < std::size(kColorCodeFields); ++i) {
    const ColorCodeFieldLayout& f = kColorCodeFields[i];
    QLabel* label = MakeFieldLabel(f.labelName, f.labelCaption, Panel4, f.labelAt);

    auto* edit = new QLineEdit(QString::fromLatin1(f.initialText), Panel4);
    edit->setObjectName(QString::fromLatin1(f.editName));
    edit->setGeometry(f.editAt.x(), f.editAt.y(), 91, 21);
    // Without this QLineEdit would cut a code at its default limit of 32767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());  // codes of any length
    codeFields_[i] = edit;
    // The captions hold no ampersand, so this adds no shortcut key; it ties the label to the
    // field, which a screen reader can then name by it.
    label->setBuddy(edit);
    // The initial text was set before the connection below exists, so the first tip has to be
    // asked for here. The call dereferences FColorTables, which must therefore be set before the
    // controls are created.
    UpdateColorNamesTip(edit);
    // The pointer is captured by value, because the loop's variable is gone when the signal
    // arrives.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { UpdateColorNamesTip(edit); });
    edit->installEventFilter(this);  // character file drops

    randomButtons_[i] = MakeButton(f.randomName, "R", Panel4, {f.randomAt, QSize(15, 21)});
    connect(randomButtons_[i], &QPushButton::clicked, this, f.randomSlot);
    loadButtons_[i] = MakeButton(f.loadName, "L", Panel4, {f.loadAt, QSize(15, 21)});
    connect(loadButtons_[i], &QPushButton::clicked, this, f.loadSlot);
  }
}

void TKromoForm::CreateActionButtons() {
  Label7 = new QLabel(QStringLiteral("Actions"), Panel6);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label7->setGeometry(1, 1, 110, 13);  // along the top edge, inside the bevel

  LoadPortBtn = MakeButton("LoadPortBtn", "Load Port...", Panel6, {14, 17, 90, 20});
  connect(LoadPortBtn, &QPushButton::clicked, this, &TKromoForm::LoadPortBtnClick);
  ProcessBtn = MakeButton("ProcessBtn", "Process!", Panel6, {13, 40, 90, 20});
  connect(ProcessBtn, &QPushButton::clicked, this, &TKromoForm::ProcessBtnClick);
  SaveBtn = MakeButton("SaveBtn", "Save Preview...", Panel6, {13, 63, 90, 22});
  connect(SaveBtn, &QPushButton::clicked, this, &TKromoForm::SaveBtnClick);
  Button1 = MakeButton("Button1", "About", Panel6, {13, 88, 90, 20});
  connect(Button1, &QPushButton::clicked, this, &TKromoForm::About1Click);
}

// Runs after CreateControls, since it needs the fields and buttons made there.
void TKromoForm::SetFocusOrder() {
  // The preview, the fields, then the "L" buttons, then the "R" buttons of
  // fields 1, 2, 4, 5, 6 and 3, then the action buttons from top to bottom.
  std::vector<QWidget*> order{IMGDisplay};
  order.insert(order.end(), codeFields_.begin(), codeFields_.end());
  order.insert(order.end(), loadButtons_.begin(), loadButtons_.end());
  // Fields count from 1 and the array from 0: field 3, visited last, is randomButtons_[2].
  for (const int field : {1, 2, 4, 5, 6, 3}) order.push_back(randomButtons_[field - 1]);
  order.insert(order.end(), {LoadPortBtn, ProcessBtn, SaveBtn, Button1});
  // Each call links one widget to the one after it, so the pairs must be set from first to last
  // for the chain to hold. Starting at 1 gives the first widget no predecessor.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // The preview comes first in the order, but typing starts in field 1.
  CodeField(1)->setFocus();
}

}  // namespace dyeloom::app
