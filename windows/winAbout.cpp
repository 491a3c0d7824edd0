#include "windows/winAbout.h"

#include <QPainter>
#include <string>

#include "app/App.h"
#include "app/ProgramName.h"
#include "app/Settings.h"
#include "platform/framework/Services.h"
#include "platform/framework/Text.h"
#include "windows/ControlLook.h"
#include "windows/DonatePayPal.h"
#include "windows/winLicense.h"

namespace {

const Framework::ColorGroup kBlue = Framework::ColorGroup::Of(QColor(0, 0, 255));

// Labels show plain text that cannot be selected; none takes the focus, since
// none acts on a key.
void ApplyLabelSettings(Framework::Label* label, bool multiLine) {
  label->setWordWrap(multiLine);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  Framework::SetTabStop(label, false);
}

}  // namespace

winAbout::winAbout() : Window("winAbout") {}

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
  auto* programName = AddControl<Framework::Label>("lblProgramName");
  Framework::SetTextColor(programName, ControlLook::Black());
  Place(programName, {10, 7, 212, 35});
  ApplyLabelSettings(programName, false);
  programName->setFont(Framework::SystemFont(20));
  programName->SetText("Program Name");

  auto* versionNumber = AddControl<Framework::Label>("lblVersionNumber");
  Framework::SetTextColor(versionNumber, ControlLook::Black());
  Place(versionNumber, {10, 54, 212, 27});
  ApplyLabelSettings(versionNumber, false);
  versionNumber->setFont(Framework::SystemFont(16));
  versionNumber->SetText("Version Number");

  auto* copywrite = AddControl<Framework::Label>("lblCopywrite");
  Framework::SetTextColor(copywrite, ControlLook::Black());
  Place(copywrite, {10, 93, 212, 59});
  ApplyLabelSettings(copywrite, true);
  copywrite->setFont(Framework::SystemFont(12));
  copywrite->SetText("Copywrite Information\r\n");

  // Of the two buttons only "OK" is drawn as the default one; in a window that is
  // not a dialog Return presses neither.
  auto* ok = AddControl<Framework::PushButton>("Button1");
  Place(ok, {81, 356, 80, 22});
  Framework::SetTabStop(ok, true);
  ok->setFont(Framework::SystemFont(12, true));
  ok->setText("OK");
  ok->setDefault(true);
  ok->OnPressed(this, &winAbout::Button1_Pressed);

  auto* link = AddControl<Framework::Label>("lblLink");
  Framework::SetTextColor(link, kBlue);
  Place(link, {20, 198, 200, 20});
  ApplyLabelSettings(link, false);
  link->setFont(Framework::SystemFont(0, false, true));
  link->SetText(Settings::MakerWebDomain());
  link->OnMouseDown(this, &winAbout::lblLink_MouseDown);

  auto* donate = AddControl<Framework::ImageViewer>("imgDonate");
  donate->SetPicture(DonatePayPal());
  Place(donate, {24, 239, 190, 105});
  Framework::SetTabStop(donate, true);
  donate->OnMouseDown(this, &winAbout::imgDonate_MouseDown);

  auto* license = AddControl<Framework::PushButton>("btnLicense");
  Place(license, {52, 164, 130, 22});
  Framework::SetTabStop(license, true);
  license->setFont(Framework::SystemFont(12, true));
  license->setText("License Agreement");
  license->OnPressed(this, &winAbout::btnLicense_Pressed);
}

void winAbout::Event_Opening() {
  lblProgramName()->SetText(ProgramName());

  const Framework::VersionData& version = App()->Version();
  lblVersionNumber()->SetText(std::to_string(version.majorVersion) + "." +
                              std::to_string(version.minorVersion) + "." +
                              std::to_string(version.bugFixVersion));

  const std::string author = Settings::AuthorName();
  std::string copywrite = "Written by: " + author;
  copywrite += Framework::kEndOfLine;
  copywrite += "Copywrite: " + Settings::ReleaseDate();
  copywrite += Framework::kEndOfLine;
  copywrite += "Copywrite by: " + author;
  lblCopywrite()->SetText(copywrite);

  // The picture is stretched to fill the viewer, each direction on its own; the
  // cached picture is only read.
  Framework::ImageViewer* donate = imgDonate();
  const QImage& picture = donate->Picture();
  if (picture.isNull()) return;
  QImage scaled(donate->width(), donate->height(), QImage::Format_ARGB32_Premultiplied);
  scaled.fill(Qt::transparent);
  {
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(scaled.rect(), picture, QRect(0, 0, picture.width(), picture.height()));
  }
  donate->SetPicture(scaled);
}

void winAbout::Button1_Pressed() {
  ::winAbout()->hide();
}

bool winAbout::lblLink_MouseDown(int, int) {
  Framework::ShowURL(Settings::MakerWebSiteAddress());
  return false;
}

bool winAbout::imgDonate_MouseDown(int, int) {
  Framework::ShowURL(Settings::DonationPageAddress());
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
