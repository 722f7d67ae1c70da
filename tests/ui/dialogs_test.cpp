// The option dialogs as the window opens them: their controls loaded from
// the settings, the rules between controls, and what OK and Cancel store.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>

#include "ui/window_fixture.h"

namespace uitest {
namespace {

using core::Symbology;

template <class W>
W* in(QWidget* dialog, const char* name) {
  W* w = dialog->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void typeChars(QWidget* w, const QString& text) {
  w->setFocus();
  QTest::keyClicks(w, text);
}

TEST_F(Window, Pdf417DialogLoadsEnablesAndStores) {
  chooseSymbology(Symbology::Pdf417);
  typeInto(field("Message"), QStringLiteral("ABCDEFGHIJ"));
  windowKey(Qt::Key_F2);
  ASSERT_TRUE(state().SymbolValid);
  c().clearConfigDirty();
  int pictures = clipboard.pictures;
  // Opened with the automatic level: the overhead list is enabled; a fixed
  // level disables it. Cancel stores nothing but the symbol is redrawn.
  onModal([](QWidget* d) {
    auto* level = in<QComboBox>(d, "SLevelCombo");
    auto* overhead = in<QComboBox>(d, "PctOverheadCombo");
    EXPECT_EQ(level->currentText(), QStringLiteral("Auto %"));
    EXPECT_TRUE(overhead->isEnabled());
    EXPECT_EQ(overhead->currentText(), QStringLiteral("11%"));
    EXPECT_EQ(in<QComboBox>(d, "MaxRows")->currentText(), QStringLiteral("90"));
    EXPECT_EQ(in<QComboBox>(d, "MaxCols")->currentText(), QStringLiteral("30"));
    level->setCurrentIndex(3);
    EXPECT_FALSE(overhead->isEnabled());
    EXPECT_FALSE(in<QLabel>(d, "Label1")->isVisible());
    static_cast<QDialog*>(d)->reject();
  });
  pick("Preferences", "PDFOps");
  activate();
  EXPECT_EQ(settings().PdfSecurityLevel, 9);
  EXPECT_FALSE(state().ConfigDirty);
  EXPECT_EQ(clipboard.pictures, ++pictures);
  // OK without changes: not modified.
  onModal([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
  pick("Preferences", "PDFOps");
  activate();
  EXPECT_FALSE(state().ConfigDirty);
  // OK with a level and code words.
  onModal([](QWidget* d) {
    in<QComboBox>(d, "SLevelCombo")->setCurrentIndex(2);
    in<QCheckBox>(d, "CodeWordsCheckBox")->setChecked(true);
    static_cast<QDialog*>(d)->accept();
  });
  pick("Preferences", "PDFOps");
  activate();
  EXPECT_EQ(settings().PdfSecurityLevel, 2);
  EXPECT_EQ(settings().PdfShowCodewords, 1);
  EXPECT_TRUE(state().ConfigDirty);
  // The rebuild shows the code words in the supplement field, each with a comma.
  EXPECT_TRUE(field("Supplement")->text().endsWith(QLatin1Char(',')));
}

TEST_F(Window, DataMatrixDialogEccRule) {
  chooseSymbology(Symbology::DataMatrix);
  c().clearConfigDirty();
  onModal([](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Data Matrix Symbology Options"));
    EXPECT_TRUE(in<QRadioButton>(d, "Option1_5")->isChecked());  // ECC 200
    EXPECT_FALSE(in<QGroupBox>(d, "Frame2")->isVisible());
    EXPECT_TRUE(in<QCheckBox>(d, "TranslateTildes")->isVisible());
    in<QRadioButton>(d, "Option1_3")->click();  // ECC 100
    EXPECT_TRUE(in<QGroupBox>(d, "Frame2")->isVisible());
    EXPECT_FALSE(in<QCheckBox>(d, "TranslateTildes")->isVisible());
    in<QRadioButton>(d, "Option2_4")->click();  // ASCII
    static_cast<QDialog*>(d)->accept();
  });
  pick("Preferences", "DMOpts");
  activate();
  EXPECT_EQ(settings().DmEcc, 8);
  EXPECT_EQ(settings().DmFormat, 5);
  EXPECT_TRUE(state().ConfigDirty);
  EXPECT_FALSE(action("mAztecOpt")->isVisible());
}

TEST_F(Window, AztecDialogOptionsAndRefusals) {
  chooseSymbology(Symbology::Aztec);
  // Option 2 cuts a layer count above 4; 7 typed again is refused on OK and
  // the dialog stays open with the setting unchanged.
  onModal([this](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Aztec Symbology Options"));
    EXPECT_TRUE(in<QRadioButton>(d, "Option1_0")->isChecked());
    EXPECT_FALSE(in<QLineEdit>(d, "Text1")->isEnabled());
    QTest::mouseClick(in<QRadioButton>(d, "Option1_3"), Qt::LeftButton);
    auto* layers = in<QLineEdit>(d, "Text2");
    EXPECT_TRUE(layers->isEnabled());
    EXPECT_TRUE(in<QLabel>(d, "Label3")->isVisible());
    EXPECT_FALSE(in<QLabel>(d, "Label2")->isVisible());
    typeChars(layers, QStringLiteral("7"));
    QTest::mouseClick(in<QRadioButton>(d, "Option1_2"), Qt::LeftButton);
    EXPECT_EQ(layers->text(), QStringLiteral("4"));
    layers->selectAll();
    const int beeps = messages.beeps;
    typeChars(layers, QStringLiteral("x7"));  // the letter beeps and is dropped
    EXPECT_EQ(messages.beeps, beeps + 1);
    EXPECT_EQ(layers->text(), QStringLiteral("7"));
    auto* buttons = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    Q_EMIT buttons->accepted();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(messages.showed("Number of layers for a compact symbol must be between 1 and 4"));
    layers->selectAll();
    typeChars(layers, QStringLiteral("3"));
    in<QCheckBox>(d, "Check1")->setChecked(true);
    Q_EMIT buttons->accepted();
  });
  pick("Preferences", "mAztecOpt");
  activate();
  EXPECT_EQ(settings().AztecErrorCorrection, 103);
  EXPECT_EQ(settings().AztecMenuSymbol, 1);
  EXPECT_TRUE(state().ConfigDirty);
}

}  // namespace
}  // namespace uitest
