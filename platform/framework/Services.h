#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <vector>

// The framework's services for windows: the message box, opening an address with
// the system's default handler, and pictures from the application resource folder.
// Each has a replaceable implementation so that tests neither block on a modal box
// nor start a browser.
namespace Framework {

enum class MessageIcon { None, Error };

using MessageBoxPresenter = std::function<void(const std::string& text, MessageIcon icon)>;
// Returns the presenter before; an empty one restores the modal box.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
// Shows the text in a modal box with an OK button, titled with the application's name.
void ShowMessageBox(const std::string& text, MessageIcon icon = MessageIcon::None);

// Shows the busy cursor over every window of the program while it lives, however
// the work it spans ends. Work runs on the GUI thread, so without it a long press
// shows nothing at all.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

using AddressOpener = std::function<bool(const std::string& address)>;
// Returns the opener before; an empty one restores the system's default handler.
AddressOpener SetAddressOpener(AddressOpener opener);
// Raises a RuntimeException when the address is malformed or nothing opened it; its
// message quotes no more of the address than an excerpt.
void ShowURL(const std::string& address);

// "resources" beside the executable (the build tree, Windows), or else
// share/<application name> beside its bin folder (an installed tree).
QString ResourceFolder();
// Points ResourceFolder elsewhere; an empty folder restores the search above.
void SetResourceFolder(const QString& folder);

// The first of the named files in the resource folder that loads as a picture; a
// null picture when none does.
QImage LoadPicture(const std::vector<std::string>& fileNames);

}  // namespace Framework
