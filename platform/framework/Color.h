#pragma once

#include <QColor>

class QWidget;

namespace Framework {

// A colour for the light and one for the dark appearance. Code that wants the same
// look in both makes the group from one colour.
struct ColorGroup {
  QColor light;
  QColor dark;

  static ColorGroup Of(const QColor& color) { return {color, color}; }
  QColor ForCurrentAppearance() const;
};

// Whether the application's palette is a dark one (light text on a dark window).
bool IsDarkAppearance();

// Text of labels, buttons and text controls.
void SetTextColor(QWidget* control, const ColorGroup& color);
// The area behind a control's text (the editing area of text controls).
void SetBackgroundColor(QWidget* control, const ColorGroup& color);

}  // namespace Framework
