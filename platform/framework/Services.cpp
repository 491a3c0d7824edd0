/*
 * Holds three process-wide settings in file-local variables: a message presenter, an address
 * opener and a resource-folder override. Each setter swaps in the new value with std::exchange and
 * returns the old one, so a caller can put it back afterwards. ShowMessageBox and ShowURL use the
 * installed function when there is one, and otherwise fall back to a modal box or the system
 * handler. LoadPicture reads its files from the folder that ResourceFolder resolves.
 */
#include "platform/framework/Services.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>
#include <utility>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Text.h"

namespace Framework {
namespace {

MessageBoxPresenter gPresenter;
AddressOpener gOpener;
QString gResourceFolder;

}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  return std::exchange(gPresenter, std::move(presenter));
}

void ShowMessageBox(const std::string& text, MessageIcon icon) {
  if (gPresenter) {
    gPresenter(text, icon);
    return;
  }
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QGuiApplication::applicationDisplayName(), ToQString(text), QMessageBox::Ok);
  // Plain text, so a message such as "<b>" is shown as typed rather than read as markup.
  box.setTextFormat(Qt::PlainText);
  // A box asks for a click, even in the middle of work that shows the busy cursor.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  // The arrow is pushed onto the override stack and popped after exec, so the busy cursor returns
  // underneath it.
  if (busy) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  box.exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
}

BusyCursor::BusyCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  QGuiApplication::restoreOverrideCursor();
}

AddressOpener SetAddressOpener(AddressOpener opener) {
  return std::exchange(gOpener, std::move(opener));
}

void ShowURL(const std::string& address) {
  bool opened = false;
  if (gOpener) {
    opened = gOpener(address);
  } else {
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                   QUrl::StrictMode);
    // StrictMode rejects malformed input, and a relative address such as "index.html" also fails,
    // so both cases raise the exception below.
    opened = url.isValid() && !url.isRelative() && QDesktopServices::openUrl(url);
  }
  if (!opened) throw RuntimeException("The address could not be opened: " + Excerpt(address));
}

QString ResourceFolder() {
  if (!gResourceFolder.isEmpty()) return gResourceFolder;
  const QDir executableFolder(QCoreApplication::applicationDirPath());
  const QString beside = executableFolder.filePath("resources");
  if (QDir(beside).exists()) return beside;
  const QString installed =
      QDir::cleanPath(executableFolder.filePath("../share/" + QCoreApplication::applicationName()));
  if (QDir(installed).exists()) return installed;
  // Neither folder exists here; the path beside the executable is still returned, so LoadPicture
  // finds nothing and gives a null picture. For example, an executable in /opt/app/bin named
  // viewer tries /opt/app/bin/resources and then /opt/app/share/viewer.
  return beside;
}

void SetResourceFolder(const QString& folder) {
  gResourceFolder = folder;
}

QImage LoadPicture(const std::vector<std::string>& fileNames) {
  const QDir folder(ResourceFolder());
  for (const std::string& name : fileNames) {
    // A file that is missing or fails to decode gives a null image, and the next name is tried.
    QImage picture(folder.filePath(QString::fromStdString(name)));
    if (!picture.isNull()) return picture;
  }
  return {};
}

}  // namespace Framework
