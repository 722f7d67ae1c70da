// The text editor: a window with a large text area where a long or
// multi-line message is written or read from a file and then returned to
// the main window as the new message. It edits plain text only; a message
// with other control characters than CR, LF and tab stays in the main
// window. Every change of the message goes through the controller.
#pragma once

#include <cstddef>
#include <string>

#include <QDialog>

#include "automation/editor_text.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace app {
class Controller;
}
namespace automation {
class FileSession;
}

namespace ui {

class EditorArea;

class TextEditor : public QDialog {
 public:
  // selectionStart and selectionLength: the main message box's, in bytes of
  // the message.
  TextEditor(app::Controller& controller, automation::FileSession& session, std::size_t selectionStart,
             std::size_t selectionLength, QWidget* parent);

  // False when the message holds control characters the editor cannot show.
  bool canEdit() const { return !controlCharacters_; }
  // The warning of a message it cannot edit; then it stays closed.
  void refuse();
  // A typed character the character set cannot hold.
  void refuseKey();
  bool modified() const { return modified_; }
  // The text as the bytes it would give the message.
  std::string text() const;

  QPlainTextEdit* textArea() const;
  QMenu* fileMenu() const { return fileMenu_; }
  QMenu* editMenu() const { return editMenu_; }

  // The menu items.
  void newText();
  void openFile();
  void saveAs();
  void returnToStripix();
  void abortExit();
  void cut();
  void copy();
  void paste();

 protected:
  // The close box: the update question when the text changed.
  void closeEvent(QCloseEvent* event) override;
  // Esc does nothing; the window closes through its menu or close box.
  void reject() override {}

 private:
  void setEditorText(const std::string& bytes);
  std::string selectedBytes() const;
  void refreshEditItems();

  app::Controller& c_;
  automation::FileSession& session_;
  EditorArea* area_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  int characterSet_ = 0;
  automation::LineEnd lineEnd_ = automation::LineEnd::CrLf;
  bool controlCharacters_ = false;
  bool modified_ = false;
};

// Opens the editor modally from the main window; false when the message
// could not be edited (the warning was shown).
bool runTextEditor(app::Controller& controller, automation::FileSession& session, std::size_t selectionStart,
                   std::size_t selectionLength, QWidget* parent);

}  // namespace ui
