// Helper of the end-to-end test, working on another program's window on the X
// server named by DISPLAY:
//   grab <window id> <picture.png>       saves a screenshot of the window
//   grab-screen <picture.png>            saves a screenshot of the whole screen
//   check-menu-bar <picture.png> <content height>
//                                        succeeds when the strip above the content
//                                        area is at least 12 pixels high and has
//                                        text drawn in it
//   close <window id>                    asks the window to close, as its close box does
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// In its own file: the X headers define macros that clash with Qt's names.
int CloseWindow(unsigned long window);

namespace {

int Grab(WId window, const char* path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap picture = screen->grabWindow(window);
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "could not save a screenshot to %s\n", path);
    return 1;
  }
  std::printf("%dx%d\n", picture.width(), picture.height());
  return 0;
}

int CheckMenuBar(const char* path, int contentHeight) {
  const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
  const int stripHeight = picture.height() - contentHeight;
  if (picture.isNull() || stripHeight < 12) {
    std::fprintf(stderr, "no room for a menu bar: picture %dx%d, content %d high\n",
                 picture.width(), picture.height(), contentHeight);
    return 1;
  }
  // The strip's most common colour is its background; text is what stands out.
  std::map<QRgb, int> counts;
  for (int y = 0; y < stripHeight; ++y) {
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
  }
  QRgb background = 0;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (count > most) {
      most = count;
      background = colour;
    }
  }
  int ink = 0;
  for (int y = 0; y < stripHeight; ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      const int difference = std::abs(qRed(pixel) - qRed(background)) +
                             std::abs(qGreen(pixel) - qGreen(background)) +
                             std::abs(qBlue(pixel) - qBlue(background));
      if (difference > 150) ++ink;
    }
  }
  std::printf("menu bar strip %d pixels high, %d pixels of text\n", stripHeight, ink);
  return ink >= 40 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "close" && argc == 3) return CloseWindow(std::strtoul(argv[2], nullptr, 0));
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (command == "grab" && argc == 4)
    return Grab(static_cast<WId>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
  if (command == "grab-screen" && argc == 3) return Grab(0, argv[2]);
  if (command == "check-menu-bar" && argc == 4) return CheckMenuBar(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr,
               "usage: %s grab <window> <png> | grab-screen <png> | check-menu-bar <png> <height> "
               "| close <window>\n",
               argv[0]);
  return 2;
}
