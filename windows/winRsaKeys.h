#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/InstanceFunction.h"
#include "platform/framework/TextArea.h"
#include "platform/framework/Window.h"

// The key window: shows the main window's application key pair, making one when
// both texts are empty, and lets the user edit both texts, which go back to the
// main window unchecked when the window closes. The areas are the only copy it
// keeps.
class winRsaKeys : public Framework::Window {
 public:
  winRsaKeys();

  Framework::TextArea* txaPublic() const;
  Framework::TextArea* txaPrivate() const;
  Framework::Label* lblPublic() const;
  Framework::Label* lblPrivate() const;

 protected:
  void Layout() override;
  void CreateControls0() override;
  void Event_Opening() override;
  void Event_Closing() override;
};

// The live key window, built and shown on first use.
FRAMEWORK_INSTANCE_FUNCTION(winRsaKeys);
