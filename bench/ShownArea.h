#pragma once

// A text area shown as the main window shows its two: of their size and font, with the
// vertical scroll bar always there.
#include <QApplication>
#include <QScrollBar>
#include <memory>

#include "platform/framework/Controls.h"

template <class Area>
std::unique_ptr<Area> ShownArea() {
  auto area = std::make_unique<Area>();
  area->resize(385, 532);
  area->setFont(Framework::SystemFont(12));
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->show();
  QApplication::processEvents();
  return area;
}
