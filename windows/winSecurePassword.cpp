/*
 * Generates a password from a typed length and four character-class check boxes. The length field
 * filters itself as it changes and keeps digits only. Generate parses the leading number into a
 * 64-bit length and refuses with the library's too-long message when it overflows. Otherwise it
 * passes the length and the classes to StringEncryption::GenerateSecurePassword, whose result
 * replaces the shown password.
 */
#include "windows/winSecurePassword.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Services.h"
#include "string_encryption/StringEncryption.h"
#include "windows/ControlLook.h"

namespace {

// Whether a character reads as a number on its own: the ten ASCII digits, nothing
// else (no sign, separator or digit of another script).
bool IsNumeric(QChar character) {
  // Compares single code units, so full-width digits and digits of other scripts fail.
  return character >= u'0' && character <= u'9';
}

// The digits at the start of the text, leading zeros left out.
std::string_view LeadingNumber(std::string_view text) {
  // For "0042x7" the digits end at index 4, giving "0042", and the leading zeros are cut to give
  // "42". An all-zero or empty digit run gives an empty view.
  const std::size_t end = std::min(text.find_first_not_of("0123456789"), text.size());
  text = text.substr(0, end);
  return text.substr(std::min(text.find_first_not_of('0'), text.size()));
}

// The number that the digits at the start of the text spell, 0 for none; nothing
// for a number beyond the 64-bit range.
std::optional<std::int64_t> DecimalToInt64(std::string_view text) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (const char character : LeadingNumber(text)) {
    const int digit = character - '0';
    // Checks before multiplying, so value * 10 + digit never passes the largest int64. With value
    // 922337203685477580, digit 7 passes and gives the maximum; digit 8 fails, since (max - 8) /
    // 10 is 922337203685477579.
    if (value > (kLargest - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // An empty digit run returns 0, which goes on to the library as the length.
  return value;
}

}  // namespace

winSecurePassword::winSecurePassword() : Window("winSecurePassword") {}

void winSecurePassword::Layout() {
  SetBackgroundColor(ControlLook::White());
  ApplySettings({
      .size = {446, 470},
      .title = "Zelmora Encryption - Generate Secure Password",
      .resizable = false,
      .closeBox = true,
      .minimizeBox = true,
      .maximizeBox = false,
      .placement = Framework::Placement::ParentWindow,
      .visible = true,
  });
}

void winSecurePassword::CreateControls0() {
  // Every check box starts ticked and has no tab stop.
  const auto addCheckBox = [this](const char* name, const QRect& geometry, const char* caption) {
    auto* box = AddControl<Framework::CheckBox>(name, geometry);
    Framework::SetTabStop(box, false);
    box->setFont(Framework::SystemFont(12, true));
    box->SetCaption(caption);
    box->SetValue(true);
  };

  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblLength", {27, 20, 55, 30}),
                          {.font = Framework::SystemFont(12, true), .horizontal = Qt::AlignRight},
                          "Length:");

  auto* length = AddControl<Framework::TextField>("txtLength", {94, 20, 80, 30});
  Framework::SetBackgroundColor(length, ControlLook::White());
  Framework::SetTextColor(length, ControlLook::Black());
  Framework::SetTabStop(length, false);
  length->setFont(Framework::SystemFont(14, true));
  length->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  length->setFrame(true);
  length->setEchoMode(QLineEdit::Normal);
  length->setReadOnly(false);
  // The toolkit would otherwise stop at 32767 characters.
  length->setMaxLength(std::numeric_limits<int>::max());
  // Set before the handler is attached; "8" would need no filtering anyway.
  length->SetText("8");
  length->OnTextChanged(this, &winSecurePassword::txtLength_TextChanged);

  addCheckBox("ckbIncludeUppercase", {94, 62, 143, 20}, "Include Uppercase");
  addCheckBox("ckbIncludeLowercase", {249, 62, 143, 20}, "Include Lowercase");
  addCheckBox("ckbIncludeNumbers", {94, 94, 143, 20}, "Include Numbers");
  addCheckBox("ckbIncludeSpecial", {249, 94, 177, 20}, "Include Special Characters");

  auto* generate = AddControl<Framework::PushButton>("btnGenerate", {183, 139, 80, 30});
  Framework::SetTabStop(generate, false);
  generate->setFont(Framework::SystemFont(0, true));
  generate->setText("Generate");
  generate->OnPressed(this, &winSecurePassword::btnGenerate_Pressed);

  ControlLook::SetUpLabel(AddControl<Framework::Label>("lblPassword", {27, 169, 68, 30}),
                          {.font = Framework::SystemFont(12, true)}, "Password:");

  ControlLook::SetUpTextArea(
      AddControl<Framework::TextArea>("txaPassword", {27, 196, 399, 254}),
      {.font = Framework::SystemFont(14, true), .hideSelectionWithoutFocus = true});
}

void winSecurePassword::txtLength_TextChanged() {
  Framework::TextField* field = txtLength();
  const QString text = field->text();
  const int caret = field->cursorPosition();
  QString filtered;
  int removedBeforeCaret = 0;
  // For "1a2b3" with the caret at 3, just after "1a2", the a lies before the caret and the b after
  // it. The text becomes "123" and the caret moves to 2, still right after the 2.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsNumeric(text[i])) {
      filtered += text[i];
    } else if (i < caret) {
      ++removedBeforeCaret;
    }
  }
  // An unchanged text ends here, and this is where the second run, raised by setText below, stops.
  if (filtered == text) return;
  // Raises the event again; that run finds nothing left to remove.
  field->setText(filtered);
  // removedBeforeCaret never exceeds caret, so the new position is at least 0.
  field->setCursorPosition(caret - removedBeforeCaret);
}

