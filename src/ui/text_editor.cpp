/*
 * Edits the bar code message as plain text in a modal dialog. Bytes become display text through
 * toEditorText() and return through fromEditorText(), both using the character set read at
 * opening, while lineEnd_ remembers which line ends to write back. The controller's message
 * changes only on Return To Stripix or on a Yes when the window is closed. A message with control
 * characters is never loaded, so a caller must test canEdit() first and call refuse() instead of
 * exec().
 */
#include "ui/text_editor.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/message_file.h"
#include "core/errors.h"
#include "ui/character_chart.h"

namespace ui {

namespace {

const std::vector<app::FileFilter> kAllFiles{{"All Files (*.*)", "*.*"}};

QString fromUcs4(const std::u32string& text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string toUcs4(QString text) {
  // A selection or document separates its lines by the paragraph separator.
  text.replace(QChar::ParagraphSeparator, QChar('\n'));
  // toUcs4() joins surrogate pairs into one code. The copy is needed because uint and char32_t are
  // distinct types.
  const QList<uint> ucs4 = text.toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
}

}  // namespace

// The text area: typed characters are converted by the character set, and
// cut, copy and paste go through the editor's menu items (the clipboard
// service, with the raw characters), whichever keys ask for them.
class EditorArea : public QPlainTextEdit {
 public:
  EditorArea(TextEditor& editor, int characterSet) : QPlainTextEdit(&editor), editor_(editor), set_(characterSet) {
    setObjectName(QStringLiteral("txtEdit"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The standard context menu would cut, copy and paste through Qt's own clipboard code, past
    // the editor's methods.
    setContextMenuPolicy(Qt::NoContextMenu);
  }

 protected:
  bool event(QEvent* e) override {
    // Leave the clipboard keys to the menu's shortcuts.
    if (e->type() == QEvent::ShortcutOverride && clipboardKey(static_cast<QKeyEvent*>(e))) {
      // QPlainTextEdit would accept this event and so claim the key for itself, and the menu's
      // shortcut would never fire.
      e->ignore();
      return true;
    }
    return QPlainTextEdit::event(e);
  }

  void keyPressEvent(QKeyEvent* e) override {
    // Reached by other bindings of the same commands, such as Shift+Insert, and by the menu's own
    // keys while their item is disabled, since a disabled action has no working shortcut.
    if (e->matches(QKeySequence::Cut)) return editor_.cut();
    if (e->matches(QKeySequence::Copy)) return editor_.copy();
    if (e->matches(QKeySequence::Paste)) return editor_.paste();
    const QString typed = e->text();
    // Enter, Backspace and the arrow keys fail this test, by a control code or an empty text, and
    // keep their normal handling in QPlainTextEdit.
    const bool printable =
        !typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() != 127; });
    if (printable) {
      insertPlainText(converted(typed));
      ensureCursorVisible();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }

  void inputMethodEvent(QInputMethodEvent* e) override {
    // Text is converted once it is committed and nothing is still being composed. Other events go
    // to the base class, which shows the composition.
    if (e->preeditString().isEmpty() && !e->commitString().isEmpty()) {
      insertPlainText(converted(e->commitString()));
      e->accept();
      return;
    }
    QPlainTextEdit::inputMethodEvent(e);
  }

  // Dropped and middle-click text is converted as typed text is.
  void insertFromMimeData(const QMimeData* source) override {
    if (source && source->hasText()) insertPlainText(converted(source->text()));
  }

 private:
  static bool clipboardKey(const QKeyEvent* k) {
    return k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste);
  }

  // Line ends of dropped text become line breaks; other control codes, and
  // a character neither set has, are refused with a beep.
  QString converted(QString typed) const {
    // CR LF has to be replaced first: "a\r\nb" gives "a\nb", while replacing single CRs first
    // would give two line breaks.
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    // Collects display characters, not message bytes. Those are made later by fromEditorText().
    std::u32string out;
    for (char32_t c : toUcs4(typed)) {
      if (c == U'\n' || c == U'\t') {
        out += c;
      } else if (c < 32 || c == 127) {
        editor_.refuseKey();
      } else if (const auto shown = automation::typedEditorCharacter(c, set_)) {
        out += *shown;
      } else {
        editor_.refuseKey();
      }
    }
    return fromUcs4(out);
  }

