/*
 * Shows the licence agreement in a resizable window. At each opening, LicenseText reads the about
 * texts from the settings and the program name, joins the lines with the framework's line ending
 * and puts the result in the text area. The OK button at the bottom right closes the window.
 */
#include "windows/winLicense.h"

#include <QFont>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProgramName.h"
#include "app/Settings.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Text.h"
#include "windows/ControlLook.h"

namespace {

// The background colour of the OK button.
const Framework::ColorGroup kLightGreen = Framework::ColorGroup::Of(QColor(0x80, 0xFF, 0x80));

// The signs as UTF-8 bytes, so that no compiler's character set can change them.
// Three carry the emoji variation selector U+FE0F.
constexpr std::string_view kPage = "\xF0\x9F\x93\x84";              // U+1F4C4
constexpr std::string_view kLightBulb = "\xF0\x9F\x92\xA1";         // U+1F4A1
constexpr std::string_view kScales = "\xE2\x9A\x96\xEF\xB8\x8F";    // U+2696 U+FE0F
constexpr std::string_view kWarning = "\xE2\x9A\xA0\xEF\xB8\x8F";   // U+26A0 U+FE0F
constexpr std::string_view kSpeechBalloon = "\xF0\x9F\x92\xAC";     // U+1F4AC
constexpr std::string_view kGlobe = "\xF0\x9F\x8C\x90";             // U+1F310
constexpr std::string_view kEnvelope = "\xE2\x9C\x89\xEF\xB8\x8F";  // U+2709 U+FE0F

// Puts the sign, one space, then the words; Signed(kPage, "License Agreement") gives the page
// sign, a space and "License Agreement".
std::string Signed(std::string_view sign, std::string_view words) {
  std::string line(sign);
  line += ' ';
  line += words;
  return line;
}

std::string LicenseText() {
  // The settings are read at each call, so a changed author name, web domain or support address
  // shows at the next opening.
  const Settings::AboutTexts settings = Settings::ReadAboutTexts();
  const std::vector<std::string> lines = {
      Signed(kPage, "License Agreement"),
      "",
      "Software Title: " + ProgramName(),
      "Author: " + settings.authorName,
      "",
      "",
      "",
      Signed(kLightBulb,
             "If you find this software useful, please consider supporting its development "
             "through a voluntary donation."),
      "",
      Signed(kScales, "Terms of Use"),
      " - Free to use for personal and non-commercial purposes.",
      " - Commercial use requires a licence from the author.",
      " - You may share the program unchanged and free of charge.",
      " - Donations are voluntary and grant no additional rights.",
      "",
      Signed(kWarning, "Disclaimer"),
      "This software is provided \"as-is\", without any warranties or guarantees of any kind. "
      "The author is not liable for any damage or loss arising from its use.",
      "",
      Signed(kSpeechBalloon, "Contact"),
      "For donations, commercial licensing, or inquiries, please visit:",
      Signed(kGlobe, settings.makerWebDomain),
      Signed(kEnvelope, settings.makerSupportEmail),
  };
  // A line ending after every line but the last.
  std::string text = lines.front();
  // lines is never empty, so front() has an element. Three lines "a", "" and "b" give "a", a line
  // ending, another line ending and "b", so an empty line stays blank and no line ending trails at
  // the end.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    text += Framework::kEndOfLine;
    text += lines[i];
  }
  return text;
}

}  // namespace

winLicense::winLicense() : Window("winLicense") {}

void winLicense::Layout() {
  SetBackgroundColor(ControlLook::White());
  // The window has no close, minimize or maximize box; OK is the button it provides for closing.
  ApplySettings({
      .size = {600, 576},
      .title = "License Agreement",
      .resizable = true,
      .closeBox = false,
      .minimizeBox = false,
      .maximizeBox = false,
      .placement = Framework::Placement::MainScreen,
      .visible = true,
  });
}

void winLicense::CreateControls0() {
  // The area fills all but the bottom 39 pixels (576 minus 537), where the button sits.
  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txtLicense", {0, 0, 600, 537}, Framework::kAnchorAll),
      {.font = Framework::SystemFont(14)});

  // Anchored right and bottom, so the button follows that corner when the window is resized.
  auto* ok = AddControl<Framework::BevelButton>("btnOK", {505, 543, 84, 24},
                                                Framework::kAnchorRight | Framework::kAnchorBottom);
  ok->SetBackgroundColor(kLightGreen);
  ok->SetCaptionColor(ControlLook::Black());
  QFont font("Consolas");
  // The monospace hint lets the font system pick another fixed-width face when Consolas is
  // missing.
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(15);
  font.setBold(true);
  ok->setFont(font);
  ok->SetCaption("OK");
  ok->SetCaptionAlignment(Qt::AlignCenter);
  ok->SetHasBackgroundColor(true);
  // The button starts drawn released.
  ok->setDown(false);
  // Taken by a click, never by Tab.
  ok->setFocusPolicy(Qt::ClickFocus);
  ok->OnPressed(this, &winLicense::btnOK_Pressed);
}

void winLicense::Event_Opening() {
  // The text is rebuilt at every opening, not kept from the last one.
  txtLicense()->SetText(LicenseText());
}

void winLicense::btnOK_Pressed() {
  ::winLicense()->close();
}

Framework::TextArea* winLicense::txtLicense() const {
  return Control<Framework::TextArea>("txtLicense");
}
Framework::BevelButton* winLicense::btnOK() const {
  return Control<Framework::BevelButton>("btnOK");
}

class winLicense* winLicense() {
  return Framework::ImplicitInstance<class winLicense>();
}
