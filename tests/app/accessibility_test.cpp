// The window as a screen reader meets it: every control it can act on has a
// name that says what it is, alike controls are told apart, and the
// descriptions of the pictures and the colour code fields follow their
// contents.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "app/KromoForm.h"
#include "tests/app/FormFixture.h"

namespace {

struct Control {
  QAccessible::Role role;
  QString name;
  QString objectName;  // of the widget, when there is one
  int group;           // controls side by side share a group
};

void Walk(QAccessibleInterface* iface, int group, int& groups, std::vector<Control>& found) {
  if (!iface || !iface->isValid()) return;
  const QObject* object = iface->object();
  found.push_back({iface->role(), iface->text(QAccessible::Name),
                   object ? object->objectName() : QString(), group});
  const int children = ++groups;
  for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), children, groups, found);
}

bool Interactive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::EditableText:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu: return true;
    default: return false;
  }
}

QString Description(QObject* object) {
  return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

}  // namespace

class AccessibilityTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  AccessibilityTest() : FormFixture(7) {}

 private slots:
  void init() {
    OpenForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { CloseForm(); }

  void everyInteractiveControlHasItsOwnName();
  void codeFieldsAndTheirButtonsCarryTheirNames();
  void pictureDescriptionsFollowWhatIsShown();
  void colourNamesAreTheFieldsDescription();
};

void AccessibilityTest::everyInteractiveControlHasItsOwnName() {
  std::vector<Control> controls;
  int groups = 0;
  Walk(QAccessible::queryAccessibleInterface(form_.get()), 0, groups, controls);
  // Alike controls side by side (the code buttons of one panel, the items of
  // one menu) must be told apart; "Port 1" of two menus may be alike.
  QMap<QPair<int, QAccessible::Role>, QStringList> namesByGroup;
  QMap<QAccessible::Role, QStringList> namesByRole;
  int interactive = 0;
  for (const Control& c : controls) {
    if (!Interactive(c.role)) continue;
    ++interactive;
    QVERIFY2(!c.name.trimmed().isEmpty(), qPrintable(c.objectName + " has no name"));
    QStringList& alike = namesByGroup[{c.group, c.role}];
    QVERIFY2(!alike.contains(c.name),
             qPrintable(QStringLiteral("two controls are called \"%1\"").arg(c.name)));
    alike << c.name;
    namesByRole[c.role] << c.name;
  }
  // Six fields, twelve code buttons, four action buttons and the four menus
  // of the menu bar at least: the walk reached the whole window.
  QVERIFY(namesByRole[QAccessible::EditableText].size() == 6);
  QVERIFY(namesByRole[QAccessible::PushButton].size() == 16);
  QVERIFY(interactive >= 26);

  // The two pictures are named as well; the preview takes the focus.
  QStringList pictures;
  for (const Control& c : controls) {
    if (c.objectName == QLatin1String("IMGDisplay") || c.objectName == QLatin1String("OrigPort"))
      pictures << c.objectName + '=' + c.name;
  }
  QCOMPARE(pictures, (QStringList{"IMGDisplay=Preview sheet", "OrigPort=Portrait"}));
}

void AccessibilityTest::codeFieldsAndTheirButtonsCarryTheirNames() {
  // Field, its "R" button, its "L" button, as the layout names them.
  const char* const controls[6][3] = {
      {"Edit1", "Button8", "Button2"},  {"Edit2", "Button9", "Button3"},
      {"Edit3", "Button13", "Button4"}, {"Edit4", "Button10", "Button5"},
      {"Edit5", "Button11", "Button6"}, {"Edit6", "Button12", "Button7"},
  };
  for (int field = 1; field <= 6; ++field) {
    const auto& [edit, random, load] = controls[field - 1];
    const auto name = [](QObject* o) {
      return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    QCOMPARE(name(Find<QLineEdit>(edit)), QStringLiteral("Portrait #%1 Colorcode").arg(field));
    auto* r = Find<QPushButton>(random);
    auto* l = Find<QPushButton>(load);
    QCOMPARE(r->text(), QStringLiteral("R"));
    QCOMPARE(l->text(), QStringLiteral("L"));
    QCOMPARE(name(r), QStringLiteral("Random code for Portrait #%1").arg(field));
    QCOMPARE(r->toolTip(), name(r));
    QCOMPARE(name(l),
             QStringLiteral("Load code for Portrait #%1 from a character file").arg(field));
    QCOMPARE(l->toolTip(), name(l));
    // The label is the field's buddy: clicking its caption focuses the field.
    const auto* label = form_->findChild<QLabel*>(
        QStringLiteral("Label%1").arg(QList<int>{1, 3, 5, 2, 4, 6}[field - 1]));
    QVERIFY(label);
    QCOMPARE(label->buddy(), Find<QLineEdit>(edit));
  }
}

void AccessibilityTest::pictureDescriptionsFollowWhatIsShown() {
  QCOMPARE(Description(Preview()), QStringLiteral("No preview yet"));
  QCOMPARE(Description(Portrait()), QStringLiteral("No portrait"));

  LoadPortrait(WritePortrait("tall.bmp", 90, 100));
  QCOMPARE(Description(Portrait()), QStringLiteral("90 x 100 portrait"));
  Action("Process1")->trigger();
  QCOMPARE(Description(Preview()),
           QStringLiteral("Sheet 285 x 190: the large view and 1 mini-image"));

  Action("All1")->trigger();
  Action("Process1")->trigger();
  QCOMPARE(Description(Preview()),
           QStringLiteral("Sheet 475 x 190: the large view and 6 mini-images"));

  for (int field = 1; field <= 6; ++field) Field(field)->clear();
  Action("Process1")->trigger();
  QCOMPARE(Description(Preview()), QStringLiteral("Sheet 285 x 190: the large view only"));

  // A refused portrait leaves none.
  LoadPortrait(WritePortrait("small.bmp", 40, 40));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(Description(Portrait()), QStringLiteral("No portrait"));
}

void AccessibilityTest::colourNamesAreTheFieldsDescription() {
  QLineEdit* field = Field(1);
  QVERIFY(Description(field).contains(QStringLiteral("Fur: ")));
  QCOMPARE(Description(field), field->toolTip());
  const QString before = Description(field);
  field->setText(QStringLiteral("t##########"));
  QVERIFY(Description(field) != before);
  QCOMPARE(Description(field), field->toolTip());
  field->clear();
  QVERIFY(Description(field).isEmpty());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
