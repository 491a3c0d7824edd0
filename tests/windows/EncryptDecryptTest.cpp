#include <gtest/gtest.h>

#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QTextDocument>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Services.h"
#include "string_encryption/StringEncryption.h"
#include "support/GuiTesting.h"
#include "support/MethodExpectations.h"
#include "support/ProgramTesting.h"
#include "support/TestData.h"
#include "windows/EncryptionMethods.h"
#include "windows/winEncryption.h"
#include "windows/winRsaKeys.h"

namespace {

namespace SE = StringEncryption;
using MethodExpectations::RowIndex;
using MethodExpectations::TableMethod;
using MethodExpectations::TableMethods;
using MethodExpectations::TestKeyPair;

constexpr const char* kNoPrivateKeyMessage =
    "Error: There is no private key. There must be a private key at least to decode.";
constexpr const char* kNoPublicKeyMessage =
    "Error: There is no public key. There must be a public key to encode.";

std::string MultiKilobyteText() {
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) {
    text += "line " + std::to_string(i) + ": caf\xC3\xA9 \xE2\x82\xAC\r\n";
  }
  return text;
}

struct Sample {
  const char* name;
  std::string text;
  bool utf8 = true;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"ASCII", "The quick brown fox jumps over the lazy dog."},
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x99\x82"},
      {"NUL", std::string("a\0b\0", 4)},
      {"CR and CRLF", "one\rtwo\r\nthree\n"},
      {"U+00A0",
       "no\xC2\xA0"
       "break"},
      {"U+2028", "line\xE2\x80\xA8separator"},
      {"empty", ""},
      {"multi-KB", MultiKilobyteText()},
      // What a decryption may hand the left area: bytes that are no UTF-8.
      {"bytes", std::string("\xFF\xFE\x00\x80\xC3", 5), false},
  };
  return samples;
}

// What the output areas hold before each press: a press that ends without a
// result gives it back.
constexpr const char* kLeftBefore = "text the user had on the left";
constexpr const char* kRightBefore = "text the user had on the right";

class EncryptDecrypt : public testing::Test {
 protected:
  void SetUp() override { window = ProgramTesting::FreshMainWindow(); }

  void UseTestKeyPair() {
    window->pubKeyApp = TestKeyPair().at(SE::kPublicKeyEntry);
    window->privKeyApp = TestKeyPair().at(SE::kPrivateKeyEntry);
  }
  void Select(int index) { window->popEncryption()->SetSelectedRowIndex(index); }
  void Select(std::string_view row) { Select(RowIndex(row)); }
  // Presses "Encrypt" on the text, over a right area that holds something else.
  std::string Encrypt(const std::string& text) {
    window->txaDecrypted()->SetText(text);
    window->txaEncrypted()->SetText(kRightBefore);
    window->btnEncrypt()->click();
    return window->txaEncrypted()->Text();
  }
  std::string Decrypt(const std::string& cipherText) {
    window->txaEncrypted()->SetText(cipherText);
    window->txaDecrypted()->SetText(kLeftBefore);
    window->btnDecrypt()->click();
    return window->txaDecrypted()->Text();
  }
  std::string Left() const { return window->txaDecrypted()->Text(); }
  std::string Right() const { return window->txaEncrypted()->Text(); }

  GuiTesting::ErrorRecorder errors;
  GuiTesting::MessageBoxRecorder messageBoxes;
  class winEncryption* window = nullptr;
};

std::string LowEightBitsOfEachCharacter(const std::string& utf8) {
  QString back;
  for (const char32_t codePoint : QString::fromStdString(utf8).toUcs4())
    back += QChar(static_cast<char16_t>(codePoint & 0xFF));
  return back.toStdString();
}

