/*
 * Runs the numbering dialog on a model built from the session's numbering. A key in a number field
 * goes to the model, and the field then shows the model's text again. The preamble and postamble
 * fields edit raw characters of their own and report each change to the model through onChanged.
 * So the model is up to date when accept() or reject() hands it to finishNumberingDialog(), and
 * finished_ keeps an ended dialog from handing it over again. Chart entries reach a field through
 * lastAmble_, which follows the focus.
 */
#include "ui/numbering_dialog.h"

#include <functional>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controller.h"
#include "app/field_edit.h"
#include "automation/file_session.h"
#include "core/character_chart.h"
#include "ui/character_chart.h"

namespace ui {

namespace {

using Field = automation::NumberingDialogModel::Field;

// Keys that only move the caret or the selection.
bool movesOnly(const QKeyEvent* e) {
  // The caret keys must reach QLineEdit, which alone moves the caret. Select-all is matched as a
  // key sequence because its binding depends on the platform.
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: return true;
    default: return e->matches(QKeySequence::SelectAll);
  }
}

// Enter and Esc go on to the dialog (OK and Cancel).
bool dialogKey(const QKeyEvent* e) {
  // QLineEdit leaves these keys unhandled, so they travel up to QDialog. Without this test a
  // number field would pass them to the model as characters.
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
}

// The caret may stand at either end of a selection, so the left end is taken. With characters 2 to
// 4 of "12345" selected the start is 1 and the length 3, whichever way it was dragged.
std::size_t caretStart(const QLineEdit* field) {
  return static_cast<std::size_t>(field->hasSelectedText() ? field->selectionStart() : field->cursorPosition());
}

std::size_t caretLength(const QLineEdit* field) {
  return static_cast<std::size_t>(field->hasSelectedText() ? field->selectedText().size() : 0);
}

}  // namespace

// A number field: its text is the model's, and every key goes through the
// model's rules (digits, Backspace, Delete, "-" in the increment); a key it
// refuses beeps.
class NumberField : public QLineEdit {
 public:
  NumberField(automation::NumberingDialogModel& model, Field field, app::Controller& c, QWidget* parent)
      : QLineEdit(parent), model_(model), field_(field), c_(c) {
    // The context menu and drops would change the shown text without asking the model, so both are
    // off.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setText(QString::fromStdString(text()));
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (movesOnly(e) || dialogKey(e)) return QLineEdit::keyPressEvent(e);
    if (e->key() == Qt::Key_Backspace) return apply('\b');
    if (e->key() == Qt::Key_Delete) return apply('\x7f');
    // A key without text, such as a function key, runs no loop and gives no beep. Characters
    // beyond ASCII are passed as code 1, because a plain cast could turn them into digits: U+0131
    // would become 0x31, which is "1".
    const QString typed = e->text();
    for (QChar ch : typed) apply(ch.unicode() < 128 ? static_cast<char>(ch.unicode()) : '\x01');
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mousePressEvent(e);  // no selection paste
  }
  // QLineEdit pastes the mouse selection when the middle button is released, so the release has to
  // be held back as well as the press.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mouseReleaseEvent(e);
  }

 private:
  // Hides QLineEdit::text(): inside this class text() is the model's string, not what the field
  // shows.
  const std::string& text() const {
    return field_ == Field::StartNumber      ? model_.StartNumber
           : field_ == Field::IncrementValue ? model_.IncrementValue
                                             : model_.NumDigits;
  }
  // Asks the model to apply the key at the current selection. A refused key leaves text, caret and
  // selection as they were.
  void apply(char key) {
    std::size_t caret = 0;
    if (!model_.key(field_, key, caretStart(this), caretLength(this), &caret)) {
      c_.beep();
      return;
    }
    // setText() moves the caret to the end, so the model's caret is set after it.
    setText(QString::fromStdString(text()));
    setCursorPosition(static_cast<int>(caret));
  }

  automation::NumberingDialogModel& model_;
  Field field_;
  app::Controller& c_;
};

