#include "ui/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controller.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "twod/aztec/options.h"
#include "twod/datamatrix/options_model.h"
#include "ui/help_window.h"

namespace ui {
namespace {

QDialogButtonBox* okCancel(QDialog* dialog, const QString& okText = QStringLiteral("OK")) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(okText, QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The resolution lists: right-aligned to four characters, as the fields show them.
QComboBox* resolutionCombo(QWidget* parent, int value) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  for (const char* entry : {"  72", " 120", " 144", " 216", " 240", " 300", " 360", " 600", "1000", "1200", "2400"})
    combo->addItem(QString::fromLatin1(entry));
  combo->setValidator(new QIntValidator(0, 99999, combo));
  combo->setCurrentText(QStringLiteral(" %1").arg(value));
  return combo;
}

// Digits and Backspace only; any other key that types beeps and is dropped.
class DigitKeys : public QObject {
 public:
  DigitKeys(QObject* parent, app::Controller& c) : QObject(parent), c_(c) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || text.isEmpty() ||
        (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128))
      return false;
    c_.beep();
    return true;
  }

 private:
  app::Controller& c_;
};

}  // namespace

void runTargetPrinterDialog(QWidget* parent, app::Controller& c) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Target Printer Options"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* warnings = new QCheckBox(QStringLiteral(" Enable Print Resolution Warnings"), &dialog);
  warnings->setChecked(c.settings().PrinterWarnings != 0);
  layout->addWidget(warnings);
  auto* frame = new QGroupBox(QStringLiteral("Target Printer:"), &dialog);
  auto* form = new QFormLayout(frame);
  QComboBox* hdpi = resolutionCombo(frame, c.settings().PrinterDpiX);
  QComboBox* vdpi = resolutionCombo(frame, c.settings().PrinterDpiY);
  form->addRow(QStringLiteral("Horizontal Dots Per Inch:"), hdpi);
  form->addRow(QStringLiteral("Vertical Dots Per Inch:"), vdpi);
  auto* select = new QPushButton(QStringLiteral("Select Printer..."), frame);
  form->addRow(select);
  layout->addWidget(frame);
  QObject::connect(select, &QPushButton::clicked, &dialog, [&] {
    if (!c.services().printer) return;
    if (auto r = c.services().printer->setupDialog()) {
      hdpi->setCurrentText(QStringLiteral(" %1").arg(r->dpiX));
      vdpi->setCurrentText(QStringLiteral(" %1").arg(r->dpiY));
    }
  });
  auto* buttons = okCancel(&dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (dialog.exec() == QDialog::Accepted) {
    const auto value = [](QComboBox* box) {
      return static_cast<int>(core::roundHalfEven(box->currentText().trimmed().toDouble()));
    };
    c.applyTargetPrinter(warnings->isChecked(), value(hdpi), value(vdpi));
  }
  if (c.settings().Units == core::MeasurementUnits::PrinterDots) c.refreshFields();
}