TEST_F(EncryptDecrypt, EveryReversibleMethodGivesBackExactlyTheTextThatWasEncrypted) {
  UseTestKeyPair();
  for (const auto& [index, method] : TableMethods()) {
    if (method.OneWay()) continue;
    Select(index);
    ASSERT_EQ(window->popEncryption()->RowText(index), method.row);
    for (const Sample& sample : Samples()) {
      if (!sample.utf8 && method.lowEightBits) continue;
      SCOPED_TRACE(std::string(method.row) + ", " + sample.name);
      const std::string back =
          method.lowEightBits ? LowEightBitsOfEachCharacter(sample.text) : sample.text;

      const std::string cipherText = Encrypt(sample.text);
      EXPECT_EQ(Left(), sample.text) << "Encrypt changed its input";
      if (method.deterministic) {
        EXPECT_EQ(cipherText, method.there(sample.text));
      }
      // The window used this method and these keys: the library reads its result.
      EXPECT_EQ(method.back(cipherText), back);

      EXPECT_EQ(Decrypt(cipherText), back);
      EXPECT_EQ(Right(), cipherText) << "Decrypt changed its input";

      // And "Decrypt" reads what the library wrote.
      EXPECT_EQ(Decrypt(method.there(sample.text)), back);
    }
  }
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(EncryptDecrypt, Rc4OutputOfBytesThatAreNoUtf8ComesBackAsTheCharactersTheyWereReadAs) {
  Select("RC4 (ARC4)");
  // 0xFF and 0xFE alone are no UTF-8: each is read as the character of that number.
  const std::string bytes = std::string("a\xFF\xFE", 3);
  EXPECT_EQ(Decrypt(Encrypt(bytes)), "a\xC3\xBF\xC3\xBE");
}

TEST_F(EncryptDecrypt, Rc4ResultHoldingACarriageReturnSurvivesCopyAndPasteBack) {
  Select("RC4 (ARC4)");
  // RC4 is its own inverse: this text encrypts to one with CR and CR LF in it.
  const std::string cipherText = "one\rtwo\r\nthree";
  const std::string text = SE::RC4(cipherText, Settings::SymmetricKey32().View());
  ASSERT_EQ(Encrypt(text), cipherText);
  Framework::TextArea* right = window->txaEncrypted();
  right->selectAll();
  right->copy();

  // Pasted into the emptied area, and pasted over everything in it.
  for (const char* before : {"", "something else"}) {
    SCOPED_TRACE(before);
    right->SetText(before);
    right->selectAll();
    right->paste();
    EXPECT_EQ(Right(), cipherText);
    window->txaDecrypted()->SetText(kLeftBefore);
    window->btnDecrypt()->click();
    EXPECT_EQ(Left(), text);
  }
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(EncryptDecrypt, EveryPressShowsTheBusyCursorUntilItEndsErrorsIncluded) {
  std::vector<bool> busyAtTheBox;
  const auto previous =
      Framework::SetMessageBoxPresenter([&](const std::string&, Framework::MessageIcon) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyAtTheBox.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
      });
  // The refusal comes in the middle of the press.
  Select("RSA-2048");
  Decrypt("cipher");
  EXPECT_EQ(busyAtTheBox, std::vector<bool>{true});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Framework::SetMessageBoxPresenter(previous);

  Select("AES-256");
  Decrypt("");
  EXPECT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Encrypt("text");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EncryptDecrypt, EachOneWayMethodShowsTheLibrarysResultAndHasNoWayBack) {
  UseTestKeyPair();
  for (const auto& [index, method] : TableMethods()) {
    if (!method.OneWay()) continue;
    Select(index);
    ASSERT_EQ(window->popEncryption()->RowText(index), method.row);
    for (const Sample& sample : Samples()) {
      SCOPED_TRACE(std::string(method.row) + ", " + sample.name);
      // Raw digests are bytes that are seldom UTF-8; the area holds them exactly.
      const std::string digest = Encrypt(sample.text);
      EXPECT_EQ(digest, method.there(sample.text));
      EXPECT_EQ(Left(), sample.text);
      if (method.resultPattern != nullptr) {
        EXPECT_TRUE(std::regex_match(digest, std::regex(method.resultPattern))) << digest;
      }

      // The button is disabled; the handler itself only clears the left area.
      EXPECT_FALSE(window->btnDecrypt()->isEnabled());
      window->txaDecrypted()->SetText(kLeftBefore);
      window->btnDecrypt_Pressed();
      EXPECT_EQ(Left(), "");
      EXPECT_EQ(Right(), digest);
    }
  }
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(EncryptDecrypt, Base64IsTheStandardEncodingOnOneLineHoweverLong) {
  UseTestKeyPair();
  const std::string text = MultiKilobyteText();
  const std::string encoded = Encrypt(text);
  EXPECT_EQ(encoded, QByteArray::fromStdString(text).toBase64().toStdString());
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  // The decoder takes the envelopes' broken lines too.
  EXPECT_EQ(Decrypt(SE::EncodeBase64String(text, 76)), text);
}

TEST_F(EncryptDecrypt, FirstEncryptMakesTheKeyPairWhateverTheMethodAndLaterPressesKeepIt) {
  ASSERT_EQ(window->pubKeyApp, "");
  ASSERT_EQ(window->privKeyApp, "");
  Encrypt("text");
  const std::string publicKey = window->pubKeyApp;
  const std::string privateKey = window->privKeyApp;
  ASSERT_NE(publicKey, "");
  ASSERT_NE(privateKey, "");
  EXPECT_EQ(SE::RSADecryptString(SE::RSAEncryptString("pair", publicKey), privateKey), "pair");

  for (const TableMethod& method : TableMethods()) {
    Select(method.index);
    Encrypt("text");
  }
  EXPECT_EQ(window->pubKeyApp, publicKey);
  EXPECT_EQ(window->privKeyApp, privateKey);

  // "RSA-2048" encrypts under that pair.
  Select("RSA-2048");
  EXPECT_EQ(SE::RSADecryptString(Encrypt("secret"), privateKey), "secret");
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(EncryptDecrypt, KeyWindowAfterTheFirstEncryptShowsThatPairAndMakesNone) {
  Encrypt("text");
  const std::string publicKey = window->pubKeyApp;
  const std::string privateKey = window->privKeyApp;
  class winRsaKeys* keys = winRsaKeys();
  EXPECT_EQ(keys->txaPublic()->Text(), publicKey);
  EXPECT_EQ(keys->txaPrivate()->Text(), privateKey);
  EXPECT_EQ(window->pubKeyApp, publicKey);
  EXPECT_EQ(window->privKeyApp, privateKey);
}

// The user's own private key pasted, the public area emptied: no press replaces the
// pasted key, and "RSA-2048" Encrypt says that there is no public key, as Decrypt
// says that there is no private one.
TEST_F(EncryptDecrypt, APastedPrivateKeyWithoutItsPublicKeyIsKeptAndRsaEncryptSaysSo) {
  const std::string ownPrivateKey = TestKeyPair().at(SE::kPrivateKeyEntry);
  class winRsaKeys* keys = winRsaKeys();
  keys->txaPublic()->SetText("");
  keys->txaPrivate()->SetText(ownPrivateKey);
  keys->close();
  GuiTesting::ProcessDeferredDeletes();
  ASSERT_EQ(window->pubKeyApp, "");
  ASSERT_EQ(window->privKeyApp, ownPrivateKey);

  for (const TableMethod& method : TableMethods()) {
    const std::string_view row = method.expected.row;
    SCOPED_TRACE(row);
    Select(method.index);
    const std::string encrypted = Encrypt("text");
    EXPECT_EQ(window->pubKeyApp, "");
    EXPECT_EQ(window->privKeyApp, ownPrivateKey);
    if (row == "RSA-2048") {
      EXPECT_EQ(encrypted, kRightBefore);
      ASSERT_EQ(messageBoxes.shown.size(), 1u);
      EXPECT_EQ(messageBoxes.shown[0].text, kNoPublicKeyMessage);
      EXPECT_EQ(messageBoxes.shown[0].icon, Framework::MessageIcon::Error);
    }
  }
  EXPECT_EQ(messageBoxes.shown.size(), 1u);
  EXPECT_TRUE(errors.errors.empty());

  // The kept key still decrypts what was sent to it.
  Select("RSA-2048");
  EXPECT_EQ(Decrypt(SE::RSAEncryptString("to me", TestKeyPair().at(SE::kPublicKeyEntry))), "to me");
}

TEST_F(EncryptDecrypt, DecryptWithoutPrivateKeyShowsTheMessageAndNothingElse) {
  Select("RSA-2048");
  // Before any pair exists: "Decrypt" never makes one.
  const std::string cipherText =
      SE::RSAEncryptString("secret", TestKeyPair().at(SE::kPublicKeyEntry));
  EXPECT_EQ(Decrypt(cipherText), kLeftBefore);
  ASSERT_EQ(messageBoxes.shown.size(), 1u);
  EXPECT_EQ(messageBoxes.shown[0].text, kNoPrivateKeyMessage);
  EXPECT_EQ(window->pubKeyApp, "");
  EXPECT_EQ(window->privKeyApp, "");
  EXPECT_EQ(Right(), cipherText);

  // The private key emptied in the key window: "Encrypt" keeps the pair, since the
  // public key is there, and "Decrypt" still refuses.
  UseTestKeyPair();
  class winRsaKeys* keys = winRsaKeys();
  keys->txaPrivate()->SetText("");
  keys->close();
  GuiTesting::ProcessDeferredDeletes();
  const std::string encrypted = Encrypt("secret");
  EXPECT_EQ(window->pubKeyApp, TestKeyPair().at(SE::kPublicKeyEntry));
  EXPECT_EQ(window->privKeyApp, "");
  EXPECT_EQ(Decrypt(encrypted), kLeftBefore);
  ASSERT_EQ(messageBoxes.shown.size(), 2u);
  EXPECT_EQ(messageBoxes.shown[1].text, kNoPrivateKeyMessage);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(EncryptDecrypt, AnIndexBeyondTheTableOnlyClearsTheOutput) {
  // The popup offers no row past the table; one is added so that it can be selected.
  for (const int index : {static_cast<int>(kEncryptionMethods.size()), -1}) {
    SCOPED_TRACE(index);
    window = ProgramTesting::FreshMainWindow();
    window->popEncryption()->AddRow("Beyond");
    Select(index);
    ASSERT_EQ(window->popEncryption()->SelectedRowIndex(), index);
    EXPECT_TRUE(window->btnDecrypt()->isEnabled());

    EXPECT_EQ(Encrypt("text"), "");
    EXPECT_NE(window->pubKeyApp, "") << "Encrypt still makes the key pair";
    EXPECT_EQ(Decrypt("cipher"), "");
    EXPECT_EQ(Left(), "");
    EXPECT_EQ(Right(), "cipher");
  }
  EXPECT_TRUE(errors.errors.empty());
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(EncryptDecrypt, LibraryErrorsReachTheReportAndTheOutputKeepsItsText) {
  UseTestKeyPair();
  const std::string aesText = SE::EncryptAES256("text", Settings::SymmetricKey32().View());

  Select("AES-256");
  EXPECT_EQ(Decrypt(""), kLeftBefore);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0].kind, "InvalidArgumentException");
  EXPECT_EQ(errors.errors[0].message, "cipher text too short.");

  Select("TwoFish");
  EXPECT_EQ(Decrypt(aesText), kLeftBefore);
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_TRUE(errors.errors[1].message == "Encrypted data is too short." ||
              errors.errors[1].message ==
                  "Authentication failed: data may be corrupted or tampered with.")
      << errors.errors[1].message;

  // A public key that is no key fails at its use, with the library's own message.
  window->pubKeyApp = "no key";
  std::string libraryMessage;
  try {
    SE::RSAEncryptString("text", "no key");
  } catch (const RuntimeException& e) {
    libraryMessage = e.Message();
  }
  ASSERT_NE(libraryMessage, "");
  Select("RSA-2048");
  EXPECT_EQ(Encrypt("text"), kRightBefore);
  ASSERT_EQ(errors.errors.size(), 3u);
  EXPECT_EQ(errors.errors[2].message, libraryMessage);
  EXPECT_TRUE(messageBoxes.shown.empty());
}

// A failed press gives the output area back as it was, with what the user typed
// there still to be undone; a press that succeeds starts it afresh.
TEST_F(EncryptDecrypt, AFailedPressLeavesTheOutputAreasUndoHistory) {
  Framework::TextArea* left = window->txaDecrypted();
  left->SetText("typed ");
  left->moveCursor(QTextCursor::End);
  QTest::keyClicks(left, "here");
  ASSERT_EQ(Left(), "typed here");

  Select("AES-256");
  window->txaEncrypted()->SetText("not a cipher text");
  window->btnDecrypt()->click();
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(Left(), "typed here");
  EXPECT_TRUE(left->document()->isUndoAvailable());
  left->undo();
  EXPECT_EQ(Left(), "typed ");

  Select("Base64");
  window->txaEncrypted()->SetText("YWI=");
  window->btnDecrypt()->click();
  EXPECT_EQ(Left(), "ab");
  EXPECT_FALSE(left->document()->isUndoAvailable());
}

// Key texts as a user may paste them into the key window: a modulus too small for
// RSA-OAEP with SHA-256 ends the press with the service's error naming its size,
// the run goes on, and both areas keep their texts.
TEST_F(EncryptDecrypt, RsaKeysTooSmallForOaepReachTheReportAndLoseNothing) {
  Select("RSA-2048");
  const std::string text = "the user's text";
  const struct {
    int bits;
    bool carries;
  } keys[] = {{512, false}, {528, false}, {536, true}, {2048, true}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.bits);
    const std::string bits = std::to_string(k.bits);
    window->pubKeyApp = TestData::ReadFile("rsa_sizes/public_" + bits + ".pem");
    window->privKeyApp = TestData::ReadFile("rsa_sizes/private_" + bits + ".pem");
    errors.errors.clear();
    const std::string encrypted = Encrypt(text);
    EXPECT_EQ(Left(), text);
    if (k.carries) {
      EXPECT_EQ(Decrypt(encrypted), text);
      EXPECT_TRUE(errors.errors.empty());
      continue;
    }
    EXPECT_EQ(encrypted, kRightBefore);
    const std::string tooSmall = " key has " + bits +
                                 " bits, too few for RSA-OAEP with SHA-256: it must have more "
                                 "than 528 bits.";
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0].message, "The public" + tooSmall);

    const std::string blocks = SE::EncodeBase64String(std::string(k.bits / 8, '\x01'), 76);
    EXPECT_EQ(Decrypt(blocks), kLeftBefore);
    EXPECT_EQ(Right(), blocks);
    ASSERT_EQ(errors.errors.size(), 2u);
    EXPECT_EQ(errors.errors[1].message, "The private" + tooSmall);
  }
  EXPECT_TRUE(messageBoxes.shown.empty());
}

