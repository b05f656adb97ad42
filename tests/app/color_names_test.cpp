// The colour code fields' tooltips: the colour name each category of the
// field's code selects, following the field as it changes.
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>

#include "app/KromoForm.h"
#include "recolor/CodeSources.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScriptedSeam.h"

using dyeloom::app::TKromoForm;

namespace {

// Sets codes in the form's fields by text, by key presses and by the random command, and compares
// each tooltip with one assembled here. Tip joins the category labels with a list of names, and
// With swaps one name in such a list, so a row states just what differs from the default. The
// lists share one order, and a position in it is also the place of that category's character after
// the leading letter of a code.
const QStringList kCategories = {"Fur",  "Markings", "Hair", "Eyes",  "Badge",
                                 "Vest", "Bracers",  "Cape", "Boots", "Trousers"};

const QStringList kWorkedExampleNames = {
    "FUR SEA BLUE", "MARKS WHITE",  "HAIR BLACK", "EYES MAHOGANY", "BADGE INDIGO",
    "VEST BLACK",   "BRACER BLACK", "CAPE BLACK", "BOOTS BLACK",   "TROUSERS BLACK"};

// The names at index 0 of each category, which the character '#' selects. Codes that cannot be
// read as written end up here too.
const QStringList kDefaultNames = {
    "FUR CAT GRAY", "MARKS CAT GRAY", "HAIR BLOOD RED", "EYES MAHOGANY", "BADGE BLOOD RED",
    "VEST RED",     "BRACER RED",     "CAPE RED",       "BOOTS RED",     "TROUSERS RED"};

// The ten lines a tooltip must hold for these colour names.
QString Tip(const QStringList& names) {
  // Lines are joined without a trailing newline, so the tests for w codes can append further lines
  // that begin with one.
  QStringList lines;
  for (qsizetype p = 0; p < kCategories.size(); ++p) lines << kCategories[p] + ": " + names[p];
  return lines.join('\n');
}

// The list comes in by value, so changing a name leaves the shared constant as it was.
QStringList With(QStringList names, qsizetype category, const char* name) {
  names[category] = QString::fromLatin1(name);
  return names;
}

}  // namespace

class ColorNamesTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  ColorNamesTest() : FormFixture(7) {}

 private slots:
  void init() { OpenForm(); }
  // The form is closed first, so a message raised while closing fails the test too.
  void cleanup() {
    CloseForm();
    QVERIFY(seam_->messages.empty());
  }

  void initialFieldsShowTheirNames();
  void tipFollowsTheCode_data();
  void tipFollowsTheCode();
  void tipFollowsTypingAndEveryFillingCommand();
  void wCodeTipAddsWingsAndAccent();
};

void ColorNamesTest::initialFieldsShowTheirNames() {
  QCOMPARE(Field(1)->toolTip(), Tip(kWorkedExampleNames));
  // An empty field has no tooltip at all, unlike a field holding a code that cannot be read, which
  // shows the default names.
  for (int field = 2; field <= 6; ++field) QVERIFY(Field(field)->toolTip().isEmpty());
}

void ColorNamesTest::tipFollowsTheCode_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QStringList>("names");
  // The names match those of the full code in field 1, so the characters after the tenth category
  // do not affect them.
  QTest::newRow("worked example without its tail") << "t58K#J;;;;;" << kWorkedExampleNames;
  QTest::newRow("default code") << "t################" << kDefaultNames;
  // Decoding reads a code without its leading lower-case "t" as the default.
  QTest::newRow("capital T") << "T58K#J;;;;;$%#" << kDefaultNames;
  QTest::newRow("blank before the t") << " t58K#J;;;;;$%#" << kDefaultNames;
  QTest::newRow("no t at all") << "hello" << kDefaultNames;
  // A character short of its category's colours falls back to index 0.
  QTest::newRow("last hair colour") << "t##O#######" << With(kDefaultNames, 2, "HAIR GREEN YELLOW");
  // 'P' comes right after 'O', the last hair colour, so these two rows pin both sides of the
  // limit.
  QTest::newRow("hair beyond its colours") << "t##P#######" << kDefaultNames;
  // The blank falls back for Fur yet still takes up its place: '%' stays the second character and
  // selects the name for Markings.
  QTest::newRow("blank in fur") << "t %########" << With(kDefaultNames, 1, "MARKS BLACK");
  QTest::newRow("character beyond Latin-1")
      << QStringLiteral("t\u4e00%########") << With(kDefaultNames, 1, "MARKS BLACK");
  QTest::newRow("Latin-1 above 127")
      << QStringLiteral("t\u00e9%########") << With(kDefaultNames, 1, "MARKS BLACK");
  // Missing characters decode as index 0.
  QTest::newRow("t alone") << "t" << kDefaultNames;
  QTest::newRow("short code") << "t5" << With(kDefaultNames, 0, "FUR SEA BLUE");
  // A single blank is not an empty field, so a tooltip appears.
  QTest::newRow("a single blank") << " " << kDefaultNames;
}

