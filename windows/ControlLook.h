#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Controls.h"
#include "platform/framework/TextArea.h"

// What the windows' text areas and labels have in common.
namespace ControlLook {

// Code sets colours as a group of one colour: the same in the light and the dark
// appearance.
Framework::ColorGroup White();
Framework::ColorGroup Black();

// White background, then black text: what code sets before the other settings.
void SetTextAreaColors(Framework::TextArea* area);
// Editable plain text with a vertical scroll bar and no horizontal one; the Tab
// key moves the focus and inserts nothing.
void ApplyTextAreaSettings(Framework::TextArea* area, bool tabStop);

// One line, left-aligned, not selectable, never reached with Tab.
void ApplyLabelSettings(Framework::Label* label);

}  // namespace ControlLook
