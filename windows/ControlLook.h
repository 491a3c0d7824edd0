#pragma once

#include <QFont>
#include <string_view>

#include "platform/framework/Color.h"
#include "platform/framework/Controls.h"
#include "platform/framework/TextArea.h"

// What the windows' text areas and labels have in common.
namespace ControlLook {

// Code sets colours as a group of one colour: the same in the light and the dark
// appearance.
Framework::ColorGroup White();
Framework::ColorGroup Black();

// A label: plain text that cannot be selected, never reached with Tab, vertically
// centred. One line, grown to fit its text, unless it is multi-line.
struct LabelLook {
  QFont font;
  Qt::Alignment horizontal = Qt::AlignLeft;
  bool multiLine = false;
  Framework::ColorGroup color = Black();
};
// Gives a placed label its look, then its text.
void SetUpLabel(Framework::Label* label, const LabelLook& look, std::string_view text);

// A text area: black text on white, editable plain text with a vertical scroll bar and
// no horizontal one; the Tab key moves the focus and inserts nothing.
struct TextAreaLook {
  QFont font;
  bool tabStop = false;
  // The selection looks like the rest of the text while the area has no focus.
  bool hideSelectionWithoutFocus = false;
};
void SetUpTextArea(Framework::TextArea* area, const TextAreaLook& look);

}  // namespace ControlLook