void winSecurePassword::btnGenerate_Pressed() {
  const Framework::BusyCursor busy;
  const std::string typed = txtLength()->Text();
  const std::optional<std::int64_t> length = DecimalToInt64(typed);
  // Only overflow is refused here; any length that fits, however large, goes on to the library to
  // judge.
  if (!length) {
    // Refused as the library refuses any length too long, with the number as typed.
    throw InvalidArgumentException(StringEncryption::PasswordTooLongMessage(LeadingNumber(typed)));
  }
  // The classes are read at the press, after the length has passed its check.
  const bool includeUppercase = ckbIncludeUppercase()->Value();
  const bool includeLowercase = ckbIncludeLowercase()->Value();
  const bool includeNumbers = ckbIncludeNumbers()->Value();
  const bool includeSpecial = ckbIncludeSpecial()->Value();
  // An error leaves the last password standing.
  txaPassword()->SetText(StringEncryption::GenerateSecurePassword(
      *length, includeUppercase, includeLowercase, includeNumbers, includeSpecial));
}

// Each control is looked up by the name it was given in CreateControls0.
Framework::Label* winSecurePassword::lblLength() const {
  return Control<Framework::Label>("lblLength");
}
Framework::TextField* winSecurePassword::txtLength() const {
  return Control<Framework::TextField>("txtLength");
}
Framework::CheckBox* winSecurePassword::ckbIncludeUppercase() const {
  return Control<Framework::CheckBox>("ckbIncludeUppercase");
}
Framework::CheckBox* winSecurePassword::ckbIncludeLowercase() const {
  return Control<Framework::CheckBox>("ckbIncludeLowercase");
}
Framework::CheckBox* winSecurePassword::ckbIncludeNumbers() const {
  return Control<Framework::CheckBox>("ckbIncludeNumbers");
}
Framework::CheckBox* winSecurePassword::ckbIncludeSpecial() const {
  return Control<Framework::CheckBox>("ckbIncludeSpecial");
}
Framework::PushButton* winSecurePassword::btnGenerate() const {
  return Control<Framework::PushButton>("btnGenerate");
}
Framework::Label* winSecurePassword::lblPassword() const {
  return Control<Framework::Label>("lblPassword");
}
Framework::TextArea* winSecurePassword::txaPassword() const {
  return Control<Framework::TextArea>("txaPassword");
}

class winSecurePassword* winSecurePassword() {
  return Framework::ImplicitInstance<class winSecurePassword>();
}
