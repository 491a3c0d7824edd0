/*
 * Picks the light or dark colour of a ColorGroup by comparing the lightness of the palette's text
 * with its window, and writes the chosen colour into a control's text roles or background roles.
 */
#include "platform/framework/Color.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace Framework {

bool IsDarkAppearance() {
  const QPalette palette = QGuiApplication::palette();
  // Dark when window text is lighter than the window, e.g. text of lightness 230 on a window of
  // 40.
  return palette.color(QPalette::WindowText).lightness() >
         palette.color(QPalette::Window).lightness();
}

QColor ColorGroup::ForCurrentAppearance() const {
  return IsDarkAppearance() ? dark : light;
}

void SetTextColor(QWidget* control, const ColorGroup& color) {
  QPalette palette = control->palette();
  // The colour is picked once, at the time of the call; nothing here changes it if the appearance
  // changes later.
  const QColor shown = color.ForCurrentAppearance();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
    palette.setColor(role, shown);
  }
  control->setPalette(palette);
}

void SetBackgroundColor(QWidget* control, const ColorGroup& color) {
  QPalette palette = control->palette();
  const QColor shown = color.ForCurrentAppearance();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
    palette.setColor(role, shown);
  }
  control->setPalette(palette);
  // Scroll areas paint their viewport with Base themselves; other controls need
  // to be told to fill.
  if (dynamic_cast<QAbstractScrollArea*>(control) == nullptr) control->setAutoFillBackground(true);
}

}  // namespace Framework
