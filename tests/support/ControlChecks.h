#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <span>

#include "platform/framework/TextArea.h"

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

// What sets a control apart from the others of its kind.
struct Particulars {
  bool underline = false;
  // A label's text colour, and whether it wraps its lines.
  QColor labelColour = QColor(Qt::black);
  bool wordWrap = false;
  // The horizontal alignment of a label's or a field's text; not looked at where none.
  std::optional<Qt::Alignment> alignment = std::nullopt;
  // The one push button of a window that Return presses.
  bool isDefault = false;
};

// One control of a window as its tests expect it.
struct ControlRow {
  const char* name;
  QWidget* control;  // as its accessor finds it
  QRect geometry;
  int fontSize;  // in pixels; 0: the system's default font
  bool bold;
  Qt::FocusPolicy focus;
  // The caption, the selected row or the contents; not looked at where none is given.
  std::optional<QString> text = std::nullopt;
  Particulars particulars = {};
};

// The control that Tab moves on to from this one.
inline QWidget* NextTabStop(QWidget* from) {
  QWidget* next = from->nextInFocusChain();
  while (next != from && (next->focusPolicy() & Qt::TabFocus) == 0) next = next->nextInFocusChain();
  return next;
}

// The look every control of its kind has in every window: white text areas and
// fields with black text, labels that take no text interaction, buttons that Return
// does not press unless the row says so. Returns the text the control shows.
inline QString ExpectLookOfItsKind(const ControlRow& row) {
  QWidget* control = row.control;
  if (auto* label = dynamic_cast<QLabel*>(control)) {
    EXPECT_EQ(label->palette().color(QPalette::WindowText), row.particulars.labelColour);
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label->wordWrap(), row.particulars.wordWrap);
    if (row.particulars.alignment) {
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, *row.particulars.alignment);
    }
    return label->text();
  }
  if (auto* field = dynamic_cast<QLineEdit*>(control)) {
    if (row.particulars.alignment) {
      EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, *row.particulars.alignment);
    }
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(field->hasFrame());
    EXPECT_FALSE(field->isReadOnly());
    return field->text();
  }
  if (auto* area = dynamic_cast<Framework::TextArea*>(control)) {
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(area->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(area->tabChangesFocus());
    EXPECT_FALSE(area->isReadOnly());
    return QString::fromStdString(area->Text());
  }
  if (auto* box = dynamic_cast<QCheckBox*>(control)) return box->text();
  if (auto* button = dynamic_cast<QPushButton*>(control)) {
    EXPECT_EQ(button->isDefault(), row.particulars.isDefault);
    if (!row.particulars.isDefault) {
      EXPECT_FALSE(button->autoDefault());
    }
    return button->text();
  }
  if (auto* popup = dynamic_cast<QComboBox*>(control)) return popup->currentText();
  return {};
}

// The controls of a window's content area: these by name, in this creation order,
// at these places, with these fonts and this look; Tab moves on through the tab
// stops in creation order.
inline void ExpectControls(const QWidget* contentArea, std::span<const ControlRow> rows) {
  const QObjectList children = contentArea->children();
  ASSERT_EQ(children.size(), static_cast<qsizetype>(rows.size()));
  QWidget* previousStop = nullptr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.control->objectName(), row.name);
    EXPECT_EQ(children[static_cast<qsizetype>(i)], row.control);  // creation order
    ExpectPlacedAndLettered(row.control, row.geometry, row.fontSize, row.bold);
    EXPECT_EQ(row.control->font().underline(), row.particulars.underline);
    EXPECT_EQ(row.control->focusPolicy(), row.focus);
    if (row.focus == Qt::StrongFocus) {
      if (previousStop != nullptr) {
        EXPECT_EQ(NextTabStop(previousStop), row.control);
      }
      previousStop = row.control;
    }
    // Only the labels and the text controls have colours of their own.
    const bool coloured = dynamic_cast<QLabel*>(row.control) != nullptr ||
                          dynamic_cast<QLineEdit*>(row.control) != nullptr ||
                          dynamic_cast<Framework::TextArea*>(row.control) != nullptr;
    EXPECT_EQ(row.control->testAttribute(Qt::WA_SetPalette), coloured);
    const QString text = ExpectLookOfItsKind(row);
    if (row.text) {
      EXPECT_EQ(text.toStdString(), row.text->toStdString());
    }
  }
}

}  // namespace ControlChecks
