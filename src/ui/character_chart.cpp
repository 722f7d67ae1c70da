#include "ui/character_chart.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/character_chart.h"

namespace ui {

QFont characterSetFont(int characterSet) {
  if (characterSet == core::kAsciiCharacterSet) {
    QFont f(QStringLiteral("Terminal"), 9);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setBold(false);
    return f;
  }
  QFont f(QStringLiteral("System"));
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  return f;
}

CharacterChart::CharacterChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AsciiMenu"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  header_ = new QLabel(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("AsciiMenuList"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->installEventFilter(this);
  layout->addWidget(header_);
  layout->addWidget(list_, 1);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

void CharacterChart::setEntries(core::Symbology id, int characterSet) {
  if (filled_ && id == id_ && characterSet == characterSet_) return;
  filled_ = true;
  id_ = id;
  characterSet_ = characterSet;
  const QFont font = characterSetFont(characterSet);
  header_->setFont(font);
  list_->setFont(font);
  const std::string_view header = core::chartHeader(characterSet);
  header_->setText(QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size())));
  list_->clear();
  for (const core::ChartEntry& e : core::chartEntries(id, characterSet)) {
    const std::u32string line = core::chartLine(e);
    auto* item = new QListWidgetItem(QString::fromUcs4(line.data(), static_cast<qsizetype>(line.size())), list_);
    item->setData(Qt::UserRole, e.code);
  }
  list_->setCurrentRow(0);
}

bool CharacterChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose(list_->currentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CharacterChart::choose(int row) {
  QListWidgetItem* item = row >= 0 ? list_->item(row) : nullptr;
  if (item && onChosen) onChosen(item->data(Qt::UserRole).toInt());
}

}  // namespace ui