bool runPrintMarginsDialog(QWidget* parent, app::Controller& c) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Print Margins"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Print Margins (Inches)"), &dialog));
  auto* form = new QFormLayout;
  auto* left = new QLineEdit(QString::fromStdString(core::formatNumber(c.leftMargin(), "#0.0##")) + '"', &dialog);
  auto* top = new QLineEdit(QString::fromStdString(core::formatNumber(c.topMargin(), "#0.0##")) + '"', &dialog);
  form->addRow(QStringLiteral("Left"), left);
  form->addRow(QStringLiteral("Top"), top);
  layout->addLayout(form);
  auto* buttons = okCancel(&dialog, QStringLiteral("Print"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The number at the start of the text; the inch mark and the rest are ignored.
  c.setPrintMargins(core::plainNumber(left->text().toStdString()), core::plainNumber(top->text().toStdString()));
  return true;
}

void runPdf417OptionsDialog(QWidget* parent, app::Controller& c) {
  const core::BarCodeSettings& s = c.settings();
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("PDF417 Options"));
  auto* layout = new QVBoxLayout(&dialog);

  auto* size = new QGroupBox(QStringLiteral("Size Control Parameters"), &dialog);
  auto* sizeForm = new QFormLayout(size);
  auto* truncated = new QCheckBox(QStringLiteral("Create Truncated PDF Symbols"), size);
  truncated->setObjectName(QStringLiteral("TruncPDF"));
  truncated->setChecked(s.PdfTruncated != 0);
  auto* maxCols = new QComboBox(size);
  maxCols->setObjectName(QStringLiteral("MaxCols"));
  for (int i = 1; i <= 30; ++i) maxCols->addItem(QString::number(i));
  maxCols->setCurrentIndex(std::clamp(s.PdfMaxColumns - 1, 0, 29));
  auto* maxRows = new QComboBox(size);
  maxRows->setObjectName(QStringLiteral("MaxRows"));
  for (int i = 3; i <= 90; ++i) maxRows->addItem(QString::number(i));
  maxRows->setCurrentIndex(std::clamp(s.PdfMaxRows - 3, 0, 87));
  sizeForm->addRow(truncated);
  sizeForm->addRow(QStringLiteral("Max # Data Columns"), maxCols);
  sizeForm->addRow(QStringLiteral("Max # Data Rows"), maxRows);
  layout->addWidget(size);

  auto* compaction = new QGroupBox(QStringLiteral("Data Compaction Mode:"), &dialog);
  auto* compactionLayout = new QVBoxLayout(compaction);
  auto* mode = new QComboBox(compaction);
  mode->setObjectName(QStringLiteral("CompressionCombo"));
  for (const char* m : {"Auto (EXC/Binary/Numeric)", "Auto (EXC/Binary)", "EXC Mode", "Binary Mode", "Numeric Mode"})
    mode->addItem(QString::fromLatin1(m));
  mode->setCurrentIndex(std::clamp(s.PdfCompaction, 0, 4));
  auto* codewords = new QCheckBox(QStringLiteral("Display Generated Code Words"), compaction);
  codewords->setObjectName(QStringLiteral("CodeWordsCheckBox"));
  codewords->setChecked(s.PdfShowCodewords != 0);
  compactionLayout->addWidget(mode);
  compactionLayout->addWidget(codewords);
  layout->addWidget(compaction);

  auto* level = new QGroupBox(QStringLiteral("Error Correction Level"), &dialog);
  auto* levelLayout = new QHBoxLayout(level);
  auto* levels = new QComboBox(level);
  levels->setObjectName(QStringLiteral("SLevelCombo"));
  for (int i = 0; i <= 8; ++i) levels->addItem(QStringLiteral(" %1").arg(i));
  levels->addItem(QStringLiteral("Auto %"));
  auto* overheadLabel = new QLabel(QStringLiteral("Overhead:"), level);
  overheadLabel->setObjectName(QStringLiteral("Label1"));
  auto* overhead = new QComboBox(level);
  overhead->setObjectName(QStringLiteral("PctOverheadCombo"));
  for (int i = 0; i <= 99; ++i) overhead->addItem(QStringLiteral("%1%").arg(i));
  overhead->setCurrentIndex(std::clamp(s.PdfOverheadPercent, 0, 99));
  levelLayout->addWidget(levels);
  levelLayout->addWidget(overheadLabel);
  levelLayout->addWidget(overhead);
  layout->addWidget(level);
  const auto levelChanged = [=](int index) {
    overheadLabel->setVisible(index == 9);
    overhead->setEnabled(index == 9);
  };
  QObject::connect(levels, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, levelChanged);
  levels->setCurrentIndex(std::clamp(s.PdfSecurityLevel, 0, 9));
  levelChanged(levels->currentIndex());

  auto* buttons = okCancel(&dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  core::BarCodeSettings chosen = s;
  if (dialog.exec() == QDialog::Accepted) {
    chosen.PdfTruncated = truncated->isChecked() ? 1 : 0;
    chosen.PdfMaxColumns = maxCols->currentIndex() + 1;
    chosen.PdfMaxRows = maxRows->currentIndex() + 3;
    chosen.PdfCompaction = mode->currentIndex();
    chosen.PdfShowCodewords = codewords->isChecked() ? 1 : 0;
    chosen.PdfSecurityLevel = levels->currentIndex();
    chosen.PdfOverheadPercent = overhead->currentIndex();
  }
  // Handed over after Cancel too, unchanged: a shown PDF417 symbol is redrawn either way.
  using app::Option;
  c.setFrom(chosen,
            {Option::PdfTruncated, Option::PdfMaxColumns, Option::PdfMaxRows, Option::PdfCompaction,
             Option::PdfShowCodewords, Option::PdfSecurityLevel, Option::PdfOverheadPercent},
            app::Via::Dialog);
}

void runDataMatrixOptionsDialog(QWidget* parent, app::Controller& c) {
  using twod::datamatrix::DmOptionsModel;
  DmOptionsModel model = DmOptionsModel::load(c.settings());
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(DmOptionsModel::kCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* eccBox = new QGroupBox(&dialog);
  auto* eccLayout = new QVBoxLayout(eccBox);
  auto* eccGroup = new QButtonGroup(&dialog);
  for (int i = 0; i < 6; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(DmOptionsModel::kEccCaptions[static_cast<std::size_t>(i)]), eccBox);
    b->setObjectName(QStringLiteral("Option1_%1").arg(i));
    eccGroup->addButton(b, i);
    eccLayout->addWidget(b);
  }
  layout->addWidget(eccBox);
  auto* formatFrame = new QGroupBox(QString::fromLatin1(DmOptionsModel::kFormatFrameCaption), &dialog);
  formatFrame->setObjectName(QStringLiteral("Frame2"));
  auto* formatLayout = new QVBoxLayout(formatFrame);
  auto* formatGroup = new QButtonGroup(&dialog);
  for (int i = 0; i < 6; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(DmOptionsModel::kFormatCaptions[static_cast<std::size_t>(i)]),
                               formatFrame);
    b->setObjectName(QStringLiteral("Option2_%1").arg(i));
    formatGroup->addButton(b, i);
    formatLayout->addWidget(b);
  }
  layout->addWidget(formatFrame);
  auto* tildes = new QCheckBox(QString::fromLatin1(DmOptionsModel::kTildeCaption), &dialog);
  tildes->setObjectName(QStringLiteral("TranslateTildes"));
  layout->addWidget(tildes);
  const auto show = [&] {
    eccGroup->button(model.eccIndex)->setChecked(true);
    if (model.formatIndex >= 0) formatGroup->button(model.formatIndex)->setChecked(true);
    tildes->setChecked(model.translateTildes);
    formatFrame->setVisible(model.formatFrameVisible);
    tildes->setVisible(model.tildeBoxVisible);
  };
  QObject::connect(eccGroup, &QButtonGroup::idClicked, &dialog, [&](int id) {
    model.selectEcc(id);
    show();
  });
  QObject::connect(formatGroup, &QButtonGroup::idClicked, &dialog, [&](int id) { model.formatIndex = id; });
  QObject::connect(tildes, &QCheckBox::toggled, &dialog, [&](bool on) { model.translateTildes = on; });
  show();
  auto* buttons = okCancel(&dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons->addButton(QStringLiteral("Help..."), QDialogButtonBox::HelpRole), &QPushButton::clicked,
                   &dialog, [&dialog] { showHelp(&dialog, HelpTopic::DataMatrix); });
  layout->addWidget(buttons);
  if (dialog.exec() == QDialog::Accepted) {
    core::BarCodeSettings chosen = c.settings();
    model.store(chosen);
    c.setFrom(chosen, {app::Option::DmEcc, app::Option::DmFormat, app::Option::DmTilde}, app::Via::Dialog);
  }
}

