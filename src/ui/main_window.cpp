#include "ui/main_window.h"

#include <algorithm>

#include <clocale>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "platform/qt/picture_painter.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/raster_writer.h"
#include "render/units.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"

namespace ui {

using app::Controller;
using platform::fromAnsi;
using platform::toAnsi;

// Shows the last built symbol at true size when it fits, scaled down otherwise.
class PictureView : public QWidget {
 public:
  explicit PictureView(app::Controller& c, QWidget* parent) : QWidget(parent), c_(c) {
    setMinimumSize(320, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const render::Picture& p = c_.shownPicture();
    if (p.empty() || p.extentX <= 0 || p.extentY <= 0) return;
    const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
    double w = p.extentX / 2540.0 * dpiX, h = p.extentY / 2540.0 * dpiY;
    const double fit = std::min({1.0, (width() - 16) / w, (height() - 16) / h});
    w *= fit;
    h *= fit;
    platform::paintPicture(painter, p, QRectF((width() - w) / 2, (height() - h) / 2, w, h));
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { c_.BuildSymbol(); }

 private:
  app::Controller& c_;
};

MainWindow::MainWindow() {
  messages_ = std::make_unique<platform::QtMessages>(this);
  clipboard_ = std::make_unique<platform::QtClipboard>();
  printer_ = std::make_unique<platform::QtPrinter>(this);
  files_ = std::make_unique<platform::QtFileDialogs>(this);
  raster_ = std::make_unique<platform::QtRasterService>();
  app::PlatformServices services{messages_.get(), clipboard_.get(), printer_.get(), files_.get(), raster_.get()};
  controller_ = std::make_unique<app::Controller>(services);
  interpreter_ = std::make_unique<automation::Interpreter>(*controller_);
  session_ = std::make_unique<automation::FileSession>(*controller_);
  session_->registerCommands(*interpreter_);

  setWindowTitle(QStringLiteral("Stripix (Untitled)"));
  buildFields();
  buildMenus();
  controller_->addObserver([this](app::Change change) {
    if (updating_) return;
    switch (change) {
      case app::Change::Message: refreshMessage(); break;
      case app::Change::Fields: refreshFields(); break;
      case app::Change::Picture:
        view_->update();
        refreshReadouts();
        break;
      case app::Change::Readouts: refreshReadouts(); break;
      case app::Change::Title: setWindowTitle(QString::fromStdString(session_->windowTitle())); break;
      default: refreshAll(); break;
    }
  });
  controller_->setSystemDecimalSeparator(QLocale::system().decimalPoint().toStdString());
  controller_->InitialiseSettings();
  refreshAll();
  resize(760, 560);
}

MainWindow::~MainWindow() {
  session_.reset();  // leaves the controller before the controller goes
}

void MainWindow::buildFields() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* form = new QFormLayout;
  heightLabel_ = new QLabel(central);
  height_ = new QLineEdit(central);
  widthLabel_ = new QLabel(central);
  width_ = new QLineEdit(central);
  ratioLabel_ = new QLabel(QStringLiteral("Narrow To Wide Ratio"), central);
  auto* ratioRow = new QWidget(central);
  auto* ratioLayout = new QHBoxLayout(ratioRow);
  ratioLayout->setContentsMargins(0, 0, 0, 0);
  ratio_ = new QComboBox(ratioRow);
  for (int i = 0; i < core::kRatioCount; ++i)
    ratio_->addItem(QString::fromStdString(core::formatNumber(core::ratioForIndex(i), "0.0")));
  magnify_ = new QComboBox(ratioRow);
  magnify_->setEditable(true);
  for (int m = 80; m <= 200; m += 5) magnify_->addItem(QString::number(m));
  ratioLayout->addWidget(ratio_);
  ratioLayout->addWidget(magnify_);
  comment_ = new QLineEdit(central);
  message_ = new QLineEdit(central);
  supplement_ = new QLineEdit(central);
  supplement_->setMaximumWidth(160);
  form->addRow(heightLabel_, height_);
  form->addRow(widthLabel_, width_);
  form->addRow(ratioLabel_, ratioRow);
  form->addRow(QStringLiteral("Comment Line:"), comment_);
  form->addRow(QStringLiteral("Bar Code Message:"), message_);
  form->addRow(QStringLiteral("UPC Supplemental:"), supplement_);
  message_->setObjectName(QStringLiteral("Message"));
  comment_->setObjectName(QStringLiteral("Comment"));
  chartArea_ = new QWidget(central);
  chartArea_->setObjectName(QStringLiteral("AsciiMenuArea"));
  (new QVBoxLayout(chartArea_))->setContentsMargins(0, 0, 0, 0);
  chartArea_->hide();
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(chartArea_);
  layout->addLayout(top);
  view_ = new PictureView(*controller_, central);
  layout->addWidget(view_, 1);
  setCentralWidget(central);

  checkReadout_ = new QLabel(this);
  totalReadout_ = new QLabel(this);
  symbologyName_ = new QLabel(this);
  statusBar()->addWidget(checkReadout_, 1);
  statusBar()->addWidget(totalReadout_, 1);
  statusBar()->addPermanentWidget(symbologyName_);

  const auto guarded = [this](auto f) {
    return [this, f](const QString& text) {
      if (updating_) return;
      updating_ = true;
      f(text);
      updating_ = false;
      refreshFields();
    };
  };
  connect(message_, &QLineEdit::textEdited, this, [this](const QString& text) {
    std::string raw = toAnsi(text);
    for (char& c : raw)
      if (c == static_cast<char>(255)) c = '\0';  // the display form shows NUL as 255
    updating_ = true;
    controller_->setMessage(raw);
    updating_ = false;
  });
  connect(comment_, &QLineEdit::textEdited, this, [this](const QString& text) {
    updating_ = true;
    controller_->setComment(toAnsi(text));
    updating_ = false;
  });
  connect(supplement_, &QLineEdit::textEdited, this, [this](const QString& text) {
    updating_ = true;
    controller_->setSupplement(toAnsi(text));
    updating_ = false;
  });
  connect(width_, &QLineEdit::textEdited, this,
          guarded([this](const QString& t) { controller_->setWidthFieldText(t.toStdString(), true); }));
  connect(height_, &QLineEdit::textEdited, this,
          guarded([this](const QString& t) { controller_->setHeightFieldText(t.toStdString()); }));
  connect(magnify_, &QComboBox::currentTextChanged, this,
          guarded([this](const QString& t) { controller_->setMagnifyFieldText(t.toStdString(), true); }));
  connect(ratio_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { controller_->setRatioIndex(index); });
  connect(message_, &QLineEdit::returnPressed, this, [this] { controller_->BuildSymbol(); });
}

void MainWindow::buildMenus() {
  app::Controller& c = *controller_;
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&New"), this, [&c] { c.newConfiguration(); });
  file->addAction(QStringLiteral("&Open Configuration..."), this, [this] { session_->OpenConfiguration(); });
  file->addAction(QStringLiteral("&Save Configuration"), this, [this] { session_->SaveConfiguration(); });
  file->addAction(QStringLiteral("Save Configuration &As..."), this, [this] { session_->SaveConfigurationAs(); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Read Message From File..."), this, [this] {
    if (auto name = askFile("Read Message From File", false)) session_->ReadMessageFromFile(*name);
  });
  file->addAction(QStringLiteral("Open &Message File..."), this, [this] {
    if (auto name = askFile("Open Message File", false)) session_->OpenMessageFile(*name);
  });
  QAction* closeMessages =
      file->addAction(QStringLiteral("&Close Message File"), this, [this] { session_->CloseMessageFile(); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Target Printer..."), this, [this, &c] { runTargetPrinterDialog(this, c); });
  file->addAction(QStringLiteral("Pr&inter Setup..."), this, [&c] { c.runPrinterSetup(); });
  QAction* print = file->addAction(QStringLiteral("&Print..."), this, [this, &c] {
    if (runPrintMarginsDialog(this, c)) c.print(true);
  });
  QAction* save = file->addAction(QStringLiteral("Save &Bar Code As..."), this, [this] { saveBarCodeAs(); });
  connect(file, &QMenu::aboutToShow, this, [this, &c, save, print, closeMessages] {
    closeMessages->setEnabled(session_->sequence.file.MessageFileOpen);
    c.fileMenuOpened();
    save->setEnabled(c.saveAvailable());
    print->setEnabled(c.state().SymbolValid);
  });
  file->addSeparator();
  file->addAction(QStringLiteral("E&xit"), this, [] { QApplication::exit(0); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* build = edit->addAction(QStringLiteral("&Build/Copy"), this, [&c] { c.BuildSymbol(); });
  build->setShortcut(QKeySequence(Qt::Key_F2));
  QMenu* formats = edit->addMenu(QStringLiteral("Clipboard Format"));
  auto* formatGroup = new QActionGroup(this);
  const char* formatNames[] = {"&Metafile", "&Bitmap", "&Device Independent Bitmap", "&All"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = formats->addAction(QString::fromLatin1(formatNames[i]), this,
                                    [&c, i] { c.setClipFormat(static_cast<app::ClipFormat>(i)); });
    a->setCheckable(true);
    formatGroup->addAction(a);
  }
  connect(edit, &QMenu::aboutToShow, this,
          [&c, formats] { formats->actions().at(static_cast<int>(c.clipFormat()))->setChecked(true); });
  QAction* paste = edit->addAction(QStringLiteral("&Paste"), this, [this, &c] {
    if (auto t = c.services().clipboard->text())
      c.setMessage(*t);
    else
      c.beep();
  });
  paste->setShortcut(QKeySequence(Qt::Key_F3));
  edit->addSeparator();
  edit->addAction(QStringLiteral("&Incremental Numbering..."), this, [this] { openNumberingDialog(); });
  edit->addSeparator();
  QAction* next = edit->addAction(QStringLiteral("&Next Message"), this, [this] { session_->NextMessage(); });
  next->setShortcut(QKeySequence(Qt::Key_F5));
  QAction* previous =
      edit->addAction(QStringLiteral("&Previous Message"), this, [this] { session_->PreviousMessage(); });
  previous->setShortcut(QKeySequence(Qt::Key_F4));
  connect(edit, &QMenu::aboutToShow, this, [this, next, previous, paste, &c] {
    next->setEnabled(session_->stepping());
    previous->setEnabled(session_->stepping());
    paste->setEnabled(c.services().clipboard->text().has_value());
  });

  preferences_ = menuBar()->addMenu(QStringLiteral("&Preferences"));
  const auto toggle = [this, &c](const char* caption, app::Option option, auto state, QKeySequence key = {}) {
    QAction* a = preferences_->addAction(QString::fromLatin1(caption), this, [&c, option] { c.toggle(option); });
    a->setCheckable(true);
    a->setShortcut(key);
    checks_.emplace_back(a, state);
    return a;
  };
  using app::Option;
  QAction* includeText = toggle(
      "Include &Text", Option::IncludeText, [&c] { return c.settings().IncludeText; },
      QKeySequence(Qt::CTRL | Qt::Key_T));
  QAction* textAbove = toggle(
      "Text &Above Bar Code", Option::TextAbove, [&c] { return c.settings().TextAbove; },
      QKeySequence(Qt::CTRL | Qt::Key_A));
  toggle(
      "C&omment Above Bar Code", Option::CommentAbove, [&c] { return c.settings().CommentAbove; },
      QKeySequence(Qt::CTRL | Qt::Key_O));
  QAction* autoFont = toggle(
      "Automatic Font &Scaling", Option::AutoFontScaling, [&c] { return c.settings().AutoFontScaling; },
      QKeySequence(Qt::CTRL | Qt::Key_S));
  preferences_
      ->addAction(QStringLiteral("&Font..."), this,
                  [this, &c] {
                    const auto& st = c.settings();
                    QFont initial(QString::fromStdString(st.FontName), st.FontSize);
                    initial.setBold(st.FontBold);
                    initial.setItalic(st.FontItalic);
                    initial.setUnderline(st.FontUnderline);
                    initial.setStrikeOut(st.FontStrikeout);
                    bool ok = false;
                    const QFont f = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Font"));
                    if (!ok) return;
                    c.setFont({f.family().toStdString(), std::max(1, f.pointSize()), f.bold(), f.italic(),
                               f.underline(), f.strikeOut(), st.TextColor});
                  })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  const auto pickColour = [this](core::Colour current, const QString& title) -> std::optional<core::Colour> {
    const QColor chosen =
        QColorDialog::getColor(QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF), this, title);
    if (!chosen.isValid()) return std::nullopt;
    return static_cast<core::Colour>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  };
  preferences_
      ->addAction(QStringLiteral("Foreground &Color..."), this,
                  [&c, pickColour] {
                    if (auto col = pickColour(c.settings().BarColor, QStringLiteral("Foreground Color")))
                      c.setBarColour(*col);
                  })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  preferences_->addAction(QStringLiteral("Text Colo&r..."), this, [&c, pickColour] {
    if (auto col = pickColour(c.settings().TextColor, QStringLiteral("Text Color"))) {
      Controller::FontChoice f{c.settings().FontName,
                               c.settings().FontSize,
                               c.settings().FontBold,
                               c.settings().FontItalic,
                               c.settings().FontUnderline,
                               c.settings().FontStrikeout,
                               *col};
      c.setFont(f);
    }
  });
  QMenu* background = preferences_->addMenu(QStringLiteral("&Background Color"));
  QAction* transparent = background->addAction(QStringLiteral("&Transparent"), this, [&c] { c.setTransparent(); });
  QAction* custom = background->addAction(QStringLiteral("&Custom Color..."), this, [&c, pickColour] {
    if (auto col = pickColour(c.settings().BackColor, QStringLiteral("Background Color"))) c.setBackColour(*col);
  });
  custom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  transparent->setCheckable(true);
  custom->setCheckable(true);
  connect(background, &QMenu::aboutToShow, this, [&c, transparent, custom] {
    transparent->setChecked(c.settings().Transparent);
    custom->setChecked(!c.settings().Transparent);
  });
  preferences_->addSeparator();
  QAction* quietZones = toggle("Include &Quiet Zones", Option::QuietZones, [&c] { return c.settings().QuietZones; });
  QAction* bearerBars = toggle("Include B&earer Bars", Option::BearerBars, [&c] { return c.settings().BearerBars; });
  QAction* checkDigit =
      toggle("&Include Code&39/MSI/I-2of5 Check Digit", Option::CheckDigit, [&c] { return c.settings().CheckDigit; });
  QMenu* reduction = preferences_->addMenu(QStringLiteral("Bar Width &Reduction / Gain"));
  preferences_->addSeparator();
  QAction* aztecOptions = preferences_->addAction(QStringLiteral("A&ztec Code Advanced Options..."), this,
                                                  [this, &c] { runAztecOptionsDialog(this, c); });
  QAction* pdfOptions = preferences_->addAction(QStringLiteral("&PDF417 Advanced Options..."), this,
                                                [this, &c] { runPdf417OptionsDialog(this, c); });
  QAction* dmOptions = preferences_->addAction(QStringLiteral("Data Matri&x Advanced Options..."), this,
                                               [this, &c] { runDataMatrixOptionsDialog(this, c); });
  preferences_->addSeparator();
  QMenu* orientation = preferences_->addMenu(QStringLiteral("Symbol &Orientation"));
  const char* orientationNames[] = {"&Horizontal", "Vertical &90 degrees", "Vertical &270 degrees"};
  for (int i = 0; i < 3; ++i)
    orientation->addAction(QString::fromLatin1(orientationNames[i]), this,
                           [&c, i] { c.setOrientation(static_cast<core::Orientation>(i)); });
  QMenu* units = preferences_->addMenu(QStringLiteral("Measurement &Units"));
  units->addAction(QStringLiteral("&Inches / Mils"), this, [&c] { c.setUnits(core::MeasurementUnits::Mils); });
  units->addAction(QStringLiteral("&Metric"), this, [&c] { c.setUnits(core::MeasurementUnits::Metric); });
  units->addAction(QStringLiteral("&Printer Dots"), this, [&c] { c.setUnits(core::MeasurementUnits::PrinterDots); });
  preferences_->addSeparator();
  toggle("Enable Invalid Message &Warnings", Option::MessageWarnings, [&c] { return c.settings().MessageWarnings; });
  toggle("Enable Printer &Resolution Warnings", Option::PrinterWarnings,
         [&c] { return c.settings().PrinterWarnings != 0; });
  connect(preferences_, &QMenu::aboutToShow, this, [=, this, &c] {
    const auto applies = core::optionApplicability(c.settings().Symbology);
    for (QAction* a : {includeText, textAbove, autoFont}) a->setVisible(applies.includeText);
    quietZones->setVisible(applies.quietZones);
    bearerBars->setVisible(applies.bearerBars);
    checkDigit->setVisible(applies.checkDigit);
    aztecOptions->setVisible(applies.aztecOptions);
    pdfOptions->setVisible(applies.pdf417Options);
    dmOptions->setVisible(applies.dataMatrixOptions);
    for (const auto& [action, state] : checks_) action->setChecked(state());
    reduction->clear();
    const bool gain = c.settings().BarWidthAdjust & core::kBarWidthGainBit;
    QAction* r = reduction->addAction(QStringLiteral("Reduction"), this, [&c] { c.setBarWidthGain(false); });
    QAction* g = reduction->addAction(QStringLiteral("Gain"), this, [&c] { c.setBarWidthGain(true); });
    r->setCheckable(true);
    g->setCheckable(true);
    r->setChecked(!gain);
    g->setChecked(gain);
    reduction->addSeparator();
    for (int step = 0; step < 16; ++step) {
      QAction* a = reduction->addAction(QString::fromStdString(render::reductionCaption(c.settings(), step)), this,
                                        [&c, step] { c.setBarWidthStep(step); });
      a->setCheckable(true);
      a->setChecked((c.settings().BarWidthAdjust & core::kBarWidthStepMask) == step);
    }
  });

  symbologyMenu_ = menuBar()->addMenu(QStringLiteral("&Symbology"));
  auto* group = new QActionGroup(this);
  for (const auto& info : core::symbologyCatalogue()) {
    const core::Symbology id = info.id;
    QAction* a = symbologyMenu_->addAction(
        QString::fromLatin1(info.menuCaption.data(), static_cast<int>(info.menuCaption.size())), this,
        [&c, id] { c.SelectSymbology(id); });
    a->setCheckable(true);
    group->addAction(a);
  }
  symbologyMenu_->addSeparator();
  const char* fims[] = {"Postal &FIM-A Pattern", "Postal FIM-&B Pattern", "Postal FIM-&C Pattern"};
  for (int i = 0; i < 3; ++i)
    symbologyMenu_->addAction(QString::fromLatin1(fims[i]), this, [&c, i] { c.DrawFim(i + 1); });
  connect(symbologyMenu_, &QMenu::aboutToShow, this, [this, &c] {
    const auto actions = symbologyMenu_->actions();
    const auto catalogue = core::symbologyCatalogue();
    for (std::size_t i = 0; i < catalogue.size() && i < static_cast<std::size_t>(actions.size()); ++i)
      if (catalogue[i].id == c.settings().Symbology) actions.at(static_cast<qsizetype>(i))->setChecked(true);
  });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* index = help->addAction(QStringLiteral("&Index"), this, [this] { showHelp(this, HelpTopic::Index); });
  index->setShortcut(QKeySequence(Qt::Key_F1));
  help->addSeparator();
  help->addAction(QStringLiteral("&About  Stripix..."), this, [this] {
    QMessageBox::about(this, QStringLiteral("About Stripix"),
                       QStringLiteral("Stripix %1\nA bar code generator.").arg(QStringLiteral(STRIPIX_VERSION)));
  });
}

void MainWindow::refreshAll() {
  showCharacterChart();
  refreshFields();
  refreshMessage();
  refreshReadouts();
  view_->update();
}

void MainWindow::refreshFields() {
  const auto& s = controller_->settings();
  const auto labels = render::fieldLabels(s);
  const auto applies = core::optionApplicability(s.Symbology);
  heightLabel_->setText(QString::fromStdString(labels.height));
  widthLabel_->setText(QString::fromStdString(labels.width));
  heightLabel_->setVisible(applies.heightField);
  height_->setVisible(applies.heightField);
  widthLabel_->setVisible(applies.widthField);
  width_->setVisible(applies.widthField);
  const bool upc = core::isUpcEan(s.Symbology);
  ratio_->setVisible(applies.ratio);
  magnify_->setVisible(applies.magnification);
  ratioLabel_->setText(upc ? QStringLiteral("Magnification (%)") : QStringLiteral("Narrow To Wide Ratio"));
  if (!width_->hasFocus()) width_->setText(QString::fromStdString(controller_->widthFieldText()));
  if (!height_->hasFocus()) height_->setText(QString::fromStdString(controller_->heightFieldText()));
  if (!magnify_->hasFocus()) {
    const bool was = updating_;
    updating_ = true;
    magnify_->setCurrentText(QString::fromStdString(controller_->magnifyFieldText()));
    updating_ = was;
  }
  ratio_->setCurrentIndex(s.WideToNarrowRatio);
  symbologyName_->setText(QString::fromStdString(core::symbologyName(s.Symbology)));
}

void MainWindow::refreshMessage() {
  const auto& s = controller_->settings();
  const QString shown = fromAnsi(controller_->ShowMessageText());
  if (message_->text() != shown) message_->setText(shown);
  if (comment_->text() != fromAnsi(s.Comment)) comment_->setText(fromAnsi(s.Comment));
  if (supplement_->text() != fromAnsi(s.Supplement)) supplement_->setText(fromAnsi(s.Supplement));
}

void MainWindow::refreshReadouts() {
  const auto check = controller_->checkReadout();
  const auto total = controller_->totalReadout();
  checkReadout_->setText(QString::fromStdString(check.caption + " " + check.value));
  totalReadout_->setText(QString::fromStdString(total.caption + " " + total.value));
}

void MainWindow::saveBarCodeAs() {
  const std::vector<app::FileFilter> filters{{"Windows Metafile (*.wmf)", "*.wmf"},
                                             {"Scalable Vector Graphics (*.svg)", "*.svg"},
                                             {"PNG Image (*.png)", "*.png"},
                                             {"Bitmap (*.bmp)", "*.bmp"}};
  if (auto name = files_->saveFile("Save Bar Code As", filters, controller_->imageFileName())) {
    controller_->setImageFileName(*name);
    controller_->savePictureTo(*name);
  }
}

std::optional<std::string> MainWindow::askFile(const char* title, bool forSaving) {
  const std::vector<app::FileFilter> filters{{"Text Files (*.txt)", "*.txt"}, {"All Files (*)", "*"}};
  return forSaving ? files_->saveFile(title, filters, {}) : files_->openFile(title, filters);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!controller_->askSaveChanges()) {
    event->ignore();
    return;
  }
  event->accept();
}

int runMainWindow(int argc, char** argv, const std::string& configFile,
                  const std::function<void(MainWindow&)>& started) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Stripix"));
  // The desktop entry's name: the desktop finds the window's icon by it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.stripix.Stripix"));
  QApplication::setWindowIcon(stripixIcon());
  // Qt adopts the user's locale; the C library's number functions must stay
  // "C" for files and commands. Typed dimensions follow the user's separator.
  std::setlocale(LC_NUMERIC, "C");
  MainWindow window;
  window.controller().setCommandLineConfig(configFile);
  if (!configFile.empty()) window.controller().openConfiguration(configFile);
  window.show();
  if (started) started(window);
  return app.exec();
}

}  // namespace ui