void ColorNamesTest::tipFollowsTheCode() {
  QFETCH(QString, code);
  QFETCH(QStringList, names);
  Field(4)->setText(code);
  QCOMPARE(Field(4)->toolTip(), Tip(names));
  // Ten lines exactly: a code read as a t code gets no Wings or Accent line.
  QCOMPARE(Field(4)->toolTip().split('\n').size(), 10);
}

void ColorNamesTest::wCodeTipAddsWingsAndAccent() {
  // Wings are named by Fur's colours, Accent by Vest's.
  Field(3)->setText(QStringLiteral("w58K#J;;;;;5;#$"));
  // The ten category characters come first, then '5' for Wings and ';' for Accent. They give SEA
  // BLUE and BLACK, just as the same characters do for Fur and Vest.
  QCOMPARE(Field(3)->toolTip(), Tip(kWorkedExampleNames) +
                                    "\nWings: FUR SEA BLUE"
                                    "\nAccent: VEST BLACK");
  Field(3)->setText(QStringLiteral("w"));
  QCOMPARE(Field(3)->toolTip(), Tip(kDefaultNames) +
                                    "\nWings: FUR CAT GRAY"
                                    "\nAccent: VEST RED");
  Field(3)->setText(QStringLiteral("W58K#J;;;;;5;"));
  // A capital W is no w code: it reads as the default and loses the two extra lines.
  QCOMPARE(Field(3)->toolTip(), Tip(kDefaultNames));
}

void ColorNamesTest::tipFollowsTypingAndEveryFillingCommand() {
  QLineEdit* field = Field(2);
  field->setFocus();
  // Real key presses test that the tooltip follows edits made by the user, not just setText.
  // Deleting goes from "t5" to "t", still a code with default names, and then to an empty field.
  QTest::keyClicks(field, "t5");
  QCOMPARE(field->toolTip(), Tip(With(kDefaultNames, 0, "FUR SEA BLUE")));
  QTest::keyClick(field, Qt::Key_Backspace);
  QCOMPARE(field->toolTip(), Tip(kDefaultNames));
  QTest::keyClick(field, Qt::Key_Backspace);
  QVERIFY(field->toolTip().isEmpty());

  // Emptying the initial field removes its tooltip.
  Field(1)->clear();
  QVERIFY(Field(1)->toolTip().isEmpty());

  // A random code is decoded like a typed one.
  form_->findChild<QAction*>(QStringLiteral("All1"))->trigger();
  // The random names cannot be predicted, so the form of each line is checked: its label and then
  // at least one character of a name.
  for (int n = 1; n <= 6; ++n) {
    QLineEdit* filled = Field(n);
    QVERIFY(!filled->text().isEmpty());
    const QStringList lines = filled->toolTip().split('\n');
    // Checked before the loop, which uses the line's index to look up one of the ten labels.
    QCOMPARE(lines.size(), 10);
    for (qsizetype p = 0; p < lines.size(); ++p) {
      QVERIFY2(lines[p].startsWith(kCategories[p] + ": "), qPrintable(lines[p]));
      QVERIFY2(lines[p].size() > kCategories[p].size() + 2, qPrintable(lines[p]));
    }
  }
}

QTEST_MAIN(ColorNamesTest)
#include "color_names_test.moc"
