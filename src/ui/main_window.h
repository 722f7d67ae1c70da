// The desktop window: menus, the toolbar, the message and dimension fields,
// the symbol display and the status read-outs, all acting through
// app::Controller. Widgets and menu items carry the names the program's
// documentation gives them (objectName "Message", "NBWidth", "MCopy", ...).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>

#include "app/services.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace app {
class Controller;
}
namespace automation {
class Interpreter;
class FileSession;
}  // namespace automation

namespace ui {

class PictureView;
class MessageEdit;
class ImageButton;
class ToolBar;

class MainWindow : public QMainWindow {
 public:
  // The desktop's own services: Qt message boxes, clipboard, printer, dialogs.
  MainWindow();
  // The window on services the caller owns (tests); they outlive the window.
  explicit MainWindow(app::PlatformServices services);
  ~MainWindow() override;

  app::Controller& controller() { return *controller_; }
  automation::Interpreter& interpreter() { return *interpreter_; }
  automation::FileSession& session() { return *session_; }

  // The tools of the message (defined in main_window_tools.cpp): the text
  // editor (Editor button), the incremental numbering dialog ("&Incremental
  // Numbering..."), and the character chart, called after every change of
  // the symbology or the character set to show or hide it by
  // core::optionApplicability(...).characterChart; it lives in chartArea().
  void openTextEditor();
  void openNumberingDialog();
  void showCharacterChart();
  QWidget* chartArea() const { return chartArea_; }

  // Paste (menu, toolbar): into the comment when it has the focus, else
  // into the message box at its selection; false when the clipboard had no text.
  bool paste();

  // The view's scale: fit to the window, or a multiple of true size.
  enum class Zoom { Fit, Actual, Double, Quadruple };
  void setZoom(Zoom zoom);
  Zoom zoom() const { return zoom_; }
  // The scale of the shown picture against true size (1 at 100 %).
  double viewScale() const;

 protected:
  void closeEvent(class QCloseEvent* event) override;

 private:
  void setUp();
  void buildMenus();
  void buildToolBar();
  void buildFields();
  void refreshAll();
  void refreshFields();
  void refreshMessage();
  void refreshReadouts();
  void refreshSymbology();
  void refreshToolBar();
  void refreshStepping();
  void refreshCharacterSet();
  void saveBarCodeAs();
  // A right double-click: the message emptied (and the comment on the background).
  void clearFields(bool withComment);

  std::unique_ptr<app::MessageService> ownMessages_;
  std::unique_ptr<app::ClipboardService> ownClipboard_;
  std::unique_ptr<app::PrinterService> ownPrinter_;
  std::unique_ptr<app::FileDialogService> ownFiles_;
  std::unique_ptr<app::RasterService> ownRaster_;
  app::PlatformServices services_;
  std::unique_ptr<app::Controller> controller_;
  std::unique_ptr<automation::Interpreter> interpreter_;
  std::unique_ptr<automation::FileSession> session_;

  MessageEdit* message_ = nullptr;
  QLineEdit* comment_ = nullptr;
  QLineEdit* supplement_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLabel* widthLabel_ = nullptr;
  QLabel* heightLabel_ = nullptr;
  QLabel* ratioLabel_ = nullptr;
  QComboBox* ratio_ = nullptr;
  QComboBox* magnify_ = nullptr;
  QWidget* chartArea_ = nullptr;
  PictureView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QLabel* checkReadout_ = nullptr;
  QLabel* totalReadout_ = nullptr;
  QLabel* symbologyName_ = nullptr;

  ToolBar* toolBar_ = nullptr;
  ImageButton* textButton_ = nullptr;
  ImageButton* qzButton_ = nullptr;
  ImageButton* bbarButton_ = nullptr;
  ImageButton* orientationButtons_[3] = {};
  QAction* editorButton_ = nullptr;  // the toolbar's action of each push button
  QAction* prevButton_ = nullptr;
  QAction* nextButton_ = nullptr;

  QMenu* preferences_ = nullptr;
  QMenu* symbologyMenu_ = nullptr;
  QMenu* help_ = nullptr;
  QAction* nextItem_ = nullptr;
  QAction* previousItem_ = nullptr;
  QAction* asciiItem_ = nullptr;
  QAction* ansiItem_ = nullptr;
  std::vector<std::pair<QAction*, std::function<bool()>>> checks_;
  bool updating_ = false;
  QWidget* typing_ = nullptr;  // the dimension field whose edit is being handed on
  bool commentHadFocus_ = false;
  QMetaObject::Connection focusWatch_;  // of the fields, the comment had the focus last
  Zoom zoom_ = Zoom::Actual;
};

// Runs the window until it closes; configFile is opened at start-up.
// started, when given, is called once the window is shown (the request
// channel attaches there).
int runMainWindow(int argc, char** argv, const std::string& configFile,
                  const std::function<void(MainWindow&)>& started = {});

}  // namespace ui
