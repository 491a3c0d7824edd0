/*
 * Shows the main window's application key pair in two editable areas and writes whatever they hold
 * back into that window when it closes. Opening makes a pair first when both texts are empty.
 */
#include "windows/winRsaKeys.h"

#include "windows/ControlLook.h"
#include "windows/winEncryption.h"

winRsaKeys::winRsaKeys() : Window("winRsaKeys") {}

void winRsaKeys::Layout() {
  SetBackgroundColor(ControlLook::White());
  // Placed relative to its parent window rather than on the main screen.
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
  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txaPublic", {10, 40, 385, 350}, Framework::kAnchorAll),
      {.font = Framework::SystemFont(12)});
  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txaPrivate", {407, 40, 385, 350}, Framework::kAnchorAll),
      {.font = Framework::SystemFont(), .tabStop = true});

  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblPublic", {10, 8, 100, 25}),
                          {.font = Framework::SystemFont(16, true)}, "Public Key:");
  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblPrivate", {407, 8, 100, 25}),
                          {.font = Framework::SystemFont(16, true)}, "Private Key:");
}

// Each step reaches the main window afresh: the window holds no reference to it.
void winRsaKeys::Event_Opening() {
  // HasNoKeyPair needs both texts empty, so a pair that the user has half cleared is shown as it
  // stands.
  if (winEncryption()->HasNoKeyPair()) winEncryption()->MakeKeyPair();
  txaPublic()->SetText(winEncryption()->pubKeyApp);
  txaPrivate()->SetText(winEncryption()->privKeyApp);
}

// The texts go back as they stand, keys or not: a bad key shows when it is used.
void winRsaKeys::Event_Closing() {
  // Emptying an area empties that key. Decrypt then refuses a step that takes the private key, and
  // Encrypt makes a fresh pair only when both keys are empty.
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
