/*
 * Runs the encryption methods of the main window between two text areas: Encrypt reads the left
 * area and writes the right one, and Decrypt does the reverse, each through the method picked in
 * the popup. Before running a step, each press clears its output area under a KeptText guard,
 * which puts the old text back if the press throws or refuses for want of a key. The window holds
 * the application key pair, made on an Encrypt press or by the key window when both texts are
 * empty. KeyText gives RunStep either that pair or a symmetric key read from the settings. Menu
 * choices bring the about, licence, key and password windows to the front.
 */
#include "windows/winEncryption.h"

#include <algorithm>
#include <string_view>

#include "app/MainMenuBar.h"
#include "app/Settings.h"
#include "platform/framework/Lifecycle.h"
#include "platform/framework/Services.h"
#include "string_encryption/StringEncryption.h"
#include "windows/ControlLook.h"
#include "windows/EncryptionMethods.h"
#include "windows/winAbout.h"
#include "windows/winLicense.h"
#include "windows/winRsaKeys.h"
#include "windows/winSecurePassword.h"

namespace {

// Shown when the selected method's decrypt step takes the private key and privKeyApp is empty.
constexpr const char* kNoPrivateKeyMessage =
    "Error: There is no private key. There must be a private key at least to decode.";
// Shown when the encrypt step takes the public key and pubKeyApp is empty.
constexpr const char* kNoPublicKeyMessage =
    "Error: There is no public key. There must be a public key to encode.";

// A press clears its output area first. When it ends without a result (an error on
// its way to the report, or a refusal), the area gets back what it held, undo
// history included, so that bad input never costs the user the text that stood there.
class KeptText {
 public:
  // What the area holds is put aside, not copied, so that a large text is not held
  // twice.
  explicit KeptText(Framework::TextArea* area) : area_(area) { area->Stash(); }
  // Runs on every way out of the press, by return or by exception, unless Drop was called first.
  ~KeptText() {
    if (area_ != nullptr) area_->RestoreStashed();
  }
  // Copies are refused, because two guards for one area would both restore it.
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;

  // The press ended as it should: the area keeps what it shows now.
  void Drop() {
    area_->DropStashed();
    // With area_ null, the destructor does nothing.
    area_ = nullptr;
  }

 private:
  Framework::TextArea* area_;
};

}  // namespace

winEncryption::winEncryption() : Window("winEncryption") {}

void winEncryption::Layout() {
  SetBackgroundColor(ControlLook::White());
  SetMenuBar(MainMenuBar());
  // A fixed 800 by 600 window with no maximize box, placed on the main screen.
  ApplySettings({
      .size = {800, 600},
      .title = "Zelmora Encryption",
      .resizable = false,
      .closeBox = true,
      .minimizeBox = true,
      .maximizeBox = false,
      .placement = Framework::Placement::MainScreen,
      .visible = true,
  });
}

void winEncryption::CreateControls0() {
  // The buttons and the popup are all taken out of the tab order.
  auto* decrypt = AddControl<Framework::PushButton>("btnDecrypt", {555, 7, 80, 22});
  Framework::SetTabStop(decrypt, false);
  decrypt->setFont(Framework::SystemFont(12, true));
  decrypt->setText("Decrypt");
  decrypt->OnPressed(this, &winEncryption::btnDecrypt_Pressed);

  // Both areas are anchored on every side. The left, clear-text area uses system font size 12, and
  // the right one uses the default size.
  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txaDecrypted", {10, 58, 385, 532}, Framework::kAnchorAll),
      {.font = Framework::SystemFont(12), .hideSelectionWithoutFocus = true});
  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txaEncrypted", {407, 58, 385, 532}, Framework::kAnchorAll),
      {.font = Framework::SystemFont(), .hideSelectionWithoutFocus = true});

  auto* encrypt = AddControl<Framework::PushButton>("btnEncrypt", {155, 7, 80, 22});
  Framework::SetTabStop(encrypt, false);
  encrypt->setFont(Framework::SystemFont(12, true));
  encrypt->setText("Encrypt");
  encrypt->OnPressed(this, &winEncryption::btnEncrypt_Pressed);

  auto* methods = AddControl<Framework::PopupMenu>("popEncryption", {271, 7, 260, 22});
  Framework::SetTabStop(methods, false);
  methods->setFont(Framework::SystemFont(14, true));
  // Row i shows the rowText of kEncryptionMethods[i], so the popup lists the methods in the
  // table's order.
  for (const EncryptionMethod& method : kEncryptionMethods) methods->AddRow(method.rowText);
  // The row is selected before the change handler is attached, so this first selection does not
  // run the handler.
  methods->SetSelectedRowIndex(0);
  methods->OnSelectionChanged(this, &winEncryption::popEncryption_SelectionChanged);

  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblClearString", {10, 34, 136, 20}),
                          {.font = Framework::SystemFont(14, true)}, "Clear String:");
  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblEncryptedString", {407, 34, 136, 20}),
                          {.font = Framework::SystemFont(14, true)}, "Encrypted String:");
}

