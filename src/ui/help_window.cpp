/*
 * Serves the built-in help pages and shows them in a window with a page list. One table ties each
 * topic to a title and a Markdown file name, and the list, the link handling and the text lookup
 * read it. A list row, a link between pages and showHelp all end in showTopic, which loads the
 * text and moves the list's selection to match. The resource is registered before a page or the
 * icon is read from it.
 */
#include "ui/help_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QTextBrowser>
#include <QUrl>

// Outside any namespace, as Q_INIT_RESOURCE needs.
static int initHelpResource() {
  Q_INIT_RESOURCE(stripix_help);
  return 0;
}

namespace ui {

const std::vector<HelpPage>& helpPages() {
  static const std::vector<HelpPage> kPages{
      {HelpTopic::Index, "Using Stripix", "usage.md"},
      {HelpTopic::Commands, "The command language", "commands.md"},
      {HelpTopic::ConfigFiles, "Configuration files", "config-files.md"},
      {HelpTopic::MessageFiles, "Message files and numbering", "message-files.md"},
      {HelpTopic::DataMatrix, "Data Matrix", "datamatrix.md"},
      {HelpTopic::RequestChannel, "The request channel", "request-server.md"},
  };
  return kPages;
}

namespace {

const HelpPage& pageOf(HelpTopic topic) {
  for (const auto& p : helpPages())
    if (p.topic == topic) return p;
  // A topic without a row in the table falls back to the first page, so the reference returned is
  // valid for any value.
  return helpPages().front();
}

}  // namespace

namespace {

void ensureResource() {
  // The static's initialiser runs on the first call alone, so callers can ask for the resource as
  // often as they like.
  static const int kRegistered = initHelpResource();
  (void)kRegistered;
}

}  // namespace

QIcon stripixIcon() {
  ensureResource();
  return QIcon::fromTheme(QStringLiteral("org.stripix.Stripix"), QIcon(QStringLiteral(":/icons/stripix.png")));
}

QString helpText(HelpTopic topic) {
  ensureResource();
  QFile file(QStringLiteral(":/help/") + QLatin1String(pageOf(topic).file));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Stripix Help"));
  setObjectName(QStringLiteral("StripixHelp"));
  auto* layout = new QHBoxLayout(this);
  pages_ = new QListWidget(this);
  for (const auto& p : helpPages()) pages_->addItem(QString::fromLatin1(p.title));
  // The width comes from the widest title, so the rows must be in the list before this line.
  pages_->setMaximumWidth(pages_->sizeHintForColumn(0) + 24);
  text_ = new QTextBrowser(this);
  // With its own link opening off, the browser only reports the click, and followLink decides
  // where it leads.
  text_->setOpenLinks(false);
  layout->addWidget(pages_);
  layout->addWidget(text_, 1);
  resize(900, 640);
  connect(pages_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < helpPages().size())
      showTopic(helpPages()[static_cast<std::size_t>(row)].topic);
  });
  connect(text_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
  showTopic(HelpTopic::Index);
}

void HelpWindow::showTopic(HelpTopic topic) {
  topic_ = topic;
  text_->setMarkdown(helpText(topic));
  for (std::size_t i = 0; i < helpPages().size(); ++i)
    if (helpPages()[i].topic == topic && pages_->currentRow() != static_cast<int>(i)) {
      // Without the blocker, setCurrentRow would emit currentRowChanged, whose handler calls
      // showTopic again and loads the page twice.
      const QSignalBlocker quiet(pages_);
      pages_->setCurrentRow(static_cast<int>(i));
    }
}

QString HelpWindow::shownText() const { return text_->toPlainText(); }

void HelpWindow::followLink(const QUrl& url) {
  // Links between the pages name their files; anything else opens outside.
  const QString name = url.fileName();
  for (const auto& p : helpPages())
    if (url.isRelative() && name == QLatin1String(p.file)) {
      showTopic(p.topic);
      // Scrolling has to follow showTopic, because setting the Markdown replaces the document the
      // anchor is looked up in.
      if (url.hasFragment()) text_->scrollToAnchor(url.fragment());
      return;
    }
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
}

void showHelp(QWidget* from, HelpTopic topic) {
  QWidget* window = from != nullptr ? from->window() : nullptr;
  if (window != nullptr && window->isModal()) {
    HelpWindow help(window);
    help.showTopic(topic);
    help.exec();
    return;
  }
  // The lookup uses the object name set in the constructor. A help window the user closed is only
  // hidden and still a child, so it is found and shown again.
  auto* help = window != nullptr
                   ? window->findChild<HelpWindow*>(QStringLiteral("StripixHelp"), Qt::FindDirectChildrenOnly)
                   : nullptr;
  if (help == nullptr) help = new HelpWindow(window);
  help->showTopic(topic);
  help->show();
  help->raise();
  help->activateWindow();
}

}  // namespace ui
