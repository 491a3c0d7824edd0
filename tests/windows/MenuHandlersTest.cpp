/*
 * Checks that choosing the main window's menu items runs each item's handler and shows its window.
 * It also checks that the About box and the key window are reused while they exist, and that the
 * key and password windows are built again after they close. Each test starts from a fresh main
 * window. The fixture records the errors reported during the test and the names of the handlers
 * that ran. Openings reads that handler trace to count how often a window class's Event_Opening
 * ran.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "support/GuiTesting.h"
#include "support/ProgramTesting.h"
#include "support/WindowTesting.h"
#include "windows/winAbout.h"
#include "windows/winEncryption.h"
#include "windows/winLicense.h"
#include "windows/winRsaKeys.h"
#include "windows/winSecurePassword.h"

namespace {

using WindowTesting::CountOf;
using WindowTesting::TimesRun;

class MenuHandlers : public testing::Test {
 protected:
  void SetUp() override { main = ProgramTesting::FreshMainWindow(); }

  // Chooses the item as the menu does.
  void Choose(Framework::MenuItem* item) {
    // A null item fails the test and returns from Choose before trigger is called.
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  // Counts trace entries named like "winAbout.Event_Opening", which is how many times that window
  // was opened.
  long Openings(const char* windowClass) const {
    return TimesRun(trace.names, std::string(windowClass) + ".Event_Opening");
  }

  GuiTesting::ErrorRecorder errors;
  GuiTesting::HandlerTrace trace;
  class winEncryption* main = nullptr;
};

TEST_F(MenuHandlers, EachItemShowsItsWindowAndIsEnabled) {
  // Each row pairs the getter of an item with the getter of the menu holding it, and a lambda that
  // fetches the window the item should show.
  struct Row {
    Framework::MenuItem* (winEncryption::*item)() const;
    Framework::MenuItem* (winEncryption::*menu)() const;
    std::function<QWidget*()> window;
  };
  const Row rows[] = {
      {&winEncryption::HelpAbout, &winEncryption::HelpMenu, [] { return winAbout(); }},
      {&winEncryption::HelpLicenseAgreement, &winEncryption::HelpMenu, [] { return winLicense(); }},
      {&winEncryption::ShowKeysRSA2048, &winEncryption::ShowKeysMenu, [] { return winRsaKeys(); }},
      {&winEncryption::GenerateSecurePassword, &winEncryption::PasswordsMenu,
       [] { return winSecurePassword(); }},
  };
  for (const Row& row : rows) {
    Framework::MenuItem* item = (main->*row.item)();
    (main->*row.menu)()->RefreshChildren();
    EXPECT_TRUE(item->isEnabled()) << item->Name();
    Choose(item);
    EXPECT_TRUE(row.window()->isVisible()) << item->Name();
  }
  // All four beside the main window, each once.
  EXPECT_EQ(CountOf<class winAbout>(), 1);
  EXPECT_EQ(CountOf<class winLicense>(), 1);
  EXPECT_EQ(CountOf<class winRsaKeys>(), 1);
  EXPECT_EQ(CountOf<class winSecurePassword>(), 1);
  EXPECT_TRUE(main->isVisible());
  // Each menu handler ran exactly once, matching the single choice per row.
  for (const char* handler : {"HelpAbout_Action", "HelpLicenseAgreement_Action",
                              "ShowKeysRSA2048_Action", "GenerateSecurePassword_Action"}) {
    EXPECT_EQ(TimesRun(trace.names, handler), 1) << handler;
  }
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(MenuHandlers, AboutTwiceAndAfterOkIsTheSameBoxWithOneOpening) {
  Choose(main->HelpAbout());
  class winAbout* first = winAbout();
  Choose(main->HelpAbout());
  EXPECT_EQ(winAbout(), first);
  // OK only hides the box: the next choice shows the same object, and Openings stays at 1.
  first->Button1()->click();
  EXPECT_FALSE(first->isVisible());
  Choose(main->HelpAbout());
  EXPECT_EQ(winAbout(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(CountOf<class winAbout>(), 1);
  EXPECT_EQ(Openings("winAbout"), 1);
}

TEST_F(MenuHandlers, KeyWindowChosenAgainKeepsTheUsersEdits) {
  Choose(main->ShowKeysRSA2048());
  class winRsaKeys* keys = winRsaKeys();
  keys->txaPublic()->setFocus();
  // Selecting all before typing makes "typed" replace the key text, so the area must hold exactly
  // "typed" afterwards.
  keys->txaPublic()->selectAll();
  QTest::keyClicks(keys->txaPublic(), "typed");
  Choose(main->ShowKeysRSA2048());
  EXPECT_EQ(winRsaKeys(), keys);
  EXPECT_EQ(keys->txaPublic()->Text(), "typed");
  EXPECT_EQ(Openings("winRsaKeys"), 1);
}

TEST_F(MenuHandlers, KeyAndPasswordWindowsAreBuiltAnewAfterClosing) {
  Choose(main->ShowKeysRSA2048());
  Choose(main->GenerateSecurePassword());
  winSecurePassword()->txtLength()->SetText("12");
  winSecurePassword()->ckbIncludeSpecial()->SetValue(false);

  winRsaKeys()->close();
  winSecurePassword()->close();
  // Closing defers the deletion, and running the deferred deletes is what lets both counts reach
  // 0.
  GuiTesting::ProcessDeferredDeletes();
  EXPECT_EQ(CountOf<class winRsaKeys>(), 0);
  EXPECT_EQ(CountOf<class winSecurePassword>(), 0);

  Choose(main->ShowKeysRSA2048());
  Choose(main->GenerateSecurePassword());
  EXPECT_EQ(Openings("winRsaKeys"), 2);
  // "8" and the checked box differ from the "12" and false set before closing, so a new window was
  // built.
  EXPECT_EQ(winSecurePassword()->txtLength()->Text(), "8");
  EXPECT_TRUE(winSecurePassword()->ckbIncludeSpecial()->Value());
  EXPECT_TRUE(winRsaKeys()->isVisible());
  EXPECT_TRUE(winSecurePassword()->isVisible());
}

}  // namespace
