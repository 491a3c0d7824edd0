#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <algorithm>

// Checks that hold for the controls and frames of every window of the program.
namespace ControlChecks {

// The control's place and font, and the state every control is created in: enabled,
// visible, no tooltip, not italic. fontSize is in pixels; 0 is the system's own size.
inline void ExpectPlacedAndLettered(const QWidget* control, const QRect& geometry, int fontSize,
                                    bool bold) {
  if (qobject_cast<const QLabel*>(control) != nullptr ||
      qobject_cast<const QCheckBox*>(control) != nullptr ||
      qobject_cast<const QComboBox*>(control) != nullptr) {
    // A label, a check box or a popup may grow to the right to fit its text in a wider
    // system font.
    EXPECT_EQ(control->pos(), geometry.topLeft());
    EXPECT_EQ(control->height(), geometry.height());
    EXPECT_GE(control->width(), std::max(geometry.width(), control->sizeHint().width()));
  } else {
    EXPECT_EQ(control->geometry(), geometry);
  }
  if (fontSize == 0) {
    EXPECT_EQ(control->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(control->font().pixelSize(), QApplication::font().pixelSize());
  } else if (qobject_cast<const QCheckBox*>(control) != nullptr) {
    // A check box at the right edge of its window may take a smaller caption font,
    // to no less than three quarters of its size.
    EXPECT_LE(control->font().pixelSize(), fontSize);
    EXPECT_GE(control->font().pixelSize(), (fontSize * 3 + 3) / 4);
  } else {
    EXPECT_EQ(control->font().pixelSize(), fontSize);
  }
  EXPECT_EQ(control->font().bold(), bold);
  EXPECT_FALSE(control->font().italic());
  EXPECT_TRUE(control->isEnabled());
  EXPECT_TRUE(control->isVisible());
  EXPECT_TRUE(control->toolTip().isEmpty());
}

// A window that keeps its size, with a close and a minimise box and no maximise box.
inline void ExpectFixedWithCloseAndMinimiseBoxes(const QWidget* window) {
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

}  // namespace ControlChecks
