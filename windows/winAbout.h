#pragma once

#include "app/Settings.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ExtraControls.h"
#include "platform/framework/InstanceFunction.h"
#include "platform/framework/Window.h"

// The About box: program name, version, authorship, the maker's web site, the
// donation picture and the licence agreement. Built hidden and filled once; "OK"
// only hides it, so it lives until the application quits.
class winAbout : public Framework::Window {
 public:
  winAbout();

  Framework::Label* lblProgramName() const;
  Framework::Label* lblVersionNumber() const;
  Framework::Label* lblCopywrite() const;
  Framework::PushButton* Button1() const;
  Framework::ImageViewer* imgDonate() const;
  Framework::PushButton* btnLicense() const;

  void Button1_Pressed();
  bool lblLink_MouseDown(int x, int y);
  bool imgDonate_MouseDown(int x, int y);
  void btnLicense_Pressed();

 protected:
  void Layout() override;
  void CreateControls0() override;
  void Event_Opening() override;

 private:
  Framework::Label* lblLink() const;

  // The settings as the box read them once, when it was built: its labels and its
  // two links show and open what one reading of the file says.
  const Settings::AboutTexts texts_;
};

// The live About box, built hidden on first use.
FRAMEWORK_INSTANCE_FUNCTION(winAbout);
