// The desktop window: menus, the message and dimension fields, the symbol
// display and the status read-outs, all acting through app::Controller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace app {
class Controller;
}
namespace automation {
class Interpreter;
class FileSession;
}  // namespace automation
namespace platform {
class QtMessages;
class QtClipboard;
class QtPrinter;
class QtFileDialogs;
class QtRasterService;
}  // namespace platform

namespace ui {

class PictureView;

class MainWindow : public QMainWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  app::Controller& controller() { return *controller_; }
  automation::Interpreter& interpreter() { return *interpreter_; }

  // The text editor (the toolbar's Editor), the numbering dialog and the
  // character chart (main_window_tools.cpp). showCharacterChart shows or
  // hides the chart by the symbology, in chartArea(), with the entries of
  // the symbology and character set.
  void openTextEditor();
  void openNumberingDialog();
  void showCharacterChart();
  QWidget* chartArea() const { return chartArea_; }

 protected:
  void closeEvent(class QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildFields();
  void refreshAll();
  void refreshFields();
  void refreshMessage();
  void refreshReadouts();
  void refreshChecks();
  void saveBarCodeAs();
  std::optional<std::string> askFile(const char* title, bool forSaving);

  std::unique_ptr<platform::QtMessages> messages_;
  std::unique_ptr<platform::QtClipboard> clipboard_;
  std::unique_ptr<platform::QtPrinter> printer_;
  std::unique_ptr<platform::QtFileDialogs> files_;
  std::unique_ptr<platform::QtRasterService> raster_;
  std::unique_ptr<app::Controller> controller_;
  std::unique_ptr<automation::Interpreter> interpreter_;
  std::unique_ptr<automation::FileSession> session_;

  QLineEdit* message_ = nullptr;
  QLineEdit* comment_ = nullptr;
  QLineEdit* supplement_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLabel* widthLabel_ = nullptr;
  QLabel* heightLabel_ = nullptr;
  QLabel* ratioLabel_ = nullptr;
  QComboBox* ratio_ = nullptr;
  QComboBox* magnify_ = nullptr;
  PictureView* view_ = nullptr;
  QWidget* chartArea_ = nullptr;
  QLabel* checkReadout_ = nullptr;
  QLabel* totalReadout_ = nullptr;
  QLabel* symbologyName_ = nullptr;
  QMenu* preferences_ = nullptr;
  QMenu* symbologyMenu_ = nullptr;
  std::vector<std::pair<QAction*, std::function<bool()>>> checks_;
  bool updating_ = false;
};

// Runs the window until it closes; configFile is opened at start-up.
// started, when given, is called once the window is shown (the request
// channel attaches there).
int runMainWindow(int argc, char** argv, const std::string& configFile,
                  const std::function<void(MainWindow&)>& started = {});

}  // namespace ui
