#pragma once
// The small dialog of Color Sweep: which category to sweep, and the base
// code whose colours the other categories keep.
#include <QDialog>

#include "app/UiSeam.h"

class QComboBox;
class QLineEdit;

namespace dyeloom::app {

class SweepChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SweepChoiceDialog(const SweepChoice& initial, QWidget* parent = nullptr);

  SweepChoice Choice() const;

 private:
  QComboBox* category_ = nullptr;
  QLineEdit* baseCode_ = nullptr;
};

}  // namespace dyeloom::app
