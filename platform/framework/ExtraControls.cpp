/*
 * Draws two controls by hand. One is a bevel button that paints its background, bevelled frame,
 * focus rectangle and caption itself. The other is an image viewer that centres a picture. Colour
 * setters store a ColorGroup and ask for a repaint, so the appearance is picked at paint time. The
 * viewer, like Label, sends mouse presses through MouseDownHandler.
 */
#include "platform/framework/ExtraControls.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "platform/framework/Text.h"

namespace Framework {
namespace {

// The frame thickness given to qDrawShadePanel. The caption keeps kCaptionMargin more on its left
// and right.
constexpr int kBevelWidth = 2;
constexpr int kCaptionMargin = 4;

}  // namespace

BevelButton::BevelButton(QWidget* parent) : QAbstractButton(parent) {}

std::string BevelButton::Caption() const {
  return ToStdString(text());
}

void BevelButton::SetCaption(std::string_view caption) {
  setText(ToQString(caption));
}

void BevelButton::SetCaptionAlignment(Qt::Alignment alignment) {
  captionAlignment_ = alignment;
  update();
}

void BevelButton::SetBackgroundColor(const ColorGroup& color) {
  background_ = color;
  update();
}

void BevelButton::SetHasBackgroundColor(bool on) {
  hasBackground_ = on;
  update();
}

void BevelButton::SetCaptionColor(const ColorGroup& color) {
  caption_ = color;
  hasCaptionColor_ = true;
  update();
}

QColor BevelButton::ShownCaptionColor() const {
  // A disabled button ignores any caption colour that was set.
  if (!isEnabled()) return palette().color(QPalette::Disabled, QPalette::ButtonText);
  return hasCaptionColor_ ? caption_.ForCurrentAppearance() : palette().color(QPalette::ButtonText);
}

void BevelButton::OnPressed(QObject* context, std::function<void()> handler) {
  connect(this, &QAbstractButton::clicked, context,
          HandlerSlot(this, "Pressed", std::move(handler)));
}

QSize BevelButton::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // Bevel and margin on each side come to 2 × (2 + 4) = 12, so a caption 50 pixels wide asks for
  // 62.
  const int frame = 2 * (kBevelWidth + kCaptionMargin);
  return {metrics.horizontalAdvance(text()) + frame, metrics.height() + frame};
}

void BevelButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, hasBackground_ ? background_.ForCurrentAppearance()
                                        : palette().color(QPalette::Button));
  // Drawn sunken while the button is down, raised otherwise.
  qDrawShadePanel(&painter, area, palette(), isDown(), kBevelWidth);

  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // One pixel inside the bevel.
    focus.rect =
        area.adjusted(kBevelWidth + 1, kBevelWidth + 1, -kBevelWidth - 1, -kBevelWidth - 1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }

  // The caption follows the bevel down while the button is held.
  const int inset = kBevelWidth + kCaptionMargin;
  // Top and bottom keep only the bevel, so the vertical part of the alignment acts within that
  // band.
  QRect captionArea = area.adjusted(inset, kBevelWidth, -inset, -kBevelWidth);
  if (isDown()) captionArea.translate(1, 1);
  painter.setFont(font());
  painter.setPen(ShownCaptionColor());
  painter.drawText(captionArea, static_cast<int>(captionAlignment_) | Qt::TextSingleLine, text());
}

ImageViewer::ImageViewer(QWidget* parent) : QWidget(parent) {}

void ImageViewer::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void ImageViewer::OnMouseDown(QObject* context, std::function<bool(int x, int y)> handler) {
  mouseDown_.Attach(this, context, std::move(handler));
}

void ImageViewer::paintEvent(QPaintEvent*) {
  // An empty picture paints nothing.
  if (picture_.isNull()) return;
  QPainter painter(this);
  const QSize shown = picture_.deviceIndependentSize().toSize();
  // Centred by its size in logical pixels. A picture larger than the viewer gets a negative offset
  // and is cut about equally on both sides.
  painter.drawImage(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                    picture_);
}

void ImageViewer::mousePressEvent(QMouseEvent* event) {
  if (mouseDown_.Run(this, event)) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace Framework
