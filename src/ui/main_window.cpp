/*
 * Builds the main window and ties its fields, toolbar, menus and picture view to one controller.
 * User input goes out as calls to the controller or the file session. Changes come back through
 * the observer set in setUp, which picks the refresh function that redraws the controls from the
 * settings. The flag updating_ keeps a refresh from being taken for typing and typing from setting
 * off a refresh, while typing_ names the field whose text must stay as typed. The controls are
 * built before the observer is added, and the fields are destroyed before the controller.
 */
#include "ui/main_window.h"

#include <algorithm>
#include <climits>
#include <clocale>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "core/character_chart.h"
#include "core/codepage.h"
#include "core/numeric.h"
#include "core/symbology.h"
#include "platform/qt/picture_painter.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/raster_writer.h"
#include "render/units.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/toolbar.h"

namespace ui {

using app::Controller;
using platform::fromAnsi;
using platform::toAnsi;

namespace {

// The message box shows its bytes in the chosen set: code page 437 for
// ASCII, Windows-1252 for ANSI.
QString shownText(const std::string& bytes, int characterSet) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  // Each byte gives exactly one QChar, so a position in the shown text is also a position in the
  // bytes it came from. The unsigned type keeps bytes from 128 up from turning negative: byte 0xE9
  // is looked up as 233 and shows as a Greek theta in code page 437 and as an e with acute in
  // Windows-1252.
  for (unsigned char c : bytes)
    out += QChar(static_cast<char16_t>(characterSet == 0 ? core::cp437ToUnicode(c) : core::windows1252ToUnicode(c)));
  return out;
}

// Keys that move the caret or the focus, or only modify another key. DimensionKeys lets them
// through unasked, and MessageEdit hands them to QLineEdit, since none of them changes the text.
bool isNavigation(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return true;
    default: return false;
  }
}

// The window's shortcuts win over the text fields' own (Ctrl+A, Ctrl+C, ...):
// a field that claims the key in its shortcut override is not asked.
class MenuKeysFirst : public QObject {
 public:
  MenuKeysFirst(QObject* parent, std::vector<QKeySequence> keys) : QObject(parent), keys_(std::move(keys)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
      for (const QKeySequence& k : keys_)
        if (k == pressed) {
          // Qt runs the matching shortcut when the override stays ignored, and returning true
          // keeps the field from accepting it first. Ctrl+A in the comment line therefore reaches
          // the Text Above item instead of selecting the text.
          event->ignore();
          return true;
        }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QKeySequence> keys_;
};

// The key rules of NBWidth, BCHeight and Magnify: a refused key beeps and
// is dropped before the field sees it.
class DimensionKeys : public QObject {
 public:
  DimensionKeys(QObject* parent, Controller& c, QLineEdit* edit, Controller::DimensionField field)
      : QObject(parent), c_(c), edit_(edit), field_(field) {}

 protected:
  // Returning false lets the field handle the key, returning true drops it. The controller is
  // asked before the text changes, so a refused character does not appear even for a moment.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || isNavigation(key->key()) ||
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      return false;
    const QString text = key->text();
    // Ctrl together with Alt is not counted as a control key, because AltGr can arrive that way
    // and then produces an ordinary character.
    const bool control = (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier);
    if (text.isEmpty() && !control) return false;
    // Control combinations carry no text or a control code that differs by key, so they all reach
    // the controller as character 1 and get one common answer.
    const char32_t ch = text.isEmpty() || control ? U'\x01' : text.at(0).unicode();
    // A typed character replaces the selection, so the length of the text alone is not enough to
    // judge it: four characters with two selected become three, not five.
    const auto selected = static_cast<std::size_t>(edit_->selectedText().size());
    if (c_.dimensionKeyAccepted(field_, static_cast<std::size_t>(edit_->text().size()), selected, ch)) return false;
    c_.beep();
    return true;
  }

 private:
  // Held by reference. The filter is a child of the field it watches, and ~MainWindow deletes the
  // fields while the controller still exists.
  Controller& c_;
  QLineEdit* edit_;
  Controller::DimensionField field_;
};

}  // namespace

// The message box: it shows the display form of Message and turns every
// key into a controller edit at its selection, then shows the result.
class MessageEdit : public QLineEdit {
 public:
  MessageEdit(Controller& c, QWidget* parent) : QLineEdit(parent), c_(c) {
    setObjectName(QStringLiteral("Message"));
    // QLineEdit stops at 32767 characters by default, which would cut a longer message in the
    // display.
    setMaxLength(INT_MAX);
    // The context menu, dragging and dropping would edit the field's own text without going
    // through the controller, so all three are turned off.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
  }

  // The selection, also while another control has the focus (a line edit
  // drops it then; the toolbar, the menus and the chart act on it). The
  // chart's code keeps it under the same properties.
  std::pair<std::size_t, std::size_t> selection() const {
    // Without the focus, the kept range wins over the live one. With three characters selected
    // from position 2, moving to another field still gives start 2 and length 3 here. Once the box
    // has the focus again, the live selection counts.
    if (!hasFocus() && property("keptStart").isValid())
      return {static_cast<std::size_t>(property("keptStart").toInt()),
              static_cast<std::size_t>(property("keptLength").toInt())};
    if (hasSelectedText())
      return {static_cast<std::size_t>(selectionStart()), static_cast<std::size_t>(selectedText().size())};
    // Without a selection the range is empty and sits at the caret, which makes a replacement a
    // plain insertion.
    return {static_cast<std::size_t>(cursorPosition()), 0};
  }
  void placeCaret(std::size_t at) {
    // Callers pass the position the controller returned after an edit. It is limited to the text
    // now shown, and it is kept as well, because refreshMessage drops the kept range when the text
    // changes and an edit may come while another control has the focus.
    const int caret = static_cast<int>(std::min<std::size_t>(at, text().size()));
    setCursorPosition(caret);
    keep(caret, 0);
  }
  void type(char32_t u) {
    // The same conversion as the editor and the numbering fields: in ASCII
    // an ANSI-only character takes its OEM form, not a byte showing another glyph.
    const auto b = core::typedByte(u, c_.settings().CharacterSet);
    // A character with no byte in the current set beeps and leaves the message and the selection
    // as they were.
    if (!b) {
      c_.beep();
      return;
    }
    const auto [start, length] = selection();
    // The byte replaces the selected range in the controller's message, not in this field. The
    // field gets its new text from refreshMessage, and the caret goes where the controller says
    // the edit ended.
    placeCaret(c_.replaceMessageRange(start, length, std::string(1, *b)));
  }

