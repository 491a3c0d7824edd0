// Sends a window the request its close box sends: WM_DELETE_WINDOW.
#include <X11/Xlib.h>

#include <cstdio>

// Returns 0 when the event was sent, and 1 when the display cannot be opened or the send fails.
int CloseWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // A WM_PROTOCOLS client message carries the requested protocol atom in its first long and a
  // timestamp in its second.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  // Flushes before closing so the queued event reaches the server.
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
