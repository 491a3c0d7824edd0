#pragma once

#include "platform/framework/ExtraControls.h"
#include "platform/framework/InstanceFunction.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"

// The licence agreement: the donationware terms in one editable text area, built
// anew for each window, and an "OK" that closes the window.
class winLicense : public Framework::Window {
 public:
  winLicense();

  Framework::TextArea* txtLicense() const;
  Framework::BevelButton* btnOK() const;

  void btnOK_Pressed();

 protected:
  void Layout() override;
  void CreateControls0() override;
  void Event_Opening() override;
};

// The live licence window, built and shown on first use.
FRAMEWORK_INSTANCE_FUNCTION(winLicense);