 protected:
  // The base class gets the navigation keys and no others. Every other key becomes a controller
  // call or is dropped, so the field's text cannot drift from Message. The selection is read
  // first, because an edit replaces the text it refers to.
  void keyPressEvent(QKeyEvent* e) override {
    const auto [start, length] = selection();
    const auto mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
    using Key = Controller::EditKey;
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: placeCaret(c_.editMessage(Key::Enter, start, length)); return;
      case Qt::Key_Backspace:
        // With Ctrl or Alt the key is swallowed, not passed on, since QLineEdit would delete a
        // whole word from its own text.
        if (!alt && !ctrl) placeCaret(c_.editMessage(Key::Backspace, start, length));
        return;
      case Qt::Key_Delete:
        // Ctrl is tested before Shift, so Ctrl+Shift+Delete acts as Ctrl+Delete.
        placeCaret(c_.editMessage(ctrl ? Key::CtrlDelete : shift ? Key::ShiftDelete : Key::Delete, start, length));
        return;
      case Qt::Key_Insert:
        if (ctrl) {
          c_.copyMessageRange(start, length);
        } else if (shift) {
          // An empty result means there is no new caret position, and the present one stays.
          if (const auto caret = c_.insertClipboardText(start, length)) placeCaret(*caret);
        }
        return;
      default: break;
    }
    if (isNavigation(e->key())) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    const QString text = e->text();
    // Control characters (Ctrl with a letter among them) do nothing.
    if (text.isEmpty() || (ctrl && !alt) || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return;
    // One key press can carry several characters. The first replaces the selection and moves the
    // caret behind itself, and the following ones are then inserted at that caret.
    for (const QChar ch : text) type(ch.unicode());
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    // Input methods deliver finished text here and not as key presses. It takes the same path
    // through type, and the base class is not called, as it would write the text into the field
    // directly.
    for (const QChar ch : e->commitString()) type(ch.unicode());
    e->accept();
  }
  void focusOutEvent(QFocusEvent* e) override {
    // The range is saved before the base class handles the event, because afterwards the selection
    // may be gone.
    if (hasSelectedText())
      keep(selectionStart(), static_cast<int>(selectedText().size()));
    else
      keep(cursorPosition(), 0);
    QLineEdit::focusOutEvent(e);
  }
  // No paste of the selection with the middle button: only the key and
  // menu paths edit Message.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) QLineEdit::mouseReleaseEvent(e);
  }

 private:
  void keep(int start, int length) {
    // Dynamic properties let code outside this class reset the range: refreshMessage sets both to
    // an invalid QVariant, which removes them, and selection then falls back to the live caret.
    setProperty("keptStart", start);
    setProperty("keptLength", length);
  }
  Controller& c_;
};

// Shows the last built symbol, at true size by default; fit and 200 / 400 %
// (Ctrl+wheel steps through them). A double-click builds, a right
// double-click empties the message.
class PictureView : public QWidget {
 public:
  PictureView(Controller& c, MainWindow& window, QWidget* parent) : QWidget(parent), c_(c), window_(window) {
    setObjectName(QStringLiteral("ISVB1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  // Pixels per 0.001 cm at true size.
  QSizeF trueSize() const {
    const render::Picture& p = c_.shownPicture();
    // The empty size stands for nothing to draw. Callers test it with isEmpty before they divide
    // by it or paint.
    if (p.empty() || p.extentX <= 0 || p.extentY <= 0) return {};
    // Extents are in 0.001 cm, and 2540 of them make an inch. An extent of 5080 is two inches,
    // which is 192 pixels on a screen with 96 dots per inch.
    return {p.extentX / 2540.0 * logicalDpiX(), p.extentY / 2540.0 * logicalDpiY()};
  }
  double scale() const {
    const QSizeF t = trueSize();
    if (t.isEmpty()) return 1;
    switch (window_.zoom()) {
      case MainWindow::Zoom::Fit:
        // The 16 pixels are a margin of 8 on each side, and the smaller ratio keeps the whole
        // picture inside. A view of 416 by 116 and a picture of 200 by 100 give 2 and 1, so the
        // scale is 1. The lower bound of 0.01 keeps the scale positive when the view is smaller
        // than its margins.
        return std::max(0.01, std::min((width() - 16) / t.width(), (height() - 16) / t.height()));
      case MainWindow::Zoom::Actual: return 1;
      case MainWindow::Zoom::Double: return 2;
      case MainWindow::Zoom::Quadruple: return 4;
    }
    return 1;
  }
  // The scroll area gives the view at least the room the picture needs.
  void updateRoom() {
    const QSizeF t = trueSize();
    // In Fit mode the scale follows from the widget's size, so the minimum must not follow from
    // the scale, or the view could not shrink again. A small fixed minimum is used, also when
    // there is no picture.
    if (window_.zoom() == MainWindow::Zoom::Fit || t.isEmpty()) {
      setMinimumSize(160, 100);
    } else {
      const double s = scale();
      setMinimumSize(static_cast<int>(t.width() * s) + 16, static_cast<int>(t.height() * s) + 16);
    }
    // A new picture of the same size leaves the minimum unchanged and causes no resize, so the
    // repaint is asked for here.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QSizeF t = trueSize();
    if (t.isEmpty()) return;
    const double s = scale();
    const double w = t.width() * s, h = t.height() * s;
    // The picture is centred while there is room and otherwise starts at the 8 pixel margin. In a
    // view 500 wide, a drawing 200 wide starts at 150.
    platform::paintPicture(painter, c_.shownPicture(),
                           QRectF(std::max(8.0, (width() - w) / 2), std::max(8.0, (height() - h) / 2), w, h));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton)
      c_.clearMessageFields(false);
    else
      c_.BuildSymbol();
  }
  void wheelEvent(QWheelEvent* e) override {
    // Left ignored, a plain wheel turn travels up to the scroll area, which scrolls the picture.
    if (!(e->modifiers() & Qt::ControlModifier)) {
      e->ignore();
      return;
    }
    const int step = e->angleDelta().y() > 0 ? 1 : e->angleDelta().y() < 0 ? -1 : 0;
    // Zoom values double as indices of the four entries in the zoom box, so the result is held
    // within 0 to 3. A turn up at 3 stays at 3, and a purely sideways turn has step 0 and changes
    // nothing.
    const int next = std::clamp(static_cast<int>(window_.zoom()) + step, 0, 3);
    window_.setZoom(static_cast<MainWindow::Zoom>(next));
    e->accept();
  }

 private:
  Controller& c_;
  MainWindow& window_;
};

namespace {

// The window background: a double-click builds, a right double-click empties
// the message, supplement and comment.
class Background : public QWidget {
 public:
  Background(QWidget* parent, std::function<void()> build, std::function<void()> clear)
      : QWidget(parent), build_(std::move(build)), clear_(std::move(clear)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton)
      clear_();
    else
      build_();
  }

 private:
  std::function<void()> build_, clear_;
};

}  // namespace

// The window owns its platform services here, and services_ holds bare pointers to them. They must
// exist before setUp, which creates the controller from services_, and stay alive as long as the
// controller uses them.
MainWindow::MainWindow() {
  ownMessages_ = std::make_unique<platform::QtMessages>(this);
  ownClipboard_ = std::make_unique<platform::QtClipboard>();
  ownPrinter_ = std::make_unique<platform::QtPrinter>(this);
  ownFiles_ = std::make_unique<platform::QtFileDialogs>(this);
  ownRaster_ = std::make_unique<platform::QtRasterService>();
  services_ = {ownMessages_.get(), ownClipboard_.get(), ownPrinter_.get(), ownFiles_.get(), ownRaster_.get()};
  setUp();
}

// The services belong to the caller and must outlive the window. The window tests the clipboard
// and file entries for null before it uses them itself.
MainWindow::MainWindow(app::PlatformServices services) : services_(services) { setUp(); }

void MainWindow::setUp() {
  // The interpreter and the file session are both built on the controller, and the session adds
  // its commands to the interpreter, so this order is fixed.
  controller_ = std::make_unique<app::Controller>(services_);
  interpreter_ = std::make_unique<automation::Interpreter>(*controller_);
  session_ = std::make_unique<automation::FileSession>(*controller_);
  session_->registerCommands(*interpreter_);

  setWindowTitle(QStringLiteral("Stripix (Untitled)"));
  buildFields();
  buildToolBar();
  buildMenus();
  // Added only after the fields, toolbar and menus exist, because the refresh functions use their
  // pointers without testing them.
  controller_->addObserver([this](app::Change change) {
    // A field handler that is writing to the controller sets updating_, so the resulting notice
    // does not rewrite the text under the user's caret. The handlers of the dimension fields call
    // refreshFields themselves afterwards.
    if (updating_) return;
    switch (change) {
      case app::Change::Message: refreshMessage(); break;
      case app::Change::Fields: refreshFields(); break;
      case app::Change::Picture:
        view_->updateRoom();
        refreshReadouts();
        break;
      case app::Change::Readouts: refreshReadouts(); break;
      case app::Change::Title: setWindowTitle(QString::fromStdString(session_->windowTitle())); break;
      case app::Change::Settings:
        refreshToolBar();
        refreshStepping();
        refreshCharacterSet();
        break;
      // A new symbology changes which fields, buttons and labels apply, so everything is
      // refreshed, not one group.
      case app::Change::Symbology: refreshAll(); break;
    }
  });
  // Remembers whether the comment line was the last field in use, which paste needs to choose its
  // target. A null widget, another window or a control that takes no focus leaves the flag alone,
  // so a dialog in between does not change the answer.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == comment_)
      commentHadFocus_ = true;
    else if (now != nullptr && now->window() == this && now->focusPolicy() != Qt::NoFocus)
      commentHadFocus_ = false;
  });
  // Set before the first refreshAll, so the field texts and captions are already asked for with
  // the user's separator in place.
  controller_->setSystemDecimalSeparator(QLocale::system().decimalPoint().toStdString());
  controller_->InitialiseSettings();
  refreshAll();
  resize(760, 600);
}