// The preamble or postamble: its raw characters are the edit copy, the
// field shows their display form, and the keys follow the message box's
// rules, except that Enter always inserts CR LF.
class AmbleField : public QLineEdit {
 public:
  AmbleField(std::string raw, int characterSet, app::Controller& c, QWidget* parent)
      : QLineEdit(parent), raw_(std::move(raw)), set_(characterSet), c_(c) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFont(characterSetFont(characterSet));
    // Starts with the caret at the end, so a chart entry that arrives before any other edit is
    // appended.
    display(raw_.size());
  }

  const std::string& raw() const { return raw_; }
  // Called after raw_ and the display are both updated. The first display in the constructor
  // doesn't call it.
  std::function<void(const std::string&)> onChanged;

  // Inserts at the selection the field had last (kept while it has no focus).
  void insert(std::string_view bytes) {
    // The limit counts raw characters, so the CR LF of one Enter takes two of them.
    const app::FieldEdit e = app::replaceSelection(raw_, start(), length(), bytes, kMax);
    if (!e.changed && !bytes.empty()) c_.beep();  // full
    edit(e);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const auto mods = e->modifiers();
    if (e->key() == Qt::Key_Escape || movesOnly(e)) return QLineEdit::keyPressEvent(e);
    // Consumed here, so Enter doesn't press the default OK button as it does from a number field.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return insert("\r\n");
    if (e->key() == Qt::Key_Backspace) {
      // Alt+Backspace is swallowed rather than passed on: if QLineEdit edited the shown text
      // itself, it would no longer match raw_.
      if (!(mods & Qt::AltModifier)) edit(app::backspace(raw_, start(), length()));
      return;
    }
    if (e->key() == Qt::Key_Delete) {
      edit(app::deleteKey(raw_, start(), length(), mods & Qt::ControlModifier, mods & Qt::ShiftModifier));
      return;
    }
    if (e->key() == Qt::Key_Insert && (mods & Qt::ControlModifier)) {
      // Copies the raw characters, not their display form. With nothing selected the clipboard
      // ends up with an empty text.
      if (app::ClipboardService* clipboard = c_.services().clipboard) {
        clipboard->clear();
        clipboard->setText(raw_.substr(start(), length()));
      }
      return;
    }
    if (e->key() == Qt::Key_Insert && (mods & Qt::ShiftModifier)) {
      app::ClipboardService* clipboard = c_.services().clipboard;
      // Without a clipboard service or a text on it, nothing happens and nothing beeps.
      if (const auto text = clipboard ? clipboard->text() : std::nullopt) insert(*text);
      return;
    }
    // Printable keys only; control codes (Ctrl+C, Ctrl+V, ...) do nothing.
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return;
    std::string bytes;
    // Going by whole code points makes a surrogate pair one character, so refusing it beeps once.
    for (char32_t ch : e->text().toUcs4()) {
      if (ch < 32 || ch == 127) continue;
      if (const auto b = core::typedByte(ch, set_))
        bytes += *b;
      else
        c_.beep();  // neither set has it
    }
    // When every character was refused, insert() is skipped so that the selection isn't replaced
    // by nothing.
    if (!bytes.empty()) insert(bytes);
  }
  void focusOutEvent(QFocusEvent* e) override {
    // Read straight from the field, because hasFocus() is already false here and start() would
    // return the older kept values. It must come before the base call.
    keptStart_ = caretStart(this);
    keptLength_ = caretLength(this);
    QLineEdit::focusOutEvent(e);  // which drops the selection shown
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mouseReleaseEvent(e);
  }

 private:
  static constexpr std::size_t kMax = automation::NumberingDialogModel::kAmbleMax;

  // With "BC" selected in "ABCD", a click into the chart leaves start 1 and length 2 kept, so the
  // entry still replaces "BC".
  std::size_t start() const { return hasFocus() ? caretStart(this) : keptStart_; }
  std::size_t length() const { return hasFocus() ? caretLength(this) : keptLength_; }

  // The one way raw_ changes after construction. raw_ is set before display(), which reads it.
  void edit(const app::FieldEdit& e) {
    if (!e.changed) return;
    raw_ = e.text;
    display(e.caret);
    if (onChanged) onChanged(raw_);
  }
  void display(std::size_t caret) {
    const std::u32string shown = core::shownText(raw_, set_);
    setText(QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size())));
    // The caret counts raw characters and is used as a display position, so this relies on one
    // shown character for each raw one.
    setCursorPosition(static_cast<int>(caret));
    // The kept selection follows the edit, so a further insert without the focus lands behind this
    // one.
    keptStart_ = caret;
    keptLength_ = 0;
  }

  std::string raw_;
  int set_;
  app::Controller& c_;
  std::size_t keptStart_ = 0;
  std::size_t keptLength_ = 0;
};