TEST_F(EncryptDecrypt, BlowfishDecryptOfGarbageLeavesTheLeftAreaEmptyWithoutReport) {
  UseTestKeyPair();
  Select("Blowfish (CBC)");
  const std::string aesText = SE::EncryptAES256("text", Settings::SymmetricKey32().View());
  for (const std::string& garbage : {std::string(""), std::string("not Base64 at all!"),
                                     std::string("AAAAAAAAAAAAAAAAAAAAAA=="), aesText}) {
    SCOPED_TRACE(garbage);
    EXPECT_EQ(Decrypt(garbage), "");
  }
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(EncryptDecrypt, KeysOfTheWrongLengthEndEveryPressOfTheMethodsThatCheckThem) {
  const std::string key31(31, 'k');
  const ProgramTesting::SettingsFile settings("[Keys]\nSymmetricKey32=" + key31 +
                                              "\nSymmetricKey64=" + std::string(63, 'k') +
                                              "\nSymmetricKey128=" + std::string(127, 'k') + "\n");
  const struct {
    const char* row;
    const char* message;
  } checked[] = {
      {"AES-256", "key must be 32 bytes (256-bit)."},
      {"TwoFish", "Key must be at least 32 bytes (256 bits) for strong security."},
      {"Quantum Resistant 512",
       "key must be at least 64 bytes (512-bit) for improved quantum resistance."},
      {"Hybrid Quantum Resistant 1024",
       "key must be at least 128 bytes (1024-bit) for quantum resistance."},
  };
  for (const auto& method : checked) {
    SCOPED_TRACE(method.row);
    Select(method.row);
    errors.errors.clear();
    EXPECT_EQ(Encrypt("text"), kRightBefore);
    EXPECT_EQ(Decrypt("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
              kLeftBefore);
    ASSERT_EQ(errors.errors.size(), 2u);
    for (const auto& error : errors.errors) {
      EXPECT_EQ(error.kind, "InvalidArgumentException");
      EXPECT_EQ(error.message, method.message);
    }
  }
  // A pair made earlier in a failed press stays.
  EXPECT_NE(window->pubKeyApp, "");
  EXPECT_NE(window->privKeyApp, "");

  // The methods that check no length use the short key as it is.
  errors.errors.clear();
  for (const char* row : {"Blowfish (CBC)", "RC4 (ARC4)"}) {
    SCOPED_TRACE(row);
    Select(row);
    const std::string cipherText = Encrypt("text");
    EXPECT_EQ(Decrypt(cipherText), "text");
  }
  Select("RC4 (ARC4)");
  EXPECT_EQ(Encrypt("text"), SE::RC4("text", key31));
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(EncryptDecrypt, KeysAreReadFromTheSettingsAtEachPress) {
  UseTestKeyPair();
  Select("AES-256");
  const std::string underBuiltInKey = Encrypt("text");
  const std::string configured = "0123456789abcdef0123456789ABCDEF";
  {
    const ProgramTesting::SettingsFile settings("[Keys]\nSymmetricKey32=" + configured + "\n");
    EXPECT_EQ(SE::DecryptAES256(Encrypt("text"), configured), "text");
    EXPECT_EQ(Decrypt(SE::EncryptAES256("configured", configured)), "configured");
  }
  EXPECT_EQ(Decrypt(underBuiltInKey), "text");
  EXPECT_TRUE(errors.errors.empty());
}

}  // namespace
