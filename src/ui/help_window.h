// The help window: the program's own pages (usage, the command language,
// the file formats), kept in the program as a Qt resource from docs/ and
// shown with a list of the pages beside them. F1 and Help > Index open it
// at the index, a dialog's Help button at the dialog's page.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QIcon;
class QListWidget;
class QTextBrowser;
class QUrl;

namespace ui {

enum class HelpTopic { Index, Commands, ConfigFiles, MessageFiles, DataMatrix, RequestChannel };

struct HelpPage {
  HelpTopic topic;
  const char* title;
  const char* file;  // the page's name in docs/ and in the resource
};

// The pages in the order listed; the index is the first.
const std::vector<HelpPage>& helpPages();
// A page's Markdown as the program holds it; empty when it is missing.
QString helpText(HelpTopic topic);
// The program's icon: the installed theme's, else the copy kept beside the pages.
QIcon stripixIcon();

class HelpWindow : public QDialog {
 public:
  explicit HelpWindow(QWidget* parent);
  void showTopic(HelpTopic topic);
  HelpTopic topic() const { return topic_; }
  // What the page shows, as plain text.
  QString shownText() const;

 private:
  void followLink(const QUrl& url);

  QListWidget* pages_ = nullptr;
  QTextBrowser* text_ = nullptr;
  HelpTopic topic_ = HelpTopic::Index;
};

// Opens the help at topic. From the main window the help is a window of its
// own beside it, made once and raised again; from a modal dialog it is shown
// modally over the dialog, which would otherwise block it.
void showHelp(QWidget* from, HelpTopic topic);

}  // namespace ui