  TextEditor& editor_;
  int set_;
};

TextEditor::TextEditor(app::Controller& controller, automation::FileSession& session, std::size_t selectionStart,
                       std::size_t selectionLength, QWidget* parent)
    : QDialog(parent), c_(controller), session_(session) {
  setObjectName(QStringLiteral("frmEditor"));
  setWindowTitle(
      QString::fromLatin1(automation::kEditorTitle.data(), static_cast<qsizetype>(automation::kEditorTitle.size())));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  // Read once and shared with the text area, so typing, loading and storing all convert by the
  // same set.
  characterSet_ = c_.settings().CharacterSet;
  const std::string& message = c_.settings().Message;
  controlCharacters_ = automation::HasControlCharacters(message);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  area_ = new EditorArea(*this, characterSet_);
  layout->addWidget(area_);  // fills the client area, also when resized

  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  fileMenu_->setObjectName(QStringLiteral("mnuFile"));
  fileMenu_->addAction(QStringLiteral("&New"), this, [this] { newText(); });
  fileMenu_->addAction(QStringLiteral("&Open..."), this, [this] { openFile(); });
  fileMenu_->addAction(QStringLiteral("Save &As..."), this, [this] { saveAs(); });
  fileMenu_->addSeparator();
  fileMenu_->addAction(QStringLiteral("&Return To Stripix"), this, [this] { returnToStripix(); });
  fileMenu_->addSeparator();
  fileMenu_->addAction(QStringLiteral("Abort/&Exit"), this, [this] { abortExit(); });
  editMenu_ = bar->addMenu(QStringLiteral("&Edit"));
  editMenu_->setObjectName(QStringLiteral("mnuEdit"));
  cut_ = editMenu_->addAction(QStringLiteral("Cu&t"), this, [this] { cut(); });
  cut_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  copy_ = editMenu_->addAction(QStringLiteral("C&opy"), this, [this] { copy(); });
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  paste_ = editMenu_->addAction(QStringLiteral("&Paste"), this, [this] { paste(); });
  paste_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // The items are enabled or disabled only as the menu opens, so cut(), copy() and paste() test
  // their conditions again.
  connect(editMenu_, &QMenu::aboutToShow, this, [this] { refreshEditItems(); });

  resize(600, 400);
  // Centres on the parent's screen, else the primary one, within the area free of task bars. On a
  // free area of 1920 x 1040 at the origin the corner lands at 660, 320.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  if (controlCharacters_) return;  // refuse() closes it before it is shown

  area_->setFont(characterSetFont(characterSet_));
  setEditorText(message);
  QTextCursor cursor = area_->textCursor();
  // Both ends are held inside the message: with 10 bytes, a start of 8 and a length of 5, the end
  // is 10 and not 13.
  const std::size_t start = std::min(selectionStart, message.size());
  const std::size_t end = std::min(start + selectionLength, message.size());
  // The offsets count message bytes and are translated to positions in the area. The first call
  // sets anchor and caret, the second moves the caret alone and so makes the selection.
  cursor.setPosition(static_cast<int>(automation::editorPosition(message, start)));
  cursor.setPosition(static_cast<int>(automation::editorPosition(message, end)), QTextCursor::KeepAnchor);
  area_->setTextCursor(cursor);
  modified_ = false;
  // Connected after the message is loaded, so that loading isn't taken for an edit. A later New or
  // Open does count as one.
  connect(area_, &QPlainTextEdit::textChanged, this, [this] { modified_ = true; });
}

QPlainTextEdit* TextEditor::textArea() const { return area_; }

void TextEditor::refuseKey() { c_.beep(); }

void TextEditor::refuse() {
  c_.beep();
  c_.ask({automation::controlMessageWarning(), std::string(automation::kEditorErrorTitle), app::MessageIcon::None,
          app::MessageButtons::Ok});
  // Works without exec(): it only sets the result of a dialog that was never shown.
  done(QDialog::Rejected);
}

std::string TextEditor::text() const {
  // The raw text: toPlainText would turn the no-break space (OEM 255) into a blank.
  return automation::fromEditorText(toUcs4(area_->document()->toRawText()), characterSet_, lineEnd_);
}

void TextEditor::setEditorText(const std::string& bytes) {
  const automation::EditorText shown = automation::toEditorText(bytes, characterSet_);
  // Kept from the loaded text so that text() can write the same line ends back.
  lineEnd_ = shown.lineEnd;
  area_->setPlainText(fromUcs4(shown.text));
}

std::string TextEditor::selectedBytes() const {
  // Converted just as text() converts the whole, so the clipboard receives the bytes the message
  // would hold.
  return automation::fromEditorText(toUcs4(area_->textCursor().selectedText()), characterSet_, lineEnd_);
}

void TextEditor::refreshEditItems() {
  const bool selected = area_->textCursor().hasSelection();
  cut_->setEnabled(selected);
  copy_->setEnabled(selected);
  paste_->setEnabled(c_.services().clipboard && c_.services().clipboard->text().has_value());
}

void TextEditor::newText() {
  area_->clear();
  // A new text has no line ends to preserve, so it starts with CR LF.
  lineEnd_ = automation::LineEnd::CrLf;
  setWindowTitle(
      QString::fromLatin1(automation::kEditorTitle.data(), static_cast<qsizetype>(automation::kEditorTitle.size())));
}

void TextEditor::openFile() {
  app::FileDialogService* files = c_.services().files;
  if (!files) return;
  // A reference into the session: the name is offered in the file dialog and remembered for the
  // next one, shared with saveAs().
  std::string& sourceName = session_.sequence.file.MessageSourceName;
  const auto name = files->chooseFile({"Read Bar Code Message From File", kAllFiles, sourceName, false, true});
  if (!name) return;
  // Stored before the file is read, so the chosen name is remembered even when reading fails.
  sourceName = *name;
  automation::EditorFileRead r = automation::readEditorFile(*name);
  // Every outcome but Read returns here, leaving the text, its line ends and the title untouched.
  switch (r.kind) {
    case automation::EditorFileRead::Kind::TooLarge: c_.ReportError(core::kErrMessageTooLarge); return;
    case automation::EditorFileRead::Kind::Failed:
      c_.ask({automation::fileErrorText(*name, r.error), std::string(automation::kEditorTitle),
              app::MessageIcon::Exclamation, app::MessageButtons::Ok});
      return;
    case automation::EditorFileRead::Kind::ControlCodes:
      c_.beep();
      c_.ask({automation::controlFileWarning(*name), std::string(automation::kEditorErrorTitle), app::MessageIcon::None,
              app::MessageButtons::Ok});
      return;
    case automation::EditorFileRead::Kind::Read: break;
  }
  setEditorText(r.bytes);
  setWindowTitle(
      QString::fromLatin1(automation::kEditorTitle.data(), static_cast<qsizetype>(automation::kEditorTitle.size())) +
      QStringLiteral(": ") + QString::fromStdString(*name));
}

void TextEditor::saveAs() {
  app::FileDialogService* files = c_.services().files;
  if (!files) return;
  std::string& sourceName = session_.sequence.file.MessageSourceName;
  const auto name = files->chooseFile({"Save Text To File", kAllFiles, sourceName, true, false});
  if (!name) return;
  sourceName = *name;
  std::error_code ec;
  // symlink_status doesn't follow links, so a link whose target is gone still counts as an
  // existing file and brings up the question.
  if (std::filesystem::exists(std::filesystem::symlink_status(*name, ec))) {
    app::MessageBoxRequest ask{std::string(automation::kOverwriteQuestion), "Stripix", app::MessageIcon::Question,
                               app::MessageButtons::YesNo};
    // Enter alone answers No and keeps the existing file.
    ask.defaultAnswer = app::MessageAnswer::No;
    if (c_.ask(ask) != app::MessageAnswer::Yes) return;
  }
  // A result that tests true reports a failure. Saving leaves modified_ as it is, because it
  // tracks changes to be taken into the message, not into a file.
  if (automation::writeEditorFile(*name, text()))
    c_.ask({std::string(automation::kSaveError), "Stripix", app::MessageIcon::Exclamation, app::MessageButtons::Ok});
}

void TextEditor::returnToStripix() {
  c_.setMessage(text());
  // done() ends the dialog without going through closeEvent(), so the update question isn't asked.
  done(QDialog::Accepted);
}

// Drops the edits without a question, unlike the window's close box.
void TextEditor::abortExit() { done(QDialog::Rejected); }

void TextEditor::cut() {
  if (!area_->textCursor().hasSelection()) return;
  // The copy must come first, while the selection still exists.
  copy();
  // textCursor() returns a copy, but removing through it changes the document itself, so it
  // needn't be set back.
  area_->textCursor().removeSelectedText();
}

void TextEditor::copy() {
  app::ClipboardService* clipboard = c_.services().clipboard;
  // Without a selection the clipboard keeps what it had.
  if (!clipboard || !area_->textCursor().hasSelection()) return;
  clipboard->clear();
  clipboard->setText(selectedBytes());
}

void TextEditor::paste() {
  app::ClipboardService* clipboard = c_.services().clipboard;
  if (!clipboard) return;
  const auto bytes = clipboard->text();
  if (!bytes) return;
  // Only the converted text is used, not the line end found with it: pasted breaks are stored with
  // the line ends of the edited text.
  area_->insertPlainText(fromUcs4(automation::toEditorText(*bytes, characterSet_).text));
}

void TextEditor::closeEvent(QCloseEvent* event) {
  const std::string now = text();
  // Both sizes are in message bytes, because text() has already converted the area back.
  if (automation::asksToUpdate(modified_, now.size(), c_.settings().Message.size())) {
    c_.beep();
    app::MessageBoxRequest ask{std::string(automation::kUpdateQuestion), "Stripix", app::MessageIcon::Question,
                               app::MessageButtons::YesNo};
    ask.defaultAnswer = app::MessageAnswer::No;
    if (c_.ask(ask) == app::MessageAnswer::Yes) c_.setMessage(now);
  }
  event->accept();
  // The result is Rejected even after a Yes, so it doesn't tell whether the message was stored.
  done(QDialog::Rejected);
}

bool runTextEditor(app::Controller& controller, automation::FileSession& session, std::size_t selectionStart,
                   std::size_t selectionLength, QWidget* parent) {
  TextEditor editor(controller, session, selectionStart, selectionLength, parent);
  // Returns false only for a refused message. True means the editor was shown, not that the
  // message changed.
  if (!editor.canEdit()) {
    editor.refuse();
    return false;
  }
  editor.exec();
  return true;
}

}  // namespace ui
