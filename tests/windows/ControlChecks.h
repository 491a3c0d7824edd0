#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <algorithm>

// Checks that the windows' control tables share.
namespace ControlChecks {

// The control's name, its place among its window's controls (the creation order,
// which is the tab order), where it stands, the font it shows its text in (size in
// pixels; 0: the system's default size) and the settings every control starts with.
inline void ExpectBuiltAs(QWidget* control, const char* name, int creationIndex,
                          const QRect& geometry, int size, bool bold) {
  EXPECT_EQ(control->objectName(), name);
  EXPECT_EQ(control->parentWidget()->children().indexOf(control), creationIndex);
  if (dynamic_cast<QLabel*>(control) != nullptr) {
    // A label may grow to the right to fit its text in a wider system font.
    EXPECT_EQ(control->pos(), geometry.topLeft());
    EXPECT_EQ(control->height(), geometry.height());
    EXPECT_GE(control->width(), std::max(geometry.width(), control->sizeHint().width()));
  } else {
    EXPECT_EQ(control->geometry(), geometry);
  }
  if (size == 0) {
    EXPECT_EQ(control->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(control->font().pixelSize(), QApplication::font().pixelSize());
  } else {
    EXPECT_EQ(control->font().pixelSize(), size);
  }
  EXPECT_EQ(control->font().bold(), bold);
  EXPECT_FALSE(control->font().italic());
  EXPECT_TRUE(control->isEnabled());
  EXPECT_TRUE(control->isVisible());
  EXPECT_TRUE(control->toolTip().isEmpty());
}

}  // namespace ControlChecks
