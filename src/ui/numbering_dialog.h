// The "Incremental Numbering" dialog: the fields of the numbering model,
// their key rules, and the character chart beside them while the main
// window shows one. OK and Cancel hand the model to the file session,
// which stores it, regenerates the number and builds.
#pragma once

#include <memory>

#include <QDialog>

#include "automation/numbering.h"

class QCheckBox;
class QRadioButton;
class QPushButton;

namespace app {
class Controller;
}
namespace automation {
class FileSession;
}

namespace ui {

class CharacterChart;
class NumberField;
class AmbleField;

class NumberingDialog : public QDialog {
 public:
  // withChart: the main window's character chart is shown, so the dialog
  // has one too with the same entries.
  NumberingDialog(app::Controller& controller, automation::FileSession& session, bool withChart, QWidget* parent);
  ~NumberingDialog() override;

  const automation::NumberingDialogModel& model() const { return model_; }
  CharacterChart* chart() const { return chart_; }

  void accept() override;  // OK: the checks, then stored
  void reject() override;  // Cancel, Esc and the close box

 private:
  void insertFromChart(int code);

  app::Controller& c_;
  automation::FileSession& session_;
  automation::NumberingDialogModel model_;
  NumberField* start_ = nullptr;
  NumberField* increment_ = nullptr;
  NumberField* digits_ = nullptr;
  AmbleField* preamble_ = nullptr;
  AmbleField* postamble_ = nullptr;
  AmbleField* lastAmble_ = nullptr;  // the one a chart entry goes into; null: beep
  QCheckBox* enabled_ = nullptr;
  QRadioButton* message_ = nullptr;
  QRadioButton* supplement_ = nullptr;
  CharacterChart* chart_ = nullptr;
  bool finished_ = false;
};

// Shows the dialog modally and runs its ending.
void runNumberingDialog(app::Controller& controller, automation::FileSession& session, bool withChart, QWidget* parent);

}  // namespace ui
