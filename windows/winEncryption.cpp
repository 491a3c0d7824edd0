#include "windows/winEncryption.h"

#include "app/MainMenuBar.h"
#include "platform/framework/Runtime.h"
#include "windows/EncryptionMethods.h"

namespace {

const Framework::ColorGroup kWhite = Framework::ColorGroup::Of(QColor(255, 255, 255));
const Framework::ColorGroup kBlack = Framework::ColorGroup::Of(QColor(0, 0, 0));

void ApplyTextAreaSettings(Framework::TextArea* area) {
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setReadOnly(false);
  area->setTabChangesFocus(true);
  area->HideSelectionWithoutFocus();
  Framework::SetTabStop(area, false);
}

void ApplyLabelSettings(Framework::Label* label) {
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  Framework::SetTabStop(label, false);
}

}  // namespace

winEncryption::winEncryption() : Window("winEncryption") {}

void winEncryption::Layout() {
  SetBackgroundColor(kWhite);
  SetMenuBar(MainMenuBar());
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
  auto* decrypt = AddControl<Framework::PushButton>("btnDecrypt");
  Place(decrypt, {555, 7, 80, 22});
  Framework::SetTabStop(decrypt, false);
  decrypt->setFont(Framework::SystemFont(12, true));
  decrypt->setText("Decrypt");

  auto* decrypted = AddControl<Framework::TextArea>("txaDecrypted");
  Framework::SetBackgroundColor(decrypted, kWhite);
  Framework::SetTextColor(decrypted, kBlack);
  Place(decrypted, {10, 58, 385, 532}, Framework::kAnchorAll);
  decrypted->setFont(Framework::SystemFont(12));
  ApplyTextAreaSettings(decrypted);

  auto* encrypted = AddControl<Framework::TextArea>("txaEncrypted");
  Framework::SetBackgroundColor(encrypted, kWhite);
  Framework::SetTextColor(encrypted, kBlack);
  Place(encrypted, {407, 58, 385, 532}, Framework::kAnchorAll);
  encrypted->setFont(Framework::SystemFont());
  ApplyTextAreaSettings(encrypted);

  auto* encrypt = AddControl<Framework::PushButton>("btnEncrypt");
  Place(encrypt, {155, 7, 80, 22});
  Framework::SetTabStop(encrypt, false);
  encrypt->setFont(Framework::SystemFont(12, true));
  encrypt->setText("Encrypt");

  auto* methods = AddControl<Framework::PopupMenu>("popEncryption");
  Place(methods, {271, 7, 260, 22});
  Framework::SetTabStop(methods, false);
  methods->setFont(Framework::SystemFont(14, true));
  for (const EncryptionMethod& method : kEncryptionMethods) methods->AddRow(method.rowText);
  methods->SetSelectedRowIndex(0);
  methods->OnSelectionChanged(this, &winEncryption::popEncryption_SelectionChanged);

  auto* clearLabel = AddControl<Framework::Label>("lblClearString");
  Framework::SetTextColor(clearLabel, kBlack);
  Place(clearLabel, {10, 34, 136, 20});
  clearLabel->setFont(Framework::SystemFont(14, true));
  clearLabel->SetText("Clear String:");
  ApplyLabelSettings(clearLabel);

  auto* encryptedLabel = AddControl<Framework::Label>("lblEncryptedString");
  Framework::SetTextColor(encryptedLabel, kBlack);
  Place(encryptedLabel, {407, 34, 136, 20});
  encryptedLabel->setFont(Framework::SystemFont(14, true));
  encryptedLabel->SetText("Encrypted String:");
  ApplyLabelSettings(encryptedLabel);
}

void winEncryption::popEncryption_SelectionChanged() {
  btnDecrypt()->setEnabled(!IsOneWayMethod(popEncryption()->SelectedRowIndex()));
}

void winEncryption::Event_Closing() {
  // Closing the main window ends the application, whatever else is open.
  Framework::Quit(0);
}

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

class winEncryption* winEncryption() {
  return Framework::ImplicitInstance<class winEncryption>();
}
