// The main window's text editor, numbering dialog and character chart. The
// window's fields are reached by their names ("Message", "Comment") and the
// chart lives in chartArea(), so this file depends on nothing else of the
// window's layout.
#include <QApplication>
#include <QEvent>
#include <QLayout>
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

QLineEdit* field(QWidget* window, const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }

CharacterChart* chartIn(QWidget* area) {
  return area ? area->findChild<CharacterChart*>(QStringLiteral("AsciiMenu")) : nullptr;
}

// The chart's entry replaces the selection of the comment when it had the
// focus last, else of the message; the focus goes back to that field.
void insertFromChart(MainWindow& window, CharacterChart& chart, int code) {
  QLineEdit* message = field(&window, "Message");
  QLineEdit* comment = field(&window, "Comment");
  QLineEdit* target = chart.property("toComment").toBool() && comment ? comment : message;
  if (!target) return;
  app::Controller& c = window.controller();
  const Selection sel = selectionOf(target);
  const std::string character(1, static_cast<char>(code));
  const bool toMessage = target == message;
  const app::FieldEdit e =
      app::replaceSelection(toMessage ? c.settings().Message : c.settings().Comment, sel.start, sel.length, character);
  if (toMessage)
    c.setMessage(e.text);
  else
    c.setComment(e.text);
  target->setFocus();
  target->setCursorPosition(static_cast<int>(e.caret));
}

}  // namespace

void MainWindow::showCharacterChart() {
  if (!chartArea_) return;
  CharacterChart* chart = chartIn(chartArea_);
  if (!chart) {
    chart = new CharacterChart(chartArea_);
    chartArea_->layout()->addWidget(chart);
    chart->onChosen = [this, chart](int code) { insertFromChart(*this, *chart, code); };
    QLineEdit* message = field(this, "Message");
    QLineEdit* comment = field(this, "Comment");
    if (message) new SelectionKeeper(message);
    if (comment) new SelectionKeeper(comment);
    // Which field had the focus last; the chart's own list does not count.
    connect(qApp, &QApplication::focusChanged, chart, [this, chart, comment](QWidget*, QWidget* now) {
      if (!now || now->window() != this || chart->isAncestorOf(now)) return;
      chart->setProperty("toComment", now == comment);
    });
  }
  const auto& s = controller_->settings();
  const bool shown = core::optionApplicability(s.Symbology).characterChart;
  if (shown) chart->setEntries(s.Symbology, s.CharacterSet);
  chartArea_->setVisible(shown);
}

void MainWindow::openTextEditor() {
  QLineEdit* message = field(this, "Message");
  const Selection sel = message ? selectionOf(message) : Selection{};
  runTextEditor(*controller_, *session_, sel.start, sel.length, this);
  if (message) message->setFocus();
}

void MainWindow::openNumberingDialog() {
  runNumberingDialog(*controller_, *session_, chartArea_ && !chartArea_->isHidden(), this);
}

}  // namespace ui
