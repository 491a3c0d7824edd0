/*
 * Builds and fills the About box. Layout makes a white, fixed, hidden window placed on the main
 * screen. CreateControls0 adds the labels, the two buttons, the link and the donation picture with
 * placeholder captions. Event_Opening puts in the real program name, version and authorship and
 * stretches the picture to its viewer. The texts and link addresses come from one settings reading
 * taken in the constructor and kept in texts_; the handlers open the licence window or a web
 * address, and OK only hides the box.
 */
#include "windows/winAbout.h"

#include <QPainter>
#include <string>

#include "app/App.h"
#include "app/ProgramName.h"
#include "platform/framework/Services.h"
#include "platform/framework/Text.h"
#include "windows/ControlLook.h"
#include "windows/DonatePayPal.h"
#include "windows/winLicense.h"

namespace {

const Framework::ColorGroup kBlue = Framework::ColorGroup::Of(QColor(0, 0, 255));

}  // namespace

// Reads the about texts once; every later label and link uses this copy.
winAbout::winAbout() : Window("winAbout"), texts_(Settings::ReadAboutTexts()) {}

void winAbout::Layout() {
  SetBackgroundColor(ControlLook::White());
  ApplySettings({
      .size = {234, 398},
      .title = "About",
      .resizable = false,
      .closeBox = false,
      .minimizeBox = false,
      .maximizeBox = false,
      .placement = Framework::Placement::MainScreen,
      .visible = false,
  });
}

void winAbout::CreateControls0() {
  // These placeholder captions stay only until Event_Opening replaces them.
  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblProgramName", {10, 7, 212, 35}),
                          {.font = Framework::SystemFont(20)}, "Program Name");
  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblVersionNumber", {10, 54, 212, 27}),
                          {.font = Framework::SystemFont(16)}, "Version Number");
  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblCopywrite", {10, 93, 212, 59}),
                          {.font = Framework::SystemFont(12), .multiLine = true},
                          "Copywrite Information\r\n");

  // Of the two buttons only "OK" is drawn as the default one; in a window that is
  // not a dialog Return presses neither.
  auto* ok = AddControl<Framework::PushButton>("Button1", {81, 356, 80, 22});
  Framework::SetTabStop(ok, true);
  ok->setFont(Framework::SystemFont(12, true));
  ok->setText("OK");
  ok->setDefault(true);
  ok->OnPressed(this, &winAbout::Button1_Pressed);

  auto* link = AddControl<Framework::Label>("lblLink", {20, 198, 200, 20});
  // The label shows the maker's web domain in blue, while a mouse-down opens the full site address
  // kept separately in texts_.
  ControlLook::SetUpLabel(link, {.font = Framework::SystemFont(0, false, true), .color = kBlue},
                          texts_.makerWebDomain);
  link->OnMouseDown(this, &winAbout::lblLink_MouseDown);

  auto* donate = AddControl<Framework::ImageViewer>("imgDonate", {24, 239, 190, 105});
  donate->SetPicture(DonatePayPal());
  Framework::SetTabStop(donate, true);
  donate->OnMouseDown(this, &winAbout::imgDonate_MouseDown);

  auto* license = AddControl<Framework::PushButton>("btnLicense", {52, 164, 130, 22});
  Framework::SetTabStop(license, true);
  license->setFont(Framework::SystemFont(12, true));
  license->setText("License Agreement");
  license->OnPressed(this, &winAbout::btnLicense_Pressed);
}

void winAbout::Event_Opening() {
  lblProgramName()->SetText(ProgramName());

  const Framework::VersionData& version = App()->Version();
  // Joined as major.minor.bugfix, e.g. 2, 1 and 0 give "2.1.0".
  lblVersionNumber()->SetText(std::to_string(version.majorVersion) + "." +
                              std::to_string(version.minorVersion) + "." +
                              std::to_string(version.bugFixVersion));

  // Three lines joined by the framework's line ending: author, release date, then author again.
  std::string copywrite = "Written by: " + texts_.authorName;
  copywrite += Framework::kEndOfLine;
  copywrite += "Copywrite: " + texts_.releaseDate;
  copywrite += Framework::kEndOfLine;
  copywrite += "Copywrite by: " + texts_.authorName;
  lblCopywrite()->SetText(copywrite);

  // The picture is stretched to fill the viewer, each direction on its own; the
  // cached picture is only read.
  Framework::ImageViewer* donate = imgDonate();
  const QImage& picture = donate->Picture();
  // With no picture loaded the viewer keeps its null picture and nothing is scaled.
  if (picture.isNull()) return;
  // Filled transparent in a premultiplied alpha format, so transparent parts of the picture stay
  // transparent; e.g. a 380 by 210 picture drawn into the 190 by 105 viewer halves in each
  // direction.
  QImage scaled(donate->width(), donate->height(), QImage::Format_ARGB32_Premultiplied);
  scaled.fill(Qt::transparent);
  {
    // The painter lives in its own scope so that it has finished drawing before the image is
    // handed to the viewer.
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(scaled.rect(), picture, QRect(0, 0, picture.width(), picture.height()));
  }
  donate->SetPicture(scaled);
}

// Hides the shared instance rather than closing it, so the built and filled box is shown again
// next time.
void winAbout::Button1_Pressed() {
  ::winAbout()->hide();
}

bool winAbout::lblLink_MouseDown(int, int) {
  // Opens the full address from the settings, not the domain the label shows.
  Framework::ShowURL(texts_.makerWebSiteAddress);
  return false;
}

bool winAbout::imgDonate_MouseDown(int, int) {
  Framework::ShowURL(texts_.donationPageAddress);
  return false;
}

void winAbout::btnLicense_Pressed() {
  winLicense()->show();
}

Framework::Label* winAbout::lblProgramName() const {
  return Control<Framework::Label>("lblProgramName");
}
Framework::Label* winAbout::lblVersionNumber() const {
  return Control<Framework::Label>("lblVersionNumber");
}
Framework::Label* winAbout::lblCopywrite() const {
  return Control<Framework::Label>("lblCopywrite");
}
Framework::PushButton* winAbout::Button1() const {
  return Control<Framework::PushButton>("Button1");
}
Framework::Label* winAbout::lblLink() const {
  return Control<Framework::Label>("lblLink");
}
Framework::ImageViewer* winAbout::imgDonate() const {
  return Control<Framework::ImageViewer>("imgDonate");
}
Framework::PushButton* winAbout::btnLicense() const {
  return Control<Framework::PushButton>("btnLicense");
}

class winAbout* winAbout() {
  return Framework::ImplicitInstance<class winAbout>();
}
