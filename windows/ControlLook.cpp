#include "windows/ControlLook.h"

#include <QColor>

namespace ControlLook {

Framework::ColorGroup White() {
  return Framework::ColorGroup::Of(QColor(255, 255, 255));
}

Framework::ColorGroup Black() {
  return Framework::ColorGroup::Of(QColor(0, 0, 0));
}

void SetTextAreaColors(Framework::TextArea* area) {
  Framework::SetBackgroundColor(area, White());
  Framework::SetTextColor(area, Black());
}

void ApplyTextAreaSettings(Framework::TextArea* area, bool tabStop) {
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setReadOnly(false);
  area->setTabChangesFocus(true);
  Framework::SetTabStop(area, tabStop);
}

void ApplyLabelSettings(Framework::Label* label) {
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  Framework::SetTabStop(label, false);
}

}  // namespace ControlLook
