#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "platform/framework/Color.h"
#include "platform/framework/Controls.h"

// The extra controls: a bevel button and an image viewer. Like the framework's
// controls they raise their events through the exception hook under the name
// "<control name>_<event>", and their handlers go when their context object goes.
namespace Framework {

// A push button drawn by the framework itself, so that its own background colour
// shows in every style: a raised bevel that sinks while pressed, with its caption in
// its caption colour.
class BevelButton : public QAbstractButton {
 public:
  explicit BevelButton(QWidget* parent = nullptr);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // Left, right or centred, and top, bottom or centred; centred at first.
  Qt::Alignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(Qt::Alignment alignment);

  // The colour behind the caption, shown only while HasBackgroundColor is on.
  const ColorGroup& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const ColorGroup& color);
  bool HasBackgroundColor() const { return hasBackground_; }
  void SetHasBackgroundColor(bool on);

  // The caption in the style's button text colour until this is set.
  void SetCaptionColor(const ColorGroup& color);
  // The colour the caption is drawn in now.
  QColor ShownCaptionColor() const;

  void OnPressed(QObject* context, std::function<void()> handler);
  template <class W>
  void OnPressed(W* window, void (W::*handler)()) {
    OnPressed(window, [window, handler] { (window->*handler)(); });
  }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::Alignment captionAlignment_ = Qt::AlignCenter;
  ColorGroup background_;
  bool hasBackground_ = false;
  ColorGroup caption_;
  bool hasCaptionColor_ = false;
};

// Shows one picture, or nothing, at the picture's own size in the middle of the
// control; a picture larger than the control is cut at the control's edges.
class ImageViewer : public QWidget {
 public:
  explicit ImageViewer(QWidget* parent = nullptr);

  // A null picture when the viewer holds none.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

  // A mouse button pressed on the viewer at x, y; the handler answers whether it
  // handled the press.
  void OnMouseDown(QObject* context, std::function<bool(int x, int y)> handler);
  template <class W>
  void OnMouseDown(W* window, bool (W::*handler)(int, int)) {
    OnMouseDown(window, [window, handler](int x, int y) { return (window->*handler)(x, y); });
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  MouseDownHandler mouseDown_;
};

}  // namespace Framework