void runAztecOptionsDialog(QWidget* parent, app::Controller& c) {
  using twod::aztec::AztecOption;
  c.normaliseAztecCode();
  core::BarCodeSettings chosen = c.settings();
  twod::aztec::AztecOptionsModel model(chosen);
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(twod::aztec::kOptionsCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* menu = new QCheckBox(QString::fromLatin1(twod::aztec::kMenuSymbolCaption), &dialog);
  menu->setObjectName(QStringLiteral("Check1"));
  layout->addWidget(menu);
  auto* group = new QButtonGroup(&dialog);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(twod::aztec::kOptionCaptions[static_cast<std::size_t>(i)]), &dialog);
    b->setObjectName(QStringLiteral("Option1_%1").arg(i));
    group->addButton(b, i);
    layout->addWidget(b);
  }
  auto* percentRow = new QHBoxLayout;
  auto* percent = new QLineEdit(&dialog);
  percent->setObjectName(QStringLiteral("Text1"));
  percent->installEventFilter(new DigitKeys(percent, c));
  auto* percentUnit = new QLabel(QString::fromLatin1(twod::aztec::kPercentUnit), &dialog);
  percentUnit->setObjectName(QStringLiteral("Label2"));
  percentRow->addWidget(percent);
  percentRow->addWidget(percentUnit);
  layout->addLayout(percentRow);
  layout->addWidget(new QLabel(QString::fromLatin1(twod::aztec::kLayersPrompt), &dialog));
  auto* layersRow = new QHBoxLayout;
  auto* layers = new QLineEdit(&dialog);
  layers->setObjectName(QStringLiteral("Text2"));
  layers->installEventFilter(new DigitKeys(layers, c));
  auto* layersUnit = new QLabel(QString::fromLatin1(twod::aztec::kLayersUnit), &dialog);
  layersUnit->setObjectName(QStringLiteral("Label3"));
  layersRow->addWidget(layers);
  layersRow->addWidget(layersUnit);
  layout->addLayout(layersRow);
  const auto show = [&] {
    menu->setChecked(model.menuSymbol);
    group->button(static_cast<int>(model.option))->setChecked(true);
    percent->setText(QString::fromStdString(model.percentText));
    layers->setText(QString::fromStdString(model.layersText));
    percent->setEnabled(model.percentEnabled);
    layers->setEnabled(model.layersEnabled);
    percentUnit->setVisible(model.percentUnitVisible);
    layersUnit->setVisible(model.layersUnitVisible);
  };
  QObject::connect(group, &QButtonGroup::idClicked, &dialog, [&](int id) {
    model.percentText = percent->text().toStdString();
    model.layersText = layers->text().toStdString();
    model.select(static_cast<AztecOption>(id));
    show();
  });
  show();
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    model.menuSymbol = menu->isChecked();
    model.percentText = percent->text().toStdString();
    model.layersText = layers->text().toStdString();
    const auto outcome = model.ok();
    if (!outcome.message.empty()) c.ask({outcome.message});
    if (outcome.close) {
      c.setFrom(chosen, {app::Option::AztecMenuSymbol, app::Option::AztecErrorCorrection}, app::Via::Dialog);
      dialog.accept();
    }
  });
  layout->addWidget(buttons);
  dialog.exec();
}

