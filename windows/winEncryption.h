#pragma once

#include <string>

#include "platform/crypto/Crypto.h"
#include "platform/framework/Controls.h"
#include "platform/framework/InstanceFunction.h"
#include "platform/framework/Menus.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"
#include "windows/EncryptionMethods.h"

// The main window: the method popup, the clear text on the left, the encoded,
// encrypted or hashed text on the right, and the application key pair.
class winEncryption : public Framework::Window {
 public:
  winEncryption();

  // The application key pair: the public- and private-key texts, empty until made.
  std::string pubKeyApp;
  std::string privKeyApp;
  // Whether both key texts are empty: only then is a new pair made.
  bool HasNoKeyPair() const;
  // Makes a new application key pair and sets pubKeyApp, then privKeyApp. An error of the
  // generation leaves both texts as they were.
  void MakeKeyPair();

  Framework::PushButton* btnDecrypt() const;
  Framework::TextArea* txaDecrypted() const;
  Framework::TextArea* txaEncrypted() const;
  Framework::PushButton* btnEncrypt() const;
  Framework::PopupMenu* popEncryption() const;
  Framework::Label* lblClearString() const;
  Framework::Label* lblEncryptedString() const;

  // Run the selected method backwards on the right area into the left one, and
  // forwards on the left area into the right one. Errors go on to the caller; the
  // output area, cleared first, then gets back the text it held.
  void btnDecrypt_Pressed();
  void btnEncrypt_Pressed();
  // "Decrypt" is enabled exactly while a method with a way back is selected.
  void popEncryption_SelectionChanged();

  Framework::MenuItem* HelpMenu() const;
  Framework::MenuItem* HelpLicenseAgreement() const;
  Framework::MenuItem* HelpAbout() const;
  Framework::MenuItem* PasswordsMenu() const;
  Framework::MenuItem* GenerateSecurePassword() const;
  Framework::MenuItem* ShowKeysMenu() const;
  Framework::MenuItem* ShowKeysRSA2048() const;
  Framework::MenuItem* EditMenu() const;
  Framework::MenuItem* EditSelectAll() const;
  Framework::MenuItem* EditSeparator2() const;
  Framework::MenuItem* EditClear() const;
  Framework::MenuItem* EditPaste() const;
  Framework::MenuItem* EditCopy() const;
  Framework::MenuItem* EditCut() const;
  Framework::MenuItem* EditSeparator1() const;
  Framework::MenuItem* EditUndo() const;
  Framework::MenuItem* FileMenu() const;
  Framework::QuitMenuItem* FileQuit() const;

  // The menu handlers: each shows its window, modeless, building it first when none
  // is alive, and answers that it handled the choice.
  bool HelpAbout_Action();
  bool HelpLicenseAgreement_Action();
  bool ShowKeysRSA2048_Action();
  bool GenerateSecurePassword_Action();

 protected:
  void Layout() override;
  void CreateControls0() override;
  void AddMenuHandlers() override;
  void Event_Closing() override;

 private:
  // The text of a key a method takes, as it stands now.
  Crypto::SecretBytes KeyText(MethodKey key) const;
};

// The live main window, built and shown on first use.
FRAMEWORK_INSTANCE_FUNCTION(winEncryption);