NumberingDialog::NumberingDialog(app::Controller& controller, automation::FileSession& session, bool withChart,
                                 QWidget* parent)
    : QDialog(parent), c_(controller), session_(session), model_(session.sequence.numbering) {
  setObjectName(QStringLiteral("Increment"));
  setWindowTitle(QStringLiteral("Incremental Numbering"));
  const int set = c_.settings().CharacterSet;

  start_ = new NumberField(model_, Field::StartNumber, c_, this);
  start_->setObjectName(QStringLiteral("StartNumber"));
  increment_ = new NumberField(model_, Field::IncrementValue, c_, this);
  increment_->setObjectName(QStringLiteral("IncrementValue"));
  digits_ = new NumberField(model_, Field::NumDigits, c_, this);
  digits_->setObjectName(QStringLiteral("NumDigits"));
  preamble_ = new AmbleField(model_.Preamble, set, c_, this);
  preamble_->setObjectName(QStringLiteral("Preamble"));
  // The field works on its own copy of the text, so without this the model would never learn of an
  // edit.
  preamble_->onChanged = [this](const std::string& raw) { model_.setPreamble(raw); };
  postamble_ = new AmbleField(model_.Postamble, set, c_, this);
  postamble_->setObjectName(QStringLiteral("Postamble"));
  postamble_->onChanged = [this](const std::string& raw) { model_.setPostamble(raw); };

  enabled_ = new QCheckBox(QStringLiteral("Enable Incremental Numbering"), this);
  enabled_->setObjectName(QStringLiteral("IncrementEnabled"));
  enabled_->setChecked(model_.Enabled);
  // clicked reports the user's clicks only, unlike toggled, which also fires when code sets the
  // box.
  connect(enabled_, &QCheckBox::clicked, this, [this](bool on) { model_.setEnabled(on); });
  auto* frame = new QGroupBox(QStringLiteral("Increment Message"), this);
  auto* frameLayout = new QVBoxLayout(frame);
  message_ = new QRadioButton(QStringLiteral("Bar Code Message"), frame);
  message_->setObjectName(QStringLiteral("IncMsg"));
  supplement_ = new QRadioButton(QStringLiteral("UPC/EAN Supplemental"), frame);
  supplement_->setObjectName(QStringLiteral("IncSup"));
  (model_.NumberMessage ? message_ : supplement_)->setChecked(true);
  connect(message_, &QRadioButton::clicked, this, [this] { model_.setNumberMessage(true); });
  connect(supplement_, &QRadioButton::clicked, this, [this] { model_.setNumberMessage(false); });
  frameLayout->addWidget(message_);
  frameLayout->addWidget(supplement_);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Starting Number:"), start_);
  form->addRow(QStringLiteral("Increment Value:"), increment_);
  form->addRow(QStringLiteral("Number of Digits:"), digits_);
  form->addRow(QStringLiteral("Preamble:"), preamble_);
  form->addRow(QStringLiteral("Postamble:"), postamble_);
  auto* fields = new QVBoxLayout;
  fields->addLayout(form);
  fields->addWidget(frame);

  if (withChart) {
    // 6795 x 4050 twips: the chart beside the fields.
    chart_ = new CharacterChart(this);
    chart_->setEntries(c_.settings().Symbology, set);
    chart_->onChosen = [this](int code) { insertFromChart(code); };
    auto* side = new QVBoxLayout;
    side->addWidget(chart_, 1);
    side->addWidget(enabled_);
    side->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(fields, 1);
    top->addLayout(side, 1);
    // At 15 twips to a pixel, 6795 / 15 = 453 and 4050 / 15 = 270.
    resize(453, 270);
  } else {
    // 3855 x 5300 twips: the check box and buttons below the fields.
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(enabled_);
    top->addStretch(1);
    top->addLayout(buttons);
    resize(257, 353);
  }

  // A chart entry goes into the preamble or postamble, whichever had the
  // focus last, unless another control of the dialog had it after them.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The focus is null when the application loses it, and other windows don't count, so switching
    // away and back keeps the target field.
    if (!now || now->window() != this) return;
    if (now == preamble_ || now == postamble_)
      lastAmble_ = static_cast<AmbleField*>(now);
    else if (!chart_ || !chart_->isAncestorOf(now))
      lastAmble_ = nullptr;
  });
}

NumberingDialog::~NumberingDialog() = default;

void NumberingDialog::insertFromChart(int code) {
  if (!lastAmble_) {
    c_.beep();
    return;
  }
  // The insert comes before setFocus(): it needs the kept selection, which start() and length()
  // use only while the field has no focus.
  lastAmble_->insert(std::string(1, static_cast<char>(code)));
  lastAmble_->setFocus();
}

void NumberingDialog::accept() {
  // A returned warning means the checks failed. finished_ then stays false, so the user can
  // correct the fields or still cancel.
  if (auto warning = session_.finishNumberingDialog(model_, true)) {
    c_.ask({*warning, "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
    return;  // stays open, nothing stored
  }
  finished_ = true;
  QDialog::accept();
}

void NumberingDialog::reject() {
  // Cancelling also goes to the session, once, so that it can run its own ending.
  if (!finished_) session_.finishNumberingDialog(model_, false);
  finished_ = true;
  QDialog::reject();
}

void runNumberingDialog(app::Controller& controller, automation::FileSession& session, bool withChart,
                        QWidget* parent) {
  // withChart is settled here for the dialog's whole life. exec() returns after accept() or
  // reject() has run the ending.
  NumberingDialog dialog(controller, session, withChart, parent);
  dialog.exec();
}

}  // namespace ui