void winEncryption::btnDecrypt_Pressed() {
  // The busy cursor lasts until the press returns or throws.
  const Framework::BusyCursor busy;
  Framework::TextArea* output = txaDecrypted();
  // The guard is set before anything can throw, so any failure below restores the cleared area.
  KeptText kept(output);
  const EncryptionMethod* method = MethodAt(popEncryption()->SelectedRowIndex());
  // A null method, or one whose decrypt step has no routine, ends the press with the area left
  // empty.
  if (method == nullptr || !method->decrypt.HasRoutine()) {
    // No routine to run: the press only clears the area, as it always has.
    kept.Drop();
    return;
  }
  // The key is checked before the step runs, so a missing key gives a message box instead of an
  // error from the step; returning without Drop restores the area.
  if (method->decrypt.Takes(MethodKey::PrivateKey) && privKeyApp.empty()) {
    Framework::ShowMessageBox(kNoPrivateKeyMessage, Framework::MessageIcon::Error);
    return;
  }
  // RunStep gets the right area's text and a callback that KeyText answers for each key the step
  // takes. When RunStep returns no text, the area stays empty, because Drop still runs.
  if (auto text = RunStep(method->decrypt, txaEncrypted()->Text(),
                          [this](MethodKey key) { return KeyText(key); }))
    output->SetText(std::move(*text));
  kept.Drop();
}

void winEncryption::btnEncrypt_Pressed() {
  const Framework::BusyCursor busy;
  Framework::TextArea* output = txaEncrypted();
  KeptText kept(output);
  // Every press makes sure of a key pair, whatever the method, but only where there
  // is none: a key the user entered in the key window, public or private, is never
  // replaced behind their back.
  if (HasNoKeyPair()) MakeKeyPair();
  const EncryptionMethod* method = MethodAt(popEncryption()->SelectedRowIndex());
  // A null method drops the stash and leaves the area empty; by this point the key pair has
  // already been made.
  if (method == nullptr) {
    kept.Drop();
    return;
  }
  // Only a step that takes the public key needs one; refusing here restores the area.
  if (method->encrypt.Takes(MethodKey::PublicKey) && pubKeyApp.empty()) {
    Framework::ShowMessageBox(kNoPublicKeyMessage, Framework::MessageIcon::Error);
    return;
  }
  if (auto text = RunStep(method->encrypt, txaDecrypted()->Text(),
                          [this](MethodKey key) { return KeyText(key); }))
    output->SetText(std::move(*text));
  kept.Drop();
}

// Both texts must be empty, so a pair with only one half deleted in the key window still counts as
// present.
bool winEncryption::HasNoKeyPair() const {
  return pubKeyApp.empty() && privKeyApp.empty();
}

void winEncryption::MakeKeyPair() {
  // The pair is generated in full before either field is assigned; at() throws if an entry is
  // missing.
  const StringEncryption::KeyPairDictionary pair = StringEncryption::GenerateRSAKeyPair2048();
  pubKeyApp = pair.at(StringEncryption::kPublicKeyEntry);
  privKeyApp = pair.at(StringEncryption::kPrivateKeyEntry);
}

namespace {

// Sizes the buffer to the text and copies each byte into it; an empty text gives a zero-length
// buffer.
Crypto::SecretBytes SecretCopy(std::string_view text) {
  Crypto::SecretBytes secret(text.size());
  std::copy(text.begin(), text.end(), secret.Data());
  return secret;
}

}  // namespace

Crypto::SecretBytes winEncryption::KeyText(MethodKey key) const {
  // The settings are read at each press, so a changed key takes effect at once.
  switch (key) {
    case MethodKey::Symmetric32:
      // Symmetric keys come straight from Settings, while the two RSA keys are copied out of the
      // window's strings.
      return Settings::SymmetricKey32();
    case MethodKey::Symmetric64:
      return Settings::SymmetricKey64();
    case MethodKey::Symmetric128:
      return Settings::SymmetricKey128();
    case MethodKey::PublicKey:
      return SecretCopy(pubKeyApp);
    case MethodKey::PrivateKey:
      return SecretCopy(privKeyApp);
  }
  // Reached only for a key value that no case names, and it yields an empty key.
  return Crypto::SecretBytes(0);
}

void winEncryption::popEncryption_SelectionChanged() {
  // Decrypt is disabled whenever IsOneWayMethod reports that the selected row has no way back.
  btnDecrypt()->setEnabled(!IsOneWayMethod(popEncryption()->SelectedRowIndex()));
}

