#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/InstanceFunction.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"

// The password window: a length, four character classes to draw from, and the
// password made from them, shown for the user to copy.
class winSecurePassword : public Framework::Window {
 public:
  winSecurePassword();

  Framework::Label* lblLength() const;
  Framework::TextField* txtLength() const;
  Framework::CheckBox* ckbIncludeUppercase() const;
  Framework::CheckBox* ckbIncludeLowercase() const;
  Framework::CheckBox* ckbIncludeNumbers() const;
  Framework::CheckBox* ckbIncludeSpecial() const;
  Framework::PushButton* btnGenerate() const;
  Framework::Label* lblPassword() const;
  Framework::TextArea* txaPassword() const;

  // Keeps only the digits of the length, wherever the others were typed or pasted.
  void txtLength_TextChanged();
  // Replaces the password with a new one of the length and classes asked for.
  void btnGenerate_Pressed();

 protected:
  void Layout() override;
  void CreateControls0() override;
};

// The live password window, built and shown on first use.
FRAMEWORK_INSTANCE_FUNCTION(winSecurePassword);