MainWindow::~MainWindow() {
  // The fields go while this window and its controller are whole: focus
  // moves as they are destroyed, and they act on the controller.
  disconnect(focusWatch_);
  // Left to the base class, the fields would be destroyed after the members of this class, and so
  // after the controller they refer to. Taking the central widget out of the window and deleting
  // it here reverses that.
  delete takeCentralWidget();
  session_.reset();  // leaves the controller before the controller goes
}

void MainWindow::buildFields() {
  app::Controller& c = *controller_;
  auto* central = new Background(
      this, [&c] { c.BuildSymbol(); }, [this] { clearFields(true); });
  auto* layout = new QVBoxLayout(central);

  auto* top = new QHBoxLayout;
  auto* dims = new QFormLayout;
  heightLabel_ = new QLabel(central);
  height_ = new QLineEdit(central);
  height_->setObjectName(QStringLiteral("BCHeight"));
  widthLabel_ = new QLabel(central);
  width_ = new QLineEdit(central);
  width_->setObjectName(QStringLiteral("NBWidth"));
  for (QLineEdit* e : {height_, width_}) e->setMaximumWidth(100);
  ratioLabel_ = new QLabel(central);
  auto* ratioRow = new QWidget(central);
  auto* ratioLayout = new QHBoxLayout(ratioRow);
  ratioLayout->setContentsMargins(0, 0, 0, 0);
  ratio_ = new QComboBox(ratioRow);
  ratio_->setObjectName(QStringLiteral("RatioList"));
  magnify_ = new QComboBox(ratioRow);
  magnify_->setObjectName(QStringLiteral("Magnify"));
  magnify_->setEditable(true);
  // A typed percentage is not added to the list when Enter is pressed. The list therefore stays
  // equal to magnifyChoices, which refreshFields compares it with.
  magnify_->setInsertPolicy(QComboBox::NoInsert);
  ratioLayout->addWidget(ratio_);
  ratioLayout->addWidget(magnify_);
  ratioLayout->addStretch(1);
  dims->addRow(heightLabel_, height_);
  dims->addRow(widthLabel_, width_);
  dims->addRow(ratioLabel_, ratioRow);
  top->addLayout(dims);
  top->addStretch(1);
  chartArea_ = new QWidget(central);
  chartArea_->setObjectName(QStringLiteral("AsciiMenuArea"));
  auto* chartLayout = new QVBoxLayout(chartArea_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartArea_->hide();
  top->addWidget(chartArea_);
  layout->addLayout(top);

  auto* texts = new QFormLayout;
  comment_ = new QLineEdit(central);
  comment_->setObjectName(QStringLiteral("Comment"));
  message_ = new MessageEdit(c, central);
  supplement_ = new QLineEdit(central);
  supplement_->setObjectName(QStringLiteral("Supplement"));
  texts->addRow(QStringLiteral("Comment Line:"), comment_);
  texts->addRow(QStringLiteral("Bar Code Message:"), message_);
  texts->addRow(QStringLiteral("UPC Supplemental:"), supplement_);
  layout->addLayout(texts);

  // Created without a parent, because setWidget below hands the view to the scroll area, which
  // then owns and deletes it.
  view_ = new PictureView(c, *this, nullptr);
  scroll_ = new QScrollArea(central);
  // The view grows with the scroll area but not below its minimum size. A picture larger than the
  // area thus gets scroll bars through the minimum that updateRoom sets.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);
  setCentralWidget(central);

  checkReadout_ = new QLabel(this);
  checkReadout_->setObjectName(QStringLiteral("CheckValue"));
  totalReadout_ = new QLabel(this);
  totalReadout_->setObjectName(QStringLiteral("TotalLength"));
  symbologyName_ = new QLabel(this);
  symbologyName_->setObjectName(QStringLiteral("SymbologyName"));
  statusBar()->addWidget(checkReadout_, 1);
  statusBar()->addWidget(totalReadout_, 1);
  statusBar()->addPermanentWidget(symbologyName_);

  // A field being typed in keeps its text; the others show what follows from it.
  const auto guarded = [this](QWidget* field, auto f) {
    return [this, field, f](const QString& text) {
      // currentTextChanged of the magnification box also fires when refreshFields sets the text,
      // and that must not go back to the controller as if it were typed.
      if (updating_) return;
      updating_ = true;
      f(text);
      updating_ = false;
      // The flag is off again at this point, so refreshFields runs as usual and skips only the
      // text of the field named here. Typing a width can thus update the height and the labels
      // while the width stays as typed.
      typing_ = field;
      refreshFields();
      typing_ = nullptr;
    };
  };
  // The message box redraws itself from Message; an edit that came past the
  // key handlers is undone the same way.
  connect(message_, &QLineEdit::textEdited, this, [this] { refreshMessage(); });
  connect(comment_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The flag stops a notice raised during the call from running refreshMessage, which could set
    // this field's text again and move the caret in the middle of typing. The supplement field
    // below works the same way.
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
          guarded(width_, [this](const QString& t) { controller_->setWidthFieldText(t.toStdString(), true); }));
  connect(height_, &QLineEdit::textEdited, this,
          guarded(height_, [this](const QString& t) { controller_->setHeightFieldText(t.toStdString()); }));
  connect(magnify_, &QComboBox::currentTextChanged, this,
          guarded(magnify_, [this](const QString& t) { controller_->setMagnifyFieldText(t.toStdString(), true); }));
  // activated reports only the user's choice, not the setCurrentIndex in refreshFields, so no
  // guard is needed here.
  connect(ratio_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { controller_->setRatioIndex(index); });

  using Field = Controller::DimensionField;
  width_->installEventFilter(new DimensionKeys(width_, c, width_, Field::Width));
  height_->installEventFilter(new DimensionKeys(height_, c, height_, Field::Height));
  // An editable combo box and its line edit can each receive the key event, so one filter sits on
  // both. It reads the text and selection from the line edit in either case.
  auto* magnifyKeys = new DimensionKeys(magnify_, c, magnify_->lineEdit(), Field::Magnify);
  magnify_->installEventFilter(magnifyKeys);
  magnify_->lineEdit()->installEventFilter(magnifyKeys);
}

void MainWindow::buildToolBar() {
  app::Controller& c = *controller_;
  toolBar_ = new ToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  // The main window's own context menu lists toolbars by this action. Hidden, it gives the user no
  // way to switch the toolbar off there.
  toolBar_->toggleViewAction()->setVisible(false);
  toolBar_->onBackgroundDoubleClick = [&c] { c.BuildSymbol(); };
  addToolBar(Qt::TopToolBarArea, toolBar_);
  const auto button = [this](Glyph g, const char* name, const char* tip) {
    auto* b = new ImageButton(g, toolBar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(tip));
    toolBar_->addWidget(b);
    return b;
  };
  connect(button(Glyph::FileOpen, "FileOpenButton", "Open Configuration"), &QAbstractButton::clicked, this,
          [this] { session_->OpenConfiguration(); });
  connect(button(Glyph::FileSave, "FileSaveButton", "Save Configuration"), &QAbstractButton::clicked, this,
          [this] { session_->SaveConfiguration(); });
  toolBar_->addSeparator();
  connect(button(Glyph::Copy, "CopyButton", "Build/Copy"), &QAbstractButton::clicked, this, [&c] { c.BuildSymbol(); });
  connect(button(Glyph::Paste, "PasteButton", "Paste"), &QAbstractButton::clicked, this, [this] { paste(); });
  toolBar_->addSeparator();
  textButton_ = button(Glyph::Text, "TextButton", "Include Text");
  // The click only asks the controller to change the option. The button's on state is set by
  // refreshToolBar from the settings, so a change made in the menu shows here too. The quiet zone
  // and bearer bar buttons follow the same pattern.
  connect(textButton_, &QAbstractButton::clicked, this, [&c] { c.toggle(app::Option::IncludeText); });
  connect(button(Glyph::Bold, "BoldButton", "Font"), &QAbstractButton::clicked, this,
          [this, &c] { runFontDialog(this, c); });
  toolBar_->addSeparator();
  qzButton_ = button(Glyph::QuietZones, "QZButton", "Include Quiet Zones");
  connect(qzButton_, &QAbstractButton::clicked, this, [&c] { c.toggle(app::Option::QuietZones); });
  bbarButton_ = button(Glyph::BearerBars, "BBarButton", "Include Bearer Bars");
  connect(bbarButton_, &QAbstractButton::clicked, this, [&c] { c.toggle(app::Option::BearerBars); });
  toolBar_->addSeparator();
  // The two vertical buttons are named for the way the bars are seen turned:
  // Vert270Button sets orientation 1, Vert90Button orientation 2.
  orientationButtons_[0] = button(Glyph::Horizontal, "HorizontalButton", "Horizontal");
  orientationButtons_[1] = button(Glyph::Vertical90, "Vert270Button", "Vertical 90 degrees");
  orientationButtons_[2] = button(Glyph::Vertical270, "Vert90Button", "Vertical 270 degrees");
  // The array index is the value of core::Orientation that the button sets, and refreshToolBar
  // compares against the same index. Reordering the buttons would break both.
  for (int i = 0; i < 3; ++i)
    connect(orientationButtons_[i], &QAbstractButton::pressed, this,
            [&c, i] { c.setOrientation(static_cast<core::Orientation>(i)); });
  toolBar_->addSeparator();
  // Gives back the button and the action that wraps it. Showing or hiding a widget in a toolbar
  // has to go through that action, so the action is what the members keep. The button takes no
  // focus, which leaves the field in use and its selection alone.
  const auto push = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), toolBar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    QAction* a = toolBar_->addWidget(b);
    a->setVisible(false);
    return std::pair{b, a};
  };
  auto [editor, editorAction] = push("EditorButton", "Editor");
  editorButton_ = editorAction;
  connect(editor, &QPushButton::clicked, this, [this] {
    openTextEditor();
    message_->setFocus();
  });
  auto [prev, prevAction] = push("PrevButton", "Prev");
  prevButton_ = prevAction;
  connect(prev, &QPushButton::clicked, this, [this] { session_->PreviousMessage(); });
  auto [next, nextAction] = push("NextButton", "Next");
  nextButton_ = nextAction;
  connect(next, &QPushButton::clicked, this, [this] { session_->NextMessage(); });

  auto* spacer = new QWidget(toolBar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The stretch pushes the zoom box to the right edge. Being transparent to the mouse, it lets a
  // double-click on it reach the toolbar, where it builds the symbol.
  spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
  toolBar_->addWidget(spacer);
  zoomBox_ = new QComboBox(toolBar_);
  zoomBox_->setObjectName(QStringLiteral("Zoom"));
  zoomBox_->setToolTip(QStringLiteral("View zoom (Ctrl+wheel); the picture is built at true size"));
  zoomBox_->setFocusPolicy(Qt::NoFocus);
  // The order must match the Zoom values, since the index is cast to Zoom and back.
  for (const char* z : {"Fit", "100 %", "200 %", "400 %"}) zoomBox_->addItem(QString::fromLatin1(z));
  zoomBox_->setCurrentIndex(static_cast<int>(Zoom::Actual));
  connect(zoomBox_, qOverload<int>(&QComboBox::activated), this, [this](int i) { setZoom(static_cast<Zoom>(i)); });
  toolBar_->addWidget(zoomBox_);
}

