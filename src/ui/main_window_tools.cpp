// The main window's text editor, numbering dialog and character chart.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVariant>

#include "app/controller.h"
#include "app/field_edit.h"
#include "automation/file_session.h"
#include "core/symbology.h"
#include "ui/character_chart.h"
#include "ui/main_window.h"
#include "ui/numbering_dialog.h"
#include "ui/text_editor.h"

namespace ui {

namespace {

// A line edit drops its selection when it loses the focus; the chart and the
// editor, reached by the mouse, act on the one it had. Kept as properties.
class SelectionKeeper : public QObject {
 public:
  explicit SelectionKeeper(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::FocusOut) {
      const bool selected = field_->hasSelectedText();
      field_->setProperty("keptStart", selected ? field_->selectionStart() : field_->cursorPosition());
      field_->setProperty("keptLength", selected ? static_cast<int>(field_->selectedText().size()) : 0);
    }
    return false;
  }

 private:
  QLineEdit* field_;
};

struct Selection {
  std::size_t start = 0;
  std::size_t length = 0;
};

Selection selectionOf(const QLineEdit* field) {
  if (field->hasFocus() || !field->property("keptStart").isValid()) {
    const bool selected = field->hasSelectedText();
    return {static_cast<std::size_t>(selected ? field->selectionStart() : field->cursorPosition()),
            static_cast<std::size_t>(selected ? field->selectedText().size() : 0)};
  }
  return {static_cast<std::size_t>(field->property("keptStart").toInt()),
          static_cast<std::size_t>(field->property("keptLength").toInt())};
}

}  // namespace

void MainWindow::buildCharacterChart(QWidget* parent) {
  message_->setObjectName(QStringLiteral("Message"));
  comment_->setObjectName(QStringLiteral("Comment"));
  chart_ = new CharacterChart(parent);
  chart_->onChosen = [this](int code) { insertChartCharacter(code); };
  new SelectionKeeper(message_);
  new SelectionKeeper(comment_);
  chartTarget_ = message_;
  // An entry goes into the comment when it had the focus last, else into the message.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now || now->window() != this || chart_->isAncestorOf(now)) return;
    chartTarget_ = now == comment_ ? comment_ : message_;
  });
}

void MainWindow::showCharacterChart() {
  const auto& s = controller_->settings();
  const bool shown = core::optionApplicability(s.Symbology).characterChart;
  if (shown) chart_->setEntries(s.Symbology, s.CharacterSet);
  chart_->setVisible(shown);
}

void MainWindow::insertChartCharacter(int code) {
  QLineEdit* field = chartTarget_ == comment_ ? comment_ : message_;
  const Selection sel = selectionOf(field);
  const auto& s = controller_->settings();
  const std::string character(1, static_cast<char>(code));
  const app::FieldEdit e =
      app::replaceSelection(field == message_ ? s.Message : s.Comment, sel.start, sel.length, character);
  if (field == message_)
    controller_->setMessage(e.text);
  else
    controller_->setComment(e.text);
  field->setFocus();
  field->setCursorPosition(static_cast<int>(e.caret));
}

void MainWindow::openTextEditor() {
  const Selection sel = selectionOf(message_);
  runTextEditor(*controller_, *session_, sel.start, sel.length, this);
  message_->setFocus();
}

void MainWindow::openNumberingDialog() {
  runNumberingDialog(*controller_, *session_, chart_ && !chart_->isHidden(), this);
}

}  // namespace ui