namespace {

QColor toQColor(core::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
core::Colour fromQColor(const QColor& c) {
  return static_cast<core::Colour>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The colours the font dialog offers, as 0x00BBGGRR.
struct NamedColour {
  const char* name;
  core::Colour value;
};
constexpr NamedColour kFontColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

QIcon swatch(core::Colour c) {
  QPixmap p(16, 12);
  p.fill(toQColor(c));
  return QIcon(p);
}

}  // namespace

void runFontDialog(QWidget* parent, app::Controller& c) {
  const core::BarCodeSettings& st = c.settings();
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FontDialog"));
  dialog.setWindowTitle(QStringLiteral("Font"));
  auto* layout = new QVBoxLayout(&dialog);
  // The system's font chooser, with its effects, inside a dialog that adds
  // the text colour to them.
  auto* chooser = new QFontDialog(&dialog);
  chooser->setObjectName(QStringLiteral("FontChooser"));
  chooser->setWindowFlags(Qt::Widget);
  chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  QFont initial(QString::fromStdString(st.FontName), st.FontSize);
  initial.setBold(st.FontBold);
  initial.setItalic(st.FontItalic);
  initial.setUnderline(st.FontUnderline);
  initial.setStrikeOut(st.FontStrikeout);
  // The chooser lists installed faces only: a name the system substitutes
  // ("Arial" drawn with a metric twin) is shown as the face drawn, and kept
  // when that face is left chosen.
  const QString shownFamily = QFontInfo(initial).family();
  initial.setFamily(shownFamily);
  chooser->setCurrentFont(initial);
  layout->addWidget(chooser);
  auto* colourRow = new QHBoxLayout;
  auto* colourLabel = new QLabel(QStringLiteral("&Color:"), &dialog);
  auto* colour = new QComboBox(&dialog);
  colour->setObjectName(QStringLiteral("FontColour"));
  colourLabel->setBuddy(colour);
  int current = -1;
  for (const NamedColour& nc : kFontColours) {
    if (nc.value == st.TextColor) current = colour->count();
    colour->addItem(swatch(nc.value), QString::fromLatin1(nc.name), QVariant::fromValue(nc.value));
  }
  if (current < 0) {  // a colour set by a command keeps its place
    current = colour->count();
    colour->addItem(swatch(st.TextColor), QStringLiteral("Custom"), QVariant::fromValue(st.TextColor));
  }
  colour->setCurrentIndex(current);
  colourRow->addWidget(colourLabel);
  colourRow->addWidget(colour, 1);
  layout->addLayout(colourRow);
  auto* buttons = okCancel(&dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont f = chooser->currentFont();
  const std::string family = f.family() == shownFamily ? st.FontName : f.family().toStdString();
  c.setFont({family, std::max(1, f.pointSize()), f.bold(), f.italic(), f.underline(), f.strikeOut(),
             colour->currentData().value<core::Colour>()});
}

std::optional<core::Colour> runColourDialog(QWidget* parent, core::Colour current, const QString& title) {
  QColorDialog dialog(toQColor(current), parent);
  dialog.setObjectName(QStringLiteral("ColourDialog"));
  dialog.setWindowTitle(title);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return fromQColor(dialog.selectedColor());
}

}  // namespace ui
