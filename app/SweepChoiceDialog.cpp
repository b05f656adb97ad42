/*
 * Asks for a category and a base code, starting from the choice handed in. The widgets hold the
 * state: Choice reads them as they stand, whichever button closed the dialog, so the caller has to
 * check that exec() returned Accepted. The base code is passed on as typed, without being checked
 * here.
 */
#include "app/SweepChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <limits>

#include "app/QtConvert.h"
#include "recolor/ColorCode.h"

namespace dyeloom::app {

SweepChoiceDialog::SweepChoiceDialog(const SweepChoice& initial, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SweepChoiceDialog"));
  setWindowTitle(QStringLiteral("Color Sweep"));

  auto* intro = new QLabel(QStringLiteral("Shows the portrait under every color of one category.\n"
                                          "The other categories keep the colors of the base code."),
                           this);

  category_ = new QComboBox(this);
  category_->setObjectName(QStringLiteral("SweepCategory"));
  // Added in table order, so an index in the box is also an index into kCategoryNames.
  for (const std::string_view name : kCategoryNames) {
    category_->addItem(TableText(name));
  }
  // An index outside the list, such as -1, selects the first category instead of leaving the box
  // without a selection.
  const bool known = initial.category >= 0 && initial.category < category_->count();
  category_->setCurrentIndex(known ? initial.category : 0);

  baseCode_ = new QLineEdit(initial.baseCode, this);
  baseCode_->setObjectName(QStringLiteral("SweepBaseCode"));
  baseCode_->setMaxLength(std::numeric_limits<int>::max());  // codes of any length
  // A line edit puts the cursor after its initial text, which would scroll a long code to its end;
  // this shows its beginning.
  baseCode_->setCursorPosition(0);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Category:"), category_);
  form->addRow(QStringLiteral("&Base code:"), baseCode_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  category_->setFocus();
}

SweepChoice SweepChoiceDialog::Choice() const {
  return {category_->currentIndex(), baseCode_->text()};
}

}  // namespace dyeloom::app