void MainWindow::buildMenus() {
  app::Controller& c = *controller_;
  const auto named = [](QAction* a, const char* name) {
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  const auto namedMenu = [](QMenu* m, const char* name) {
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
  };

  QMenu* file = namedMenu(menuBar()->addMenu(QStringLiteral("&File")), "MFile");
  named(file->addAction(QStringLiteral("&New"), this, [&c] { c.newConfiguration(); }), "MNew");
  named(file->addAction(QStringLiteral("&Open Configuration..."), this, [this] { session_->OpenConfiguration(); }),
        "MOpen");
  named(file->addAction(QStringLiteral("&Save Configuration"), this, [this] { session_->SaveConfiguration(); }),
        "MSave");
  named(file->addAction(QStringLiteral("Save Configuration &As..."), this, [this] { session_->SaveConfigurationAs(); }),
        "MSaveAs");
  file->addSeparator();
  named(
      file->addAction(QStringLiteral("&Read Message From File..."), this, [this] { session_->chooseMessageSource(); }),
      "MReadMsg");
  named(file->addAction(QStringLiteral("Open &Message File..."), this, [this] { session_->chooseMessageFile(); }),
        "MOpenMsg");
  QAction* closeMessages =
      named(file->addAction(QStringLiteral("&Close Message File"), this, [this] { session_->CloseMessageFile(); }),
            "MCloseMessage");
  closeMessages->setEnabled(false);
  file->addSeparator();
  named(file->addAction(QStringLiteral("&Target Printer..."), this, [this, &c] { runTargetPrinterDialog(this, c); }),
        "MPrinter");
  named(file->addAction(QStringLiteral("Pr&inter Setup..."), this, [&c] { c.runPrinterSetup(); }), "PSetup");
  QAction* print = named(file->addAction(QStringLiteral("&Print..."), this,
                                         [this, &c] {
                                           if (runPrintMarginsDialog(this, c)) c.print(true);
                                         }),
                         "PPrint");
  file->addSeparator();
  QAction* save =
      named(file->addAction(QStringLiteral("Save &Bar Code As..."), this, [this] { saveBarCodeAs(); }), "MBSave");
  // These items have no shortcuts, so it is enough to set their state when the menu opens. The
  // controller is told of the opening first, and saveAvailable and SymbolValid are read after
  // that.
  connect(file, &QMenu::aboutToShow, this, [this, &c, save, print, closeMessages] {
    closeMessages->setEnabled(session_->sequence.file.MessageFileOpen);
    c.fileMenuOpened();
    save->setEnabled(c.saveAvailable());
    print->setEnabled(c.state().SymbolValid);
  });
  file->addSeparator();
  // Ends at once, without the save prompt.
  named(file->addAction(QStringLiteral("E&xit"), this, [] { QApplication::exit(0); }), "MExit");

  QMenu* edit = namedMenu(menuBar()->addMenu(QStringLiteral("&Edit")), "MEdit");
  named(edit->addAction(QStringLiteral("&Build/Copy"), this, [&c] { c.BuildSymbol(); }), "MCopy")
      ->setShortcut(QKeySequence(Qt::Key_F2));
  QMenu* formats = namedMenu(edit->addMenu(QStringLiteral("Clipboard Format")), "CopyAs");
  auto* formatGroup = new QActionGroup(this);
  // The optional policy permits a group with no item checked, which is its state between a choice
  // and the next opening of the Edit menu.
  formatGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const char* formatNames[] = {"&Metafile", "&Bitmap", "&Device Independent Bitmap", "&All"};
  // The position in the menu is the value of app::ClipFormat, and the opening handler below uses
  // that value as an index into the same actions. Names and enum must keep the same order.
  for (int i = 0; i < 4; ++i) {
    QAction* a = formats->addAction(QString::fromLatin1(formatNames[i]), this, [&c, formats, i] {
      c.setClipFormat(static_cast<app::ClipFormat>(i));
      // All four cleared; the next opening of the Edit menu checks the current one.
      for (QAction* f : formats->actions()) f->setChecked(false);
    });
    a->setObjectName(QStringLiteral("CopyOpt%1").arg(i));
    a->setCheckable(true);
    a->setChecked(i == 0);
    formatGroup->addAction(a);
  }
  QAction* pasteItem = named(edit->addAction(QStringLiteral("&Paste"), this, [this] { paste(); }), "MPaste");
  pasteItem->setShortcut(QKeySequence(Qt::Key_F3));
  pasteItem->setEnabled(false);
  edit->addSeparator();
  named(edit->addAction(QStringLiteral("&Incremental Numbering..."), this, [this] { openNumberingDialog(); }),
        "MIncNum");
  edit->addSeparator();
  nextItem_ =
      named(edit->addAction(QStringLiteral("&Next Message"), this, [this] { session_->NextMessage(); }), "MNext");
  nextItem_->setShortcut(QKeySequence(Qt::Key_F5));
  previousItem_ = named(
      edit->addAction(QStringLiteral("&Previous Message"), this, [this] { session_->PreviousMessage(); }), "MPrev");
  previousItem_->setShortcut(QKeySequence(Qt::Key_F4));
  // A disabled item also switches its shortcut off, so F5 and F4 do nothing until refreshStepping
  // finds that there are messages to step through.
  nextItem_->setEnabled(false);
  previousItem_->setEnabled(false);
  connect(edit, &QMenu::aboutToShow, this, [this, pasteItem, formats, &c] {
    refreshStepping();
    // Paste is offered only when there is a clipboard service and it holds text, checked anew each
    // time the menu opens.
    pasteItem->setEnabled(services_.clipboard && services_.clipboard->text().has_value());
    formats->actions().at(static_cast<int>(c.clipFormat()))->setChecked(true);
  });

  preferences_ = namedMenu(menuBar()->addMenu(QStringLiteral("&Preferences")), "Preferences");
  using app::Option;
  // Stores the action together with a function that reads its setting. A checkable item flips its
  // own mark when clicked, but the mark is set again from the setting at the next opening, so the
  // setting has the last word.
  const auto toggle = [this, &c, named](QMenu* menu, const char* caption, const char* name, Option option,
                                        std::function<bool()> state, QKeySequence key = {}) {
    QAction* a = named(menu->addAction(QString::fromLatin1(caption), this, [&c, option] { c.toggle(option); }), name);
    a->setCheckable(true);
    a->setShortcut(key);
    checks_.emplace_back(a, std::move(state));
    return a;
  };
  QMenu* p = preferences_;
  QAction* includeText = toggle(
      p, "Include &Text", "Pref", Option::IncludeText, [&c] { return c.settings().IncludeText; },
      QKeySequence(Qt::CTRL | Qt::Key_T));
  QAction* textAbove = toggle(
      p, "Text &Above Bar Code", "TextAbove", Option::TextAbove, [&c] { return c.settings().TextAbove; },
      QKeySequence(Qt::CTRL | Qt::Key_A));
  QAction* commentAbove = toggle(
      p, "C&omment Above Bar Code", "CommentAbove", Option::CommentAbove, [&c] { return c.settings().CommentAbove; },
      QKeySequence(Qt::CTRL | Qt::Key_O));
  QMenu* align = namedMenu(p->addMenu(QStringLiteral("Align Comment")), "mAlign");
  auto* alignGroup = new QActionGroup(this);
  const char* alignNames[] = {"Left", "Center", "Right"};
  for (int i = 0; i < 3; ++i) {
    const auto a = static_cast<core::CommentAlignment>(i);
    QAction* item = align->addAction(QString::fromLatin1(alignNames[i]), this, [&c, a] { c.setCommentAlign(a); });
    item->setObjectName(QStringLiteral("align%1").arg(i));
    item->setCheckable(true);
    alignGroup->addAction(item);
    checks_.emplace_back(item, [&c, a] { return c.settings().CommentAlign == a; });
  }
  QAction* autoFont = toggle(
      p, "Automatic Font &Scaling", "MAutoFont", Option::AutoFontScaling, [&c] { return c.settings().AutoFontScaling; },
      QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* font =
      named(p->addAction(QStringLiteral("&Font..."), this, [this, &c] { runFontDialog(this, c); }), "MCustFont");
  font->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  p->addSeparator();
  // Ctrl+C opens the bar colour dialog, also from a text field: the menu
  // shows the key so the clash with copying is plain.
  named(p->addAction(QStringLiteral("Foreground &Color..."), this,
                     [this, &c] {
                       if (auto col = runColourDialog(this, c.settings().BarColor, QStringLiteral("Foreground Color")))
                         c.setBarColour(*col);
                     }),
        "MFColor")
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QMenu* background = namedMenu(p->addMenu(QStringLiteral("&Background Color")), "MBColor");
  // This item and the custom colour item have no action group. Their state functions are exact
  // opposites, so one of the two is checked after each opening.
  QAction* transparent =
      named(background->addAction(QStringLiteral("&Transparent"), this, [&c] { c.setTransparent(); }), "Transparent");
  QAction* custom = named(background->addAction(QStringLiteral("&Custom Color..."), this,
                                                [this, &c] {
                                                  if (auto col = runColourDialog(this, c.settings().BackColor,
                                                                                 QStringLiteral("Background Color")))
                                                    c.setBackColour(*col);
                                                }),
                          "SMBColor");
  custom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  transparent->setCheckable(true);
  custom->setCheckable(true);
  checks_.emplace_back(transparent, [&c] { return c.settings().Transparent; });
  checks_.emplace_back(custom, [&c] { return !c.settings().Transparent; });
  p->addSeparator();
  QAction* quietZones =
      toggle(p, "Include &Quiet Zones", "QuietZones", Option::QuietZones, [&c] { return c.settings().QuietZones; });
  QAction* bearerBars =
      toggle(p, "Include B&earer Bars", "BearerBars", Option::BearerBars, [&c] { return c.settings().BearerBars; });
  QAction* checkDigit = toggle(p, "&Include Code&39/MSI/I-2of5 Check Digit", "Code39Check", Option::CheckDigit,
                               [&c] { return c.settings().CheckDigit; });
  // Never shown: its setting comes from commands and configuration files.
  QAction* disableAutoCheck =
      named(p->addAction(QStringLiteral("Disable Automatic UPC/EAN Check Digit")), "DisableAutoCheck");
  disableAutoCheck->setCheckable(true);
  disableAutoCheck->setVisible(false);
  checks_.emplace_back(disableAutoCheck, [&c] { return c.settings().DisableAutoCheck; });
  QMenu* reduction = namedMenu(p->addMenu(QStringLiteral("Bar Width &Reductio&n / Gain")), "BWR");
  auto* gainGroup = new QActionGroup(this);
  QAction* reduce = reduction->addAction(QStringLiteral("Reduction"), this, [&c] { c.setBarWidthGain(false); });
  QAction* gain = reduction->addAction(QStringLiteral("Gain"), this, [&c] { c.setBarWidthGain(true); });
  reduce->setObjectName(QStringLiteral("RedGain0"));
  gain->setObjectName(QStringLiteral("RedGain1"));
  for (QAction* a : {reduce, gain}) {
    a->setCheckable(true);
    gainGroup->addAction(a);
  }
  // BarWidthAdjust packs the direction and the step into one value. The gain bit is tested here,
  // and the step items below compare only the bits under the step mask.
  checks_.emplace_back(reduce, [&c] { return (c.settings().BarWidthAdjust & core::kBarWidthGainBit) == 0; });
  checks_.emplace_back(gain, [&c] { return (c.settings().BarWidthAdjust & core::kBarWidthGainBit) != 0; });
  reduction->addSeparator();
  auto* stepGroup = new QActionGroup(this);
  std::vector<QAction*> steps;
  // Sixteen steps of 5 %, from 0 to 75: step 3 starts out as "15%". These captions are
  // provisional, as each opening of the menu replaces them with the text from reductionCaption.
  for (int step = 0; step < 16; ++step) {
    QAction* a =
        reduction->addAction(QStringLiteral("%1%").arg(step * 5), this, [&c, step] { c.setBarWidthStep(step); });
    a->setObjectName(QStringLiteral("BWRVal%1").arg(step));
    a->setCheckable(true);
    stepGroup->addAction(a);
    steps.push_back(a);
    checks_.emplace_back(a, [&c, step] { return (c.settings().BarWidthAdjust & core::kBarWidthStepMask) == step; });
  }
  p->addSeparator();
  QAction* aztecOptions = named(p->addAction(QStringLiteral("A&ztec Code Advanced Options..."), this,
                                             [this, &c] { runAztecOptionsDialog(this, c); }),
                                "mAztecOpt");
  QAction* pdfOptions = named(p->addAction(QStringLiteral("&PDF417 Advanced Options..."), this,
                                           [this, &c] { runPdf417OptionsDialog(this, c); }),
                              "PDFOps");
  QAction* dmOptions = named(p->addAction(QStringLiteral("Data Matri&x Advanced Options..."), this,
                                          [this, &c] { runDataMatrixOptionsDialog(this, c); }),
                             "DMOpts");
  p->addSeparator();
  QMenu* orientation = namedMenu(p->addMenu(QStringLiteral("Symbol &Orientation")), "MOrientation");
  const char* orientationNames[] = {"&Horizontal", "Vertical &90 degrees", "Vertical &270 degrees"};
  for (int i = 0; i < 3; ++i)
    orientation
        ->addAction(QString::fromLatin1(orientationNames[i]), this,
                    [&c, i] { c.setOrientation(static_cast<core::Orientation>(i)); })
        ->setObjectName(QStringLiteral("MOrient%1").arg(i));
  QMenu* units = namedMenu(p->addMenu(QStringLiteral("Measurement &Units")), "Units");
  named(units->addAction(QStringLiteral("&Inches / Mils"), this, [&c] { c.setUnits(core::MeasurementUnits::Mils); }),
        "Inches");
  named(units->addAction(QStringLiteral("&Metric"), this, [&c] { c.setUnits(core::MeasurementUnits::Metric); }),
        "Metric");
  named(units->addAction(QStringLiteral("&Printer Dots"), this,
                         [&c] { c.setUnits(core::MeasurementUnits::PrinterDots); }),
        "PrinterDots");
  p->addSeparator();
  QMenu* charSet = namedMenu(p->addMenu(QStringLiteral("Display / Input Character &Set")), "MCharSet");
  auto* charSetGroup = new QActionGroup(this);
  asciiItem_ = named(charSet->addAction(QStringLiteral("&ASCII"), this, [&c] { c.SetCharacterSet(0); }), "ASCIISet");
  ansiItem_ = named(charSet->addAction(QStringLiteral("A&NSI"), this, [&c] { c.SetCharacterSet(1); }), "ANSISet");
  for (QAction* a : {asciiItem_, ansiItem_}) {
    a->setCheckable(true);
    charSetGroup->addAction(a);
  }
  // Zero is ASCII and any other value counts as ANSI, the same split that shownText makes.
  checks_.emplace_back(asciiItem_, [&c] { return c.settings().CharacterSet == 0; });
  checks_.emplace_back(ansiItem_, [&c] { return c.settings().CharacterSet != 0; });
  QMenu* pdfSet = namedMenu(p->addMenu(QStringLiteral("PDF417 Symbol Character Set")), "ConversionsT");
  auto* pdfSetGroup = new QActionGroup(this);
  const char* pdfSetNames[] = {"&Display Character Set", "&ASCII", "A&NSI"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = pdfSet->addAction(QString::fromLatin1(pdfSetNames[i]), this, [&c, i] { c.setPdfCharacterSet(i); });
    a->setObjectName(QStringLiteral("Conv%1").arg(i));
    a->setCheckable(true);
    pdfSetGroup->addAction(a);
    checks_.emplace_back(a, [&c, i] { return c.settings().PdfCharacterSet == i; });
  }
  p->addSeparator();
  toggle(p, "Enable Invalid Message &Warnings", "MsgWarn", Option::MessageWarnings,
         [&c] { return c.settings().MessageWarnings; });
  toggle(p, "Enable Printer &Resolution Warnings", "PrnWarn", Option::PrinterWarnings,
         [&c] { return c.settings().PrinterWarnings != 0; });
  QAction* fixDriver = toggle(p, "Fix Driver &Incompatibility Problems", "FixDis", Option::FixDriver,
                              [&c] { return c.settings().FixDriver; });
  fixDriver->setVisible(false);
  // The action pointers are captured by copy, because the local variables end with this function
  // while the handler runs at each later opening. The reference to the controller stays good, as
  // it refers to the object and not to a local.
  connect(p, &QMenu::aboutToShow, this, [=, this, &c] {
    const auto applies = core::optionApplicability(c.settings().Symbology);
    for (QAction* a : {includeText, textAbove, autoFont}) a->setVisible(applies.includeText);
    // A submenu is hidden through its menuAction, the entry that stands for it in the parent menu.
    for (QAction* a : {commentAbove, align->menuAction(), font, reduction->menuAction(), units->menuAction()})
      a->setVisible(applies.commentAndFont);
    quietZones->setVisible(applies.quietZones);
    bearerBars->setVisible(applies.bearerBars);
    checkDigit->setVisible(applies.checkDigit);
    aztecOptions->setVisible(applies.aztecOptions);
    pdfOptions->setVisible(applies.pdf417Options);
    dmOptions->setVisible(applies.dataMatrixOptions);
    pdfSet->menuAction()->setVisible(applies.pdf417Options);
    // Setting a mark from code emits toggled and not triggered, and the commands are connected to
    // triggered. Bringing the marks up to date therefore changes no setting.
    for (const auto& [action, state] : checks_) action->setChecked(state());
    for (int step = 0; step < 16; ++step)
      steps[static_cast<std::size_t>(step)]->setText(
          QString::fromStdString(render::reductionCaption(c.settings(), step, c.decimalSeparator())));
  });

  symbologyMenu_ = namedMenu(menuBar()->addMenu(QStringLiteral("&Symbology")), "MBarcode");
  auto* group = new QActionGroup(this);
  for (const auto& info : core::symbologyCatalogue()) {
    const core::Symbology id = info.id;
    // The caption is passed with its length, so it does not have to end in a zero byte. The
    // command captures the id by value, because the loop's reference is gone when it runs.
    QAction* a = symbologyMenu_->addAction(
        QString::fromLatin1(info.menuCaption.data(), static_cast<int>(info.menuCaption.size())), this,
        [&c, id] { c.chooseSymbology(id); });
    a->setObjectName(QStringLiteral("MCode%1").arg(core::symbologyNumber(id)));
    a->setCheckable(true);
    a->setChecked(id == core::Symbology::Code39);
    group->addAction(a);
  }
  symbologyMenu_->addSeparator();
  const char* fims[] = {"Postal &FIM-A Pattern", "Postal FIM-&B Pattern", "Postal FIM-&C Pattern"};
  // DrawFim counts from 1, so the loop index is raised by one for the call and for the name. These
  // names do not begin with MCode, which keeps the three items out of the check mark loop below.
  for (int i = 0; i < 3; ++i)
    symbologyMenu_->addAction(QString::fromLatin1(fims[i]), this, [&c, i] { c.DrawFim(i + 1); })
        ->setObjectName(QStringLiteral("FIM%1").arg(i + 1));
  connect(symbologyMenu_, &QMenu::aboutToShow, this, [this, &c] {
    // Items are matched by object name, so this pattern must stay the same as the one given to the
    // symbology items above.
    const QString current = QStringLiteral("MCode%1").arg(core::symbologyNumber(c.settings().Symbology));
    for (QAction* a : symbologyMenu_->actions())
      if (a->objectName().startsWith(QStringLiteral("MCode"))) a->setChecked(a->objectName() == current);
  });

  help_ = namedMenu(menuBar()->addMenu(QStringLiteral("&Help")), "MHelp");
  named(help_->addAction(QStringLiteral("&Index"), this, [this] { showHelp(this, HelpTopic::Index); }), "MIndex")
      ->setShortcut(QKeySequence(Qt::Key_F1));
  help_->addSeparator();
  named(
      help_->addAction(QStringLiteral("&About  Stripix..."), this,
                       [this] {
                         QMessageBox::about(
                             this, QStringLiteral("About Stripix"),
                             QStringLiteral("Stripix %1\nA bar code generator.").arg(QStringLiteral(STRIPIX_VERSION)));
                       }),
      "MAbout");

  // The window's keys reach the menus before the fields' own shortcuts.
  std::vector<QKeySequence> keys;
  // Collects the shortcuts as they are now, so this has to come after all menus are built. A
  // shortcut added or changed later would not be in the filter's list.
  for (QAction* a : findChildren<QAction*>())
    if (!a->shortcut().isEmpty()) keys.push_back(a->shortcut());
  auto* menuKeys = new MenuKeysFirst(this, keys);
  // Some of these fields already carry a DimensionKeys filter. The two do not get in each other's
  // way, as one acts on shortcut overrides and the other on key presses.
  for (QWidget* w : std::initializer_list<QWidget*>{message_, comment_, supplement_, width_, height_, magnify_,
                                                    magnify_->lineEdit(), ratio_})
    w->installEventFilter(menuKeys);
}

void MainWindow::refreshAll() {
  refreshSymbology();
  refreshFields();
  refreshMessage();
  refreshReadouts();
  refreshToolBar();
  refreshStepping();
  refreshCharacterSet();
  view_->updateRoom();
}

void MainWindow::refreshSymbology() {
  const auto& s = controller_->settings();
  const auto applies = core::optionApplicability(s.Symbology);
  editorButton_->setVisible(applies.textEditor);
  // PDF417's supplement field shows the code words: output only.
  supplement_->setReadOnly(s.Symbology == core::Symbology::Pdf417);
  // The PDF417 code words may use the full width. For the other symbologies the field is held to
  // 160 pixels.
  supplement_->setMaximumWidth(s.Symbology == core::Symbology::Pdf417 ? QWIDGETSIZE_MAX : 160);
  symbologyName_->setText(QString::fromStdString(core::symbologyName(s.Symbology)));
  showCharacterChart();
}

void MainWindow::refreshFields() {
  const auto& s = controller_->settings();
  const auto labels = render::fieldLabels(s);
  const auto applies = core::optionApplicability(s.Symbology);
  // The earlier value is put back at the end instead of false, so a call made during another
  // update does not end that update's protection.
  const bool was = updating_;
  updating_ = true;
  heightLabel_->setText(QString::fromStdString(labels.height));
  widthLabel_->setText(QString::fromStdString(labels.width));
  heightLabel_->setVisible(applies.heightField);
  height_->setVisible(applies.heightField);
  widthLabel_->setVisible(applies.widthField);
  width_->setVisible(applies.widthField);
  ratio_->setVisible(applies.ratio);
  magnify_->setVisible(applies.magnification);
  ratioLabel_->setVisible(applies.ratio || applies.magnification);
  ratioLabel_->setText(s.Symbology == core::Symbology::Pdf417 ? QStringLiteral("Aspect Ratio (H / W)")
                       : applies.magnification                ? QStringLiteral("Magnification (%)")
                                                              : QStringLiteral("Narrow To Wide Ratio"));
  const auto write = [this](QLineEdit* e, const std::string& text) {
    const QString t = QString::fromStdString(text);
    // setText moves the caret to the end and drops the selection, so it is called only for a real
    // difference, and not at all for the field being typed in.
    if (typing_ != e && e->text() != t) e->setText(t);
  };
  write(width_, controller_->widthFieldText());
  write(height_, controller_->heightFieldText());

  QStringList ratios;
  for (const std::string& r : controller_->ratioChoices()) ratios << QString::fromStdString(r);
  QStringList shownRatios;
  for (int i = 0; i < ratio_->count(); ++i) shownRatios << ratio_->itemText(i);
  // The list is rebuilt only when the choices differ, which leaves an unchanged box alone.
  if (shownRatios != ratios) {
    ratio_->clear();
    ratio_->addItems(ratios);
  }
  // Must follow the rebuild, since clear resets the current index.
  ratio_->setCurrentIndex(s.WideToNarrowRatio);

  QStringList choices;
  for (const std::string& m : controller_->magnifyChoices()) choices << QString::fromStdString(m);
  QStringList shown;
  for (int i = 0; i < magnify_->count(); ++i) shown << magnify_->itemText(i);
  const QString magnifyText = QString::fromStdString(controller_->magnifyFieldText());
  if (shown != choices) {
    // clear also empties the text of an editable box, so the text is written back here even when
    // the user is typing in it. The branch below, with the list unchanged, spares the typed text.
    magnify_->clear();
    magnify_->addItems(choices);
    magnify_->setCurrentText(magnifyText);
  } else if (typing_ != magnify_ && magnify_->currentText() != magnifyText) {
    magnify_->setCurrentText(magnifyText);
  }
  updating_ = was;
}

void MainWindow::refreshMessage() {
  const auto& s = controller_->settings();
  const QString shown = shownText(controller_->ShowMessageText(), s.CharacterSet);
  // Comparing first keeps the caret and the selection when a notice arrives but the shown text is
  // the same.
  if (message_->text() != shown) {
    message_->setText(shown);
    // A new text has no selection, also for the tools acting on the kept one.
    message_->setProperty("keptStart", QVariant());
    message_->setProperty("keptLength", QVariant());
  }
  if (comment_->text() != fromAnsi(s.Comment)) comment_->setText(fromAnsi(s.Comment));
  if (supplement_->text() != fromAnsi(s.Supplement)) supplement_->setText(fromAnsi(s.Supplement));
}

void MainWindow::refreshReadouts() {
  const auto check = controller_->checkReadout();
  const auto total = controller_->totalReadout();
  // Trimming removes the joining space when the caption or the value is empty, so an unused
  // readout is blank.
  checkReadout_->setText(QString::fromStdString(check.caption + " " + check.value).trimmed());
  totalReadout_->setText(QString::fromStdString(total.caption + " " + total.value).trimmed());
}

void MainWindow::refreshToolBar() {
  const auto& s = controller_->settings();
  textButton_->setOn(s.IncludeText);
  qzButton_->setOn(s.QuietZones);
  bbarButton_->setOn(s.BearerBars);
  for (int i = 0; i < 3; ++i) orientationButtons_[i]->setOn(static_cast<int>(s.Orientation) == i);
}

void MainWindow::refreshStepping() {
  const bool stepping = session_->stepping();
  prevButton_->setVisible(stepping);
  nextButton_->setVisible(stepping);
  nextItem_->setEnabled(stepping);
  previousItem_->setEnabled(stepping);
}

void MainWindow::refreshCharacterSet() {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The ASCII set needs a font of one width; without one the ANSI set is used.
  const bool asciiPossible = QFontInfo(fixed).fixedPitch();
  asciiItem_->setEnabled(asciiPossible);
  if (!asciiPossible && controller_->settings().CharacterSet == 0) {
    controller_->SetCharacterSet(1);
    return;  // told again with the ANSI set
  }
  const int set = controller_->settings().CharacterSet;
  QFont f = set == 0 ? fixed : QApplication::font();
  f.setBold(set != 0);
  // The two sets differ at least in weight, so a different font marks a change of set. The same
  // bytes then stand for other characters, and both the message and the chart are drawn again.
  if (message_->font() != f) {
    message_->setFont(f);
    refreshMessage();
    showCharacterChart();
  }
  asciiItem_->setChecked(set == 0);
  ansiItem_->setChecked(set != 0);
}

bool MainWindow::paste() {
  // The flag is used and not the present focus, because the focus may have moved since the user
  // left the comment line.
  if (commentHadFocus_) return controller_->pasteIntoComment();
  const auto [start, length] = message_->selection();
  // The controller fills in the caret position, which is used only after a successful paste. On
  // failure the caret and the selection stay as they were.
  std::size_t caret = 0;
  if (!controller_->pasteIntoMessage(start, length, &caret)) return false;
  message_->placeCaret(caret);
  return true;
}

void MainWindow::clearFields(bool withComment) {
  controller_->clearMessageFields(withComment);
  // After a full clear the caret waits in the message box for the next entry.
  if (withComment) message_->setFocus();
}

// The wheel and the zoom box both come through here. Setting the index from code does not emit
// activated, so the box does not call back.
void MainWindow::setZoom(Zoom zoom) {
  zoom_ = zoom;
  zoomBox_->setCurrentIndex(static_cast<int>(zoom));
  view_->updateRoom();
}

double MainWindow::viewScale() const { return view_->scale(); }

void MainWindow::saveBarCodeAs() {
  const std::vector<app::FileFilter> filters{{"Windows Metafile (*.wmf)", "*.wmf"},
                                             {"Scalable Vector Graphics (*.svg)", "*.svg"},
                                             {"PNG Image (*.png)", "*.png"},
                                             {"Bitmap (*.bmp)", "*.bmp"}};
  if (!services_.files) return;
  // An empty result means the user cancelled, and nothing is stored or written. The filter picked
  // in the dialog is not passed on; the controller gets the name alone.
  if (auto name = services_.files->saveFile("Save Bar Code As", filters, controller_->imageFileName())) {
    controller_->setImageFileName(*name);
    controller_->savePictureTo(*name);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, which is how a refusal in the save prompt stops the
  // closing.
  if (!controller_->askSaveChanges()) {
    event->ignore();
    return;
  }
  event->accept();
}

int runMainWindow(int argc, char** argv, const std::string& configFile,
                  const std::function<void(MainWindow&)>& started) {
  // Must exist before the first widget or icon is made. It is declared before the window, so it is
  // also destroyed after it.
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
  // The configuration is loaded before show, so the window first appears with its title and fields
  // filled in. An empty name opens nothing and leaves the initial settings.
  if (!configFile.empty()) window.controller().openConfiguration(configFile);
  window.show();
  // The callback is optional and runs once, after show but before the event loop. Work that needs
  // events to be delivered has to be queued by it for exec.
  if (started) started(window);
  return app.exec();
}

}  // namespace ui
