/*
 * Tests for the About box that winAbout() returns: its hidden, fixed-size build, its seven
 * controls, the text its single Opening run fills in, the donation picture stretched into a 190 by
 * 105 viewer, and clicks that hand addresses to the address opener. The AboutBox fixture gives
 * each test a fresh main window, a private resource folder and a recording opener, and restores
 * both afterwards. winAbout() hands back the same box until a test destroys it with CloseBox,
 * after which the next call builds a new box whose Opening runs again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramName.h"
#include "app/Settings.h"
#include "platform/framework/Services.h"
#include "platform/framework/Text.h"
#include "support/ControlChecks.h"
#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "support/WindowTesting.h"
#include "windows/DonatePayPal.h"
#include "windows/winAbout.h"
#include "windows/winLicense.h"

namespace {

using GuiTesting::ErrorRecorder;
using GuiTesting::HandlerTrace;
using GuiTesting::MessageBoxRecorder;
using GuiTesting::ProcessDeferredDeletes;
using WindowTesting::TimesRun;

// Each test starts with no About box, no licence window, a resource folder of its
// own and no donation picture found yet; addresses are recorded, never opened.
class AboutBox : public testing::Test {
 protected:
  // The resource folder is set and the cached picture forgotten before any winAbout() call,
  // because the box looks for the picture while it is being built.
  void SetUp() override {
    ProgramTesting::FreshMainWindow();
    ASSERT_TRUE(resources.isValid());
    Framework::SetResourceFolder(resources.path());
    ForgetDonatePayPal();
    // The lambda records each address in order and returns openerAnswer, so a test can set that to
    // false to make every open fail. previousOpener_ keeps the replaced opener for TearDown.
    previousOpener_ = Framework::SetAddressOpener([this](const std::string& address) {
      opened.push_back(address);
      return openerAnswer;
    });
  }
  // Undoes SetUp in reverse order and forgets the cache, so a picture found here cannot carry over
  // into the next test.
  void TearDown() override {
    Framework::SetAddressOpener(previousOpener_);
    Framework::SetResourceFolder({});
    ForgetDonatePayPal();
    ProgramTesting::FreshMainWindow();
  }

  // A picture of four coloured quarters: red, green over blue, yellow.
  void WriteDonationPicture(QSize size) {
    // Example for {57, 300}: halfWidth is 28 and halfHeight is 150, so (27, 0) is red, (28, 0) is
    // green, (0, 150) is blue and (56, 299) is yellow; an odd width gives the right half one
    // column more.
    QImage picture(size, QImage::Format_ARGB32);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const bool right = x >= halfWidth;
        const bool bottom = y >= halfHeight;
        picture.setPixelColor(
            x, y, bottom ? (right ? Qt::yellow : Qt::blue) : (right ? Qt::green : Qt::red));
      }
    }
    // An ASSERT inside a void helper ends only the helper; the calling test carries on.
    ASSERT_TRUE(picture.save(resources.filePath("DonatePayPal.png")));
  }

  // A box built now and closed (which the program never does) leaves the next use
  // to build a new one.
  static void CloseBox(class winAbout* box) {
    box->close();
    // Runs the deletion that closing queued, so the box is gone before the next winAbout() call.
    ProcessDeferredDeletes();
  }

  static Framework::Label* Link(const class winAbout* box) {
    // Found by object name, because the tests reach the link through Control rather than through
    // an accessor.
    return box->Control<Framework::Label>("lblLink");
  }

  static std::string TextOf(const QLabel* label) { return label->text().toStdString(); }

  // The temporary folder and its files are removed when the fixture is destroyed.
  QTemporaryDir resources;
  std::vector<std::string> opened;
  bool openerAnswer = true;
  ErrorRecorder errors;
  MessageBoxRecorder boxes;

 private:
  Framework::AddressOpener previousOpener_;
};

// The picture shows its four quarters over the viewer's four quarters.
void ExpectQuartersFill(const QImage& shown) {
  // Each probe at a quarter point falls in the middle of one quadrant, and the two corner probes
  // show there is no border or offset. For 190 by 105 the probes are (47, 26), (142, 26), (47, 78)
  // and (142, 78).
  const int w = shown.width();
  const int h = shown.height();
  EXPECT_EQ(shown.pixelColor(w / 4, h / 4), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(3 * w / 4, h / 4), QColor(Qt::green));
  EXPECT_EQ(shown.pixelColor(w / 4, 3 * h / 4), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(3 * w / 4, 3 * h / 4), QColor(Qt::yellow));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(w - 1, h - 1), QColor(Qt::yellow));
}

TEST_F(AboutBox, IsBuiltHiddenAsAFixed234By398BoxWithoutBoxesCentredWhenShown) {
  class winAbout* box = winAbout();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->windowTitle(), "About");
  // The content area has its fixed size before the box is shown. After showing, the outer size
  // matches it because the box has no menu bar, and equal minimum and maximum sizes mean it cannot
  // be resized.
  EXPECT_EQ(box->ContentArea()->size(), QSize(234, 398));
  EXPECT_EQ(box->WindowMenuBar(), nullptr);
  WindowTesting::ExpectNoBoxes(box);
  EXPECT_EQ(box->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));

  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  EXPECT_TRUE(WindowTesting::IsCentredOnTheMainScreen(box));
  EXPECT_EQ(box->size(), QSize(234, 398));
  EXPECT_EQ(box->minimumSize(), box->maximumSize());
}

TEST_F(AboutBox, SevenControlsByNameAtTheirPlacesInTabOrder) {
  class winAbout* box = winAbout();
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  // clang-format off
  const ControlChecks::ControlRow rows[] = {
      {"lblProgramName", box->lblProgramName(), {10, 7, 212, 35}, 20, false, Qt::NoFocus},
      {"lblVersionNumber", box->lblVersionNumber(), {10, 54, 212, 27}, 16, false, Qt::NoFocus},
      {"lblCopywrite", box->lblCopywrite(), {10, 93, 212, 59}, 12, false, Qt::NoFocus,
       std::nullopt, {.wordWrap = true}},
      // Only one button of a window can be the default one: "OK".
      {"Button1", box->Button1(), {81, 356, 80, 22}, 12, true, Qt::StrongFocus, "OK",
       {.isDefault = true}},
      {"lblLink", Link(box), {20, 198, 200, 20}, 0, false, Qt::NoFocus,
       QString::fromStdString(Settings::MakerWebDomain()),
       {.underline = true, .labelColour = QColor(0, 0, 255)}},
      {"imgDonate", box->imgDonate(), {24, 239, 190, 105}, 0, false, Qt::StrongFocus},
      {"btnLicense", box->btnLicense(), {52, 164, 130, 22}, 12, true, Qt::StrongFocus,
       "License Agreement"},
  };
  // clang-format on
  ControlChecks::ExpectControls(box->ContentArea(), rows);
}

TEST_F(AboutBox, OpeningFillsNameVersionAndAuthorshipOnceAndOkOnlyHides) {
  HandlerTrace trace;
  class winAbout* box = winAbout();
  // Opening runs once, at build time and not at show time, as the count after the second show
  // confirms.
  EXPECT_EQ(TimesRun(trace.names, "winAbout.Event_Opening"), 1);

  EXPECT_EQ(TextOf(box->lblProgramName()), ProgramNameOf(App()->ExecutableDisplayName()));
  EXPECT_EQ(TextOf(box->lblVersionNumber()), "1.6.0");
  const std::string eol(Framework::kEndOfLine);
  const std::string author = Settings::AuthorName();
  const std::string copywrite = TextOf(box->lblCopywrite());
  EXPECT_EQ(copywrite, "Written by: " + author + eol + "Copywrite: " + Settings::ReleaseDate() +
                           eol + "Copywrite by: " + author);
  // Counts separators rather than lines: the three authorship lines need exactly two separators
  // and none at the end.
  std::size_t lineEndings = 0;
  for (std::size_t at = copywrite.find(eol); at != std::string::npos;
       at = copywrite.find(eol, at + eol.size())) {
    ++lineEndings;
  }
  EXPECT_EQ(lineEndings, 2u);
  EXPECT_FALSE(copywrite.ends_with(eol));
#if !defined(_WIN32)
  // Off Windows the separator carries no carriage return.
  EXPECT_EQ(copywrite.find('\r'), std::string::npos);
#endif

  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  // The QPointer stays non-null after deferred deletes, which shows that OK only hides the box and
  // does not delete it.
  QPointer<class winAbout> shown = box;
  QTest::mouseClick(box->Button1(), Qt::LeftButton);
  ProcessDeferredDeletes();
  ASSERT_FALSE(shown.isNull());
  EXPECT_FALSE(box->isVisible());

  // The hidden box is reused: same pointer, unchanged text, no second Opening, and only one box
  // exists.
  EXPECT_EQ(winAbout(), box);
  box->show();
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(TextOf(box->lblVersionNumber()), "1.6.0");
  EXPECT_EQ(TextOf(box->lblCopywrite()), copywrite);
  EXPECT_EQ(TimesRun(trace.names, "winAbout.Event_Opening"), 1);
  EXPECT_EQ(WindowTesting::CountOf<class winAbout>(), 1);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(AboutBox, StretchesAPictureOfAnyShapeToTheViewerWhileTheCacheKeepsTheFile) {
  // A tall 57 by 300 file is stretched to 190 by 105 without keeping its shape, while
  // DonatePayPal() still reports the file's own size, so the cache holds the picture unscaled.
  WriteDonationPicture({57, 300});
  class winAbout* box = winAbout();
  const QImage shown = box->imgDonate()->Picture();
  ASSERT_EQ(shown.size(), QSize(190, 105));
  ExpectQuartersFill(shown);
  EXPECT_EQ(DonatePayPal().size(), QSize(57, 300));

  // Found once per run: another file now changes nothing, and a box built later
  // scales the cached picture again.
  WriteDonationPicture({500, 20});
  CloseBox(box);
  box = winAbout();
  EXPECT_EQ(DonatePayPal().size(), QSize(57, 300));
  ASSERT_EQ(box->imgDonate()->Picture().size(), QSize(190, 105));
  ExpectQuartersFill(box->imgDonate()->Picture());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(AboutBox, WithoutThePictureOpensWithAnEmptyViewerAndLooksAgainLater) {
  HandlerTrace trace;
  class winAbout* box = winAbout();
  // A missing picture leaves a null image in the viewer and reports nothing, yet the viewer still
  // opens the donation page when clicked.
  EXPECT_TRUE(box->imgDonate()->Picture().isNull());
  EXPECT_EQ(TimesRun(trace.names, "winAbout.Event_Opening"), 1);
  EXPECT_EQ(TextOf(box->lblVersionNumber()), "1.6.0");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(errors.errors.empty());

  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  QTest::mouseClick(box->imgDonate(), Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<std::string>{Settings::DonationPageAddress()});

  // Once the file appears, the next box finds it. A failed lookup is therefore not cached, unlike
  // a successful one.
  WriteDonationPicture({380, 210});
  CloseBox(box);
  box = winAbout();
  EXPECT_EQ(box->imgDonate()->Picture().size(), QSize(190, 105));
  EXPECT_EQ(DonatePayPal().size(), QSize(380, 210));
}

TEST_F(AboutBox, AnUnreadablePictureCountsAsMissing) {
  // Bytes that cannot be decoded as an image are treated like a missing file: no message box and
  // no error report.
  QFile file(resources.filePath("DonatePayPal.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  class winAbout* box = winAbout();
  EXPECT_TRUE(box->imgDonate()->Picture().isNull());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(AboutBox, TheShippedPictureLiesInTheResourceFolder) {
  // With the override cleared, the default resource folder is searched, and that folder must hold
  // the picture.
  Framework::SetResourceFolder({});
  EXPECT_FALSE(DonatePayPal().isNull());
  EXPECT_EQ(winAbout()->imgDonate()->Picture().size(), QSize(190, 105));
}

TEST_F(AboutBox, EveryClickOnTheLinkOrThePictureOpensItsAddressWherever) {
  WriteDonationPicture({380, 210});
  class winAbout* box = winAbout();
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  Framework::Label* link = Link(box);
  const std::string site = Settings::MakerWebSiteAddress();
  const std::string donation = Settings::DonationPageAddress();
  ASSERT_NE(site, donation);

  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    // The link is 200 by 20, so these clicks hit its top-left pixel, its middle and its
    // bottom-right pixel; the picture's points below do the same for 190 by 105. Two rounds show
    // that each click opens its address again.
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 10), QPoint(199, 19)}) {
      QTest::mouseClick(link, Qt::LeftButton, {}, at);
      expected.push_back(site);
    }
    for (const QPoint at : {QPoint(0, 0), QPoint(95, 52), QPoint(189, 104)}) {
      QTest::mouseClick(box->imgDonate(), Qt::LeftButton, {}, at);
      expected.push_back(donation);
    }
  }
  EXPECT_EQ(opened, expected);

  // Both answer that they did not handle the press.
  EXPECT_FALSE(box->lblLink_MouseDown(5, 5));
  EXPECT_FALSE(box->imgDonate_MouseDown(5, 5));
  EXPECT_EQ(opened.size(), expected.size() + 2);
  EXPECT_TRUE(errors.errors.empty());
}

// The message quotes a short piece of the address, with what cannot be seen written
// out: a long one would freeze the box that shows it.
TEST_F(AboutBox, AnAddressThatCannotBeOpenedGoesToTheErrorReportQuotedShort) {
  // With the opener answering false, each case installs a settings file whose site address is used
  // for the link. The quoted form is the first 60 bytes plus a fixed suffix, or the address with
  // each control character written as <U+XXXX>.
  openerAnswer = false;
  const std::string longAddress = "https://www.example.com/" + std::string(170'000, 'a');
  const struct {
    const char* name;
    std::string address;
    std::string quoted;
  } cases[] = {
      {"the built-in address", Settings::MakerWebSiteAddress(), Settings::MakerWebSiteAddress()},
      {"an address of 170 KB", longAddress, longAddress.substr(0, 60) + "\xE2\x80\xA6"},
      {"control characters", "https://www.example.com/\x1B[2J\x07",
       "https://www.example.com/<U+001B>[2J<U+0007>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings file lasts for one pass of the loop only, and errors is cleared so each pass
    // expects exactly one report.
    const ProgramTesting::SettingsFile settings("[About]\nMakerWebSiteAddress=" + c.address + "\n");
    errors.errors.clear();
    class winAbout* box = winAbout();
    QTest::mouseClick(Link(box), Qt::LeftButton);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0].message, "The address could not be opened: " + c.quoted);
    EXPECT_EQ(opened.back(), c.address);
    // A failed open leaves the box in place. CloseBox then lets the next case build a box that
    // reads the next settings.
    EXPECT_EQ(winAbout(), box);
    CloseBox(box);
  }
}

TEST_F(AboutBox, LicenseAgreementShowsOneLicenceWindowAndOkLeavesItOpen) {
  class winAbout* box = winAbout();
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  HandlerTrace trace;
  // The second click reuses the licence window: one instance and one Opening.
  QTest::mouseClick(box->btnLicense(), Qt::LeftButton);
  class winLicense* license = winLicense();
  QTest::mouseClick(box->btnLicense(), Qt::LeftButton);
  ProcessDeferredDeletes();
  EXPECT_EQ(winLicense(), license);
  EXPECT_EQ(WindowTesting::CountOf<class winLicense>(), 1);
  EXPECT_EQ(TimesRun(trace.names, "winLicense.Event_Opening"), 1);
  EXPECT_TRUE(license->isVisible());
  EXPECT_TRUE(box->isVisible());

  // Hiding the About box leaves the licence window open and still current.
  QTest::mouseClick(box->Button1(), Qt::LeftButton);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(license->isVisible());
  EXPECT_EQ(winLicense(), license);
}

TEST_F(AboutBox, LicenseAgreementShowsAHiddenLicenceWindowAgain) {
  // A licence window that was only hidden is shown again rather than built anew.
  class winLicense* license = winLicense();
  license->hide();
  class winAbout* box = winAbout();
  QTest::mouseClick(box->btnLicense(), Qt::LeftButton);
  EXPECT_EQ(winLicense(), license);
  EXPECT_TRUE(license->isVisible());
}

}  // namespace
