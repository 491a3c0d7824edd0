/*
 * Checks the framework's user-facing services through test doubles: message boxes land in a
 * recorder, errors raised inside RunHandler reach the error report, and URLs go to a replaceable
 * address opener. Tests that replace a global hook keep the value its setter returns and put it
 * back afterwards, so later tests see the earlier hook. The ResourceFolder fixture points the
 * framework at a fresh temporary folder before each test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Handlers.h"
#include "platform/framework/Services.h"
#include "support/GuiTesting.h"

namespace {

using GuiTesting::MessageBoxRecorder;

TEST(Services, MessageBoxesGoToThePresenter) {
  MessageBoxRecorder boxes;
  Framework::ShowMessageBox("Error: There is no private key.");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Error: There is no private key.");
  EXPECT_EQ(boxes.shown[0].icon, Framework::MessageIcon::None);
}

TEST(Services, TheBuiltInErrorReportShowsTheMessageText) {
  MessageBoxRecorder boxes;
  // Passing nullptr selects the built-in report, which the test expects to show the exception's
  // message as an error box.
  const auto previous = Framework::SetUnhandledErrorReport(nullptr);
  Framework::RunHandler("raising",
                        [] { throw InvalidArgumentException("cipher text too short."); });
  Framework::SetUnhandledErrorReport(previous);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "cipher text too short.");
  EXPECT_EQ(boxes.shown[0].icon, Framework::MessageIcon::Error);
}

TEST(Services, TheBusyCursorShowsWhileTheWorkRunsAndGoesOnEveryWayOut) {
  GuiTesting::ErrorRecorder errors;
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The exception leaves the lambda, so the cursor can only come back through BusyCursor's
  // destructor during unwinding; RunHandler records exactly one error.
  Framework::RunHandler("raising", [] {
    const Framework::BusyCursor busy;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    throw InvalidArgumentException("cipher text too short.");
  });
  EXPECT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Services, AnAddressGoesToTheOpenerAndAFailureIsAnError) {
  std::vector<std::string> opened;
  // The opener refuses one address by returning false, which ShowURL must turn into a
  // RuntimeException naming that address.
  auto previous = Framework::SetAddressOpener([&](const std::string& address) {
    opened.push_back(address);
    return address != "https://refused.example.com/";
  });
  Framework::ShowURL("https://www.example.com/donate");
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.example.com/donate"});
  try {
    Framework::ShowURL("https://refused.example.com/");
    FAIL() << "no error";
  } catch (const RuntimeException& e) {
    EXPECT_NE(e.Message().find("https://refused.example.com/"), std::string::npos);
  }
  Framework::SetAddressOpener(previous);
}

TEST(Services, TheSystemHandlerIsNotAskedForMalformedAddresses) {
  // An empty address, one with a space and one with no scheme must all throw without reaching an
  // opener.
  for (const char* address : {"", "https://exa mple.com/", "no scheme at all"}) {
    EXPECT_THROW(Framework::ShowURL(address), RuntimeException) << address;
  }
}

class ResourceFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    Framework::SetResourceFolder(folder_.path());
  }
  void TearDown() override { Framework::SetResourceFolder({}); }

  QString PathOf(const char* name) const { return folder_.filePath(name); }

  QTemporaryDir folder_;
};

TEST_F(ResourceFolder, PicturesAreLoadedByFileName) {
  QImage picture(40, 22, QImage::Format_ARGB32);
  picture.fill(Qt::yellow);
  ASSERT_TRUE(picture.save(PathOf("Picture.png")));
  // The first name is absent, so the test expects LoadPicture to fall through to the next name
  // that loads.
  const QImage loaded = Framework::LoadPicture({"Missing.png", "Picture.png"});
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.size(), QSize(40, 22));
  EXPECT_EQ(Framework::ResourceFolder(), folder_.path());
}

TEST_F(ResourceFolder, AMissingOrUnreadablePictureIsNone) {
  EXPECT_TRUE(Framework::LoadPicture({"Missing.png"}).isNull());
  // A file that exists but holds no image data still yields a null image.
  QFile broken(PathOf("Broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  EXPECT_TRUE(Framework::LoadPicture({"Broken.png"}).isNull());
}

}  // namespace
