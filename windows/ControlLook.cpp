/*
 * Gives placed labels and text areas their shared colours, fonts, alignment, wrapping, focus and
 * scroll-bar settings.
 */
#include "windows/ControlLook.h"

#include <QColor>

namespace ControlLook {

Framework::ColorGroup White() {
  return Framework::ColorGroup::Of(QColor(255, 255, 255));
}

Framework::ColorGroup Black() {
  return Framework::ColorGroup::Of(QColor(0, 0, 0));
}

void SetUpLabel(Framework::Label* label, const LabelLook& look, std::string_view text) {
  Framework::SetTextColor(label, look.color);
  label->setFont(look.font);
  // Vertical centring is always added to whatever horizontal alignment the look gives.
  label->setAlignment(look.horizontal | Qt::AlignVCenter);
  label->setWordWrap(look.multiLine);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  Framework::SetTabStop(label, false);
  // Last, so that a one-line label fits the text in its own font.
  label->SetText(text);
}

void SetUpTextArea(Framework::TextArea* area, const TextAreaLook& look) {
  Framework::SetBackgroundColor(area, White());
  Framework::SetTextColor(area, Black());
  area->setFont(look.font);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setReadOnly(false);
  area->setTabChangesFocus(true);
  // Only a look that asks for it changes how the selection shows without focus; otherwise the area
  // keeps its default.
  if (look.hideSelectionWithoutFocus) area->HideSelectionWithoutFocus();
  Framework::SetTabStop(area, look.tabStop);
}

}  // namespace ControlLook
