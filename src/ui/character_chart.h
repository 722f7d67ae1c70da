// The character chart (AsciiMenu): one line per character a message may
// need that the keyboard cannot give, with its header by the display
// character set. A double-click on an entry or Enter in the list hands its
// code to onChosen; the owner inserts it into the field that had the focus.
#pragma once

#include <functional>

#include <QFont>
#include <QWidget>

#include "core/symbology.h"

class QLabel;
class QListWidget;

namespace ui {

// The font of the chart and of the message fields: "Terminal" (a monospace
// font where it is missing) in the ASCII set, "System" bold in ANSI.
QFont characterSetFont(int characterSet);

class CharacterChart : public QWidget {
 public:
  explicit CharacterChart(QWidget* parent);

  // Fills the entries of the symbology in the set, the first one selected;
  // nothing is redone when both are as before.
  void setEntries(core::Symbology id, int characterSet);
  QListWidget* list() const { return list_; }
  QLabel* header() const { return header_; }

  std::function<void(int code)> onChosen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(int row);

  QLabel* header_;
  QListWidget* list_;
  bool filled_ = false;
  core::Symbology id_ = core::Symbology::Code39;
  int characterSet_ = -1;
};

}  // namespace ui