void winEncryption::AddMenuHandlers() {
  // Each name is the one that the matching accessor below looks up with MenuItemNamed.
  AddMenuHandler("HelpAbout", this, &winEncryption::HelpAbout_Action);
  AddMenuHandler("HelpLicenseAgreement", this, &winEncryption::HelpLicenseAgreement_Action);
  AddMenuHandler("ShowKeysRSA2048", this, &winEncryption::ShowKeysRSA2048_Action);
  AddMenuHandler("GenerateSecurePassword", this, &winEncryption::GenerateSecurePassword_Action);
}

namespace {

// Shows a window modeless, with no parent, in front of the others.
bool ShowInFront(QWidget* window) {
  // show alone can leave an open window behind the others; raise and activateWindow bring it
  // forward and give it focus.
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace

bool winEncryption::HelpAbout_Action() {
  // winAbout() builds the window when none is alive, so the handler works whether or not the
  // window is open.
  return ShowInFront(winAbout());
}

bool winEncryption::HelpLicenseAgreement_Action() {
  return ShowInFront(winLicense());
}

bool winEncryption::ShowKeysRSA2048_Action() {
  return ShowInFront(winRsaKeys());
}

bool winEncryption::GenerateSecurePassword_Action() {
  return ShowInFront(winSecurePassword());
}

void winEncryption::Event_Closing() {
  // Closing the main window ends the application, whatever else is open.
  Framework::Quit(0);
}

// Each accessor looks its control up by the name given to AddControl, so renaming a control means
// renaming it in both places.
Framework::PushButton* winEncryption::btnDecrypt() const {
  return Control<Framework::PushButton>("btnDecrypt");
}
Framework::TextArea* winEncryption::txaDecrypted() const {
  return Control<Framework::TextArea>("txaDecrypted");
}
Framework::TextArea* winEncryption::txaEncrypted() const {
  return Control<Framework::TextArea>("txaEncrypted");
}
Framework::PushButton* winEncryption::btnEncrypt() const {
  return Control<Framework::PushButton>("btnEncrypt");
}
Framework::PopupMenu* winEncryption::popEncryption() const {
  return Control<Framework::PopupMenu>("popEncryption");
}
Framework::Label* winEncryption::lblClearString() const {
  return Control<Framework::Label>("lblClearString");
}
Framework::Label* winEncryption::lblEncryptedString() const {
  return Control<Framework::Label>("lblEncryptedString");
}

// Menu items are found by name in the same way.
Framework::MenuItem* winEncryption::HelpMenu() const {
  return MenuItemNamed("HelpMenu");
}
Framework::MenuItem* winEncryption::HelpLicenseAgreement() const {
  return MenuItemNamed("HelpLicenseAgreement");
}
Framework::MenuItem* winEncryption::HelpAbout() const {
  return MenuItemNamed("HelpAbout");
}
Framework::MenuItem* winEncryption::PasswordsMenu() const {
  return MenuItemNamed("PasswordsMenu");
}
Framework::MenuItem* winEncryption::GenerateSecurePassword() const {
  return MenuItemNamed("GenerateSecurePassword");
}
Framework::MenuItem* winEncryption::ShowKeysMenu() const {
  return MenuItemNamed("ShowKeysMenu");
}
Framework::MenuItem* winEncryption::ShowKeysRSA2048() const {
  return MenuItemNamed("ShowKeysRSA2048");
}
Framework::MenuItem* winEncryption::EditMenu() const {
  return MenuItemNamed("EditMenu");
}
Framework::MenuItem* winEncryption::EditSelectAll() const {
  return MenuItemNamed("EditSelectAll");
}
Framework::MenuItem* winEncryption::EditSeparator2() const {
  return MenuItemNamed("EditSeparator2");
}
Framework::MenuItem* winEncryption::EditClear() const {
  return MenuItemNamed("EditClear");
}
Framework::MenuItem* winEncryption::EditPaste() const {
  return MenuItemNamed("EditPaste");
}
Framework::MenuItem* winEncryption::EditCopy() const {
  return MenuItemNamed("EditCopy");
}
Framework::MenuItem* winEncryption::EditCut() const {
  return MenuItemNamed("EditCut");
}
Framework::MenuItem* winEncryption::EditSeparator1() const {
  return MenuItemNamed("EditSeparator1");
}
Framework::MenuItem* winEncryption::EditUndo() const {
  return MenuItemNamed("EditUndo");
}
Framework::MenuItem* winEncryption::FileMenu() const {
  return MenuItemNamed("FileMenu");
}
Framework::QuitMenuItem* winEncryption::FileQuit() const {
  return MenuItemNamed<Framework::QuitMenuItem>("FileQuit");
}

// Returns the live main window, building it when none exists.
class winEncryption* winEncryption() {
  return Framework::ImplicitInstance<class winEncryption>();
}
