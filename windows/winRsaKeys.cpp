#include "windows/winRsaKeys.h"

#include "windows/ControlLook.h"
#include "windows/winEncryption.h"

winRsaKeys::winRsaKeys() : Window("winRsaKeys") {}

void winRsaKeys::Layout() {
  SetBackgroundColor(ControlLook::White());
  ApplySettings({
      .size = {800, 400},
      .title = "Zelmora Encryption - RSA Keys",
      .resizable = false,
      .closeBox = true,
      .minimizeBox = true,
      .maximizeBox = false,
      .placement = Framework::Placement::ParentWindow,
      .visible = true,
  });
}

void winRsaKeys::CreateControls0() {
  auto* publicKey = AddControl<Framework::TextArea>("txaPublic");
  ControlLook::SetTextAreaColors(publicKey);
  Place(publicKey, {10, 40, 385, 350}, Framework::kAnchorAll);
  publicKey->setFont(Framework::SystemFont(12));
  ControlLook::ApplyTextAreaSettings(publicKey, false);

  auto* privateKey = AddControl<Framework::TextArea>("txaPrivate");
  ControlLook::SetTextAreaColors(privateKey);
  Place(privateKey, {407, 40, 385, 350}, Framework::kAnchorAll);
  privateKey->setFont(Framework::SystemFont());
  ControlLook::ApplyTextAreaSettings(privateKey, true);

  auto* publicLabel = AddControl<Framework::Label>("lblPublic");
  Framework::SetTextColor(publicLabel, ControlLook::Black());
  Place(publicLabel, {10, 8, 100, 25});
  publicLabel->setFont(Framework::SystemFont(16, true));
  publicLabel->SetText("Public Key:");
  ControlLook::ApplyLabelSettings(publicLabel);

  auto* privateLabel = AddControl<Framework::Label>("lblPrivate");
  Framework::SetTextColor(privateLabel, ControlLook::Black());
  Place(privateLabel, {407, 8, 100, 25});
  privateLabel->setFont(Framework::SystemFont(16, true));
  privateLabel->SetText("Private Key:");
  ControlLook::ApplyLabelSettings(privateLabel);
}

// Each step reaches the main window afresh: the window holds no reference to it.
void winRsaKeys::Event_Opening() {
  if (winEncryption()->privKeyApp.empty()) winEncryption()->MakeKeyPair();
  txaPublic()->SetText(winEncryption()->pubKeyApp);
  txaPrivate()->SetText(winEncryption()->privKeyApp);
}

// The texts go back as they stand, keys or not: a bad key shows when it is used.
void winRsaKeys::Event_Closing() {
  winEncryption()->pubKeyApp = txaPublic()->Text();
  winEncryption()->privKeyApp = txaPrivate()->Text();
}

Framework::TextArea* winRsaKeys::txaPublic() const {
  return Control<Framework::TextArea>("txaPublic");
}
Framework::TextArea* winRsaKeys::txaPrivate() const {
  return Control<Framework::TextArea>("txaPrivate");
}
Framework::Label* winRsaKeys::lblPublic() const {
  return Control<Framework::Label>("lblPublic");
}
Framework::Label* winRsaKeys::lblPrivate() const {
  return Control<Framework::Label>("lblPrivate");
}

class winRsaKeys* winRsaKeys() {
  return Framework::ImplicitInstance<class winRsaKeys>();
}
