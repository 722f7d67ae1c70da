// The name a save dialog hands back gets the extension of the filter chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include "platform/qt/qt_services.h"
#include "support/scratch_dir.h"

namespace {

TEST(SaveDialogName, TakesTheChosenFiltersExtension) {
  const std::vector<app::FileFilter> pictures{{"Windows Metafile (*.wmf)", "*.wmf"},
                                              {"Scalable Vector Graphics (*.svg)", "*.svg"},
                                              {"PNG Image (*.png)", "*.png"},
                                              {"Bitmap (*.bmp)", "*.bmp"}};
  const std::vector<app::FileFilter> configs{{"Stripix Config (*.scf)", "*.scf"}, {"All Files (*.*)", "*.*"}};
  const std::vector<app::FileFilter> texts{{"Text Files (*.txt)", "*.txt"}, {"All Files (*)", "*"}};
  const struct {
    const std::vector<app::FileFilter>* filters;
    std::size_t chosen;
    const char* typed;
    const char* saved;
  } cases[] = {
      {&pictures, 0, "/home/u/test1", "/home/u/test1.wmf"},
      {&pictures, 2, "/home/u/test1", "/home/u/test1.png"},
      {&pictures, 0, "/home/u/test1.wmf", "/home/u/test1.wmf"},
      {&pictures, 0, "/home/u/TEST1.WMF", "/home/u/TEST1.WMF"},
      // a kind of the list typed on purpose wins over the filter
      {&pictures, 0, "/home/u/label.png", "/home/u/label.png"},
      // any other dot is part of the name
      {&pictures, 1, "/home/u/label.v2", "/home/u/label.v2.svg"},
      {&pictures, 3, "/home/u/my.folder/label", "/home/u/my.folder/label.bmp"},
      {&configs, 0, "/home/u/myconf", "/home/u/myconf.scf"},
      {&configs, 0, "/home/u/myconf.scf", "/home/u/myconf.scf"},
      {&configs, 1, "/home/u/myconf", "/home/u/myconf"},
      // ".scf" alone names a hidden file; it gets the extension too
      {&configs, 0, "/home/u/.scf", "/home/u/.scf.scf"},
      {&texts, 0, "/home/u/notes", "/home/u/notes.txt"},
      {&texts, 1, "/home/u/notes", "/home/u/notes"},
      {&texts, 5, "/home/u/notes", "/home/u/notes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(platform::withFilterExtension(c.typed, *c.filters, c.chosen), c.saved);
  }
}

}  // namespace

namespace {

// The dialog itself: a bare name typed with a filter chosen comes back with
// that filter's extension.
TEST(SaveDialogName, DialogReturnsTheNameWithTheChosenExtension) {
  const testsupport::ScratchDir dir("stripix-save-dialog");
  const std::vector<app::FileFilter> pictures{{"Windows Metafile (*.wmf)", "*.wmf"}, {"PNG Image (*.png)", "*.png"}};
  for (const auto& [filter, expected] : {std::pair{0, "test1.wmf"}, std::pair{1, "test1.png"}}) {
    SCOPED_TRACE(expected);
    QTimer::singleShot(0, [&, filter = filter] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // As the user picks the file type: the dialog's own list, activated.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      if (types == nullptr) return;
      types->setCurrentIndex(filter);
      emit types->activated(filter);
      dialog->selectFile(QString::fromStdString(dir.path("test1")));
      static_cast<QDialog*>(dialog)->accept();
    });
    platform::QtFileDialogs files(nullptr);
    const auto name = files.saveFile("Save Bar Code As", pictures, dir.path("suggested"));
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, dir.path(expected));
  }
}

}  // namespace
