// The introduction screen of the real program: its text and colours, the keys that leave it,
// and the text cursor, which shows only while a line is typed.
#include <gtest/gtest.h>

#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

// Checks the introduction screen of the running program: its full picture and colours, the keys
// that end it, and the visibility of the text cursor from the menu to a form and back. The
// expected screens are composed in the test and compared with the terminal's cells. The fixture
// sends raw keys and counts on the menu opening with item 1 highlighted, so a single Enter leads
// to the introduction. Checks wait for a text or state first, because the program draws while the
// test runs.
ExpectedScreen IntroductionScreen() {
  ExpectedScreen screen = FramedScreen();
  screen.Put(4, 32, " Introduction ")
      .Put(6, 4, "Welcome to Tolvek.  Tolvek is a very well organized and well-managed Utils")
      .Put(7, 4, "Release Group and contains only experienced, dedicated, and respected")
      .Put(8, 4, "members that have the passion to release quality warez instead of quality")
      .Put(9, 4, "to the scene.  We are always recruiting only a few new dedicated and")
      .Put(10, 4, "experienced members who believe and maintain our group vision: Respects,")
      .Put(11, 4, "friendship, team-work and contribution.")
      .Put(13, 32, " Instructions ")
      .Put(15, 4, "The first step is to fill out the personal information applications.")
      .Put(16, 4, "Once that has been completed, select and fill out the applications for")
      .Put(17, 4, "the postion(s) you wish to apply for.  If you have more than one skill")
      .Put(18, 4, "or resource to offer, fill out the other applications accordingly. After")
      .Put(19, 4, "you have filled out the necessary forms, rename tolvek.app to match")
      .Put(20, 4, "your handle (ex: ren Tolvek.app Marlquin.app) Thank you for applying!")
      .Put(22, 3, "Press any key to continue: ");
  return screen;
}

// Flags count from 0 and menu items from 1, so flags[0] is the Completed entry of item 1.
std::array<std::string, 11> IntroductionRead() {
  auto flags = NothingCompleted();
  flags[0] = "Yes";
  return flags;
}

class Intro : public testing::Test {
 protected:
  void SetUp() override {
    session.Start();
    ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  }
  // Works only while item 1 is highlighted, which holds on the first menu and again after the
  // introduction is left, so a test can call it twice.
  testing::AssertionResult OpenIntroduction() {
    session.Send(Enter);
    return session.WaitForText(22, 3, "Press any key to continue: ");
  }
  // Both conditions must hold in the same poll: the "Yes" in the Completed column of row 7 and the
  // highlight on item 1. A comparison of the whole screen can then follow.
  testing::AssertionResult BackOnTheMenuWithItemOneRead() {
    return session.WaitUntil([this] { return session.Text(7, 55, 3) == "Yes" && MenuShowsHighlight(session, 1); },
                             "the menu with item 1 completed and highlighted");
  }
  VtermSession session;
};

TEST_F(Intro, ShowsTheGroupAndTheInstructionsInTheirColoursWithTheCursorHidden) {
  ASSERT_TRUE(OpenIntroduction());
  EXPECT_TRUE(ShowsScreen(session, IntroductionScreen()));
  // The 14 columns take in the blank on either side of the word, which belongs to the heading and
  // has its colour.
  EXPECT_TRUE(ColoursAre(session, 4, 32, 14, 11));  // headings, light cyan
  EXPECT_TRUE(ColoursAre(session, 13, 32, 14, 11));
  EXPECT_TRUE(ColoursAre(session, 6, 4, 74, 3));  // paragraphs, cyan
  EXPECT_TRUE(ColoursAre(session, 20, 4, 69, 3));
  EXPECT_TRUE(ColoursAre(session, 22, 3, 27, 5));  // prompt, magenta
  EXPECT_FALSE(session.Cursor().visible);

  // No Enter follows, so the letter alone has to end the wait.
  session.Send("x");
  ASSERT_TRUE(BackOnTheMenuWithItemOneRead());
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(IntroductionRead())));

  // Read again: the same screen, and no "already completed" message afterwards.
  ASSERT_TRUE(OpenIntroduction());
  EXPECT_TRUE(ShowsScreen(session, IntroductionScreen()));
  session.Send(Enter);
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  // MenuScreen is given no message number here, so a leftover or new message on the menu would
  // fail the comparison.
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(IntroductionRead())));
}

// Every key that the program reports ends the wait, also one typed before the screen is up.
struct LeavingKey {
  const char* name;
  // A string and not a character, since keys such as an arrow reach the program as a sequence of
  // several bytes.
  std::string key;
  // When true, the key is sent together with the Enter that opens the introduction, without
  // waiting for the screen.
  bool typedAhead;
};
void PrintTo(const LeavingKey& key, std::ostream* out) { *out << key.name; }

class IntroductionKeys : public Intro, public testing::WithParamInterface<LeavingKey> {};

// Keys of several bytes must count as one key: a leftover byte that moved the highlight or opened
// an item would show in the menu checks.
TEST_P(IntroductionKeys, TheKeyEndsTheWaitAndMarksItemOneCompleted) {
  if (GetParam().typedAhead) {
    // Both keys arrive in one write, so the program has to keep the second until the introduction
    // asks for it.
    session.Send(Enter + GetParam().key);
  } else {
    ASSERT_TRUE(OpenIntroduction());
    session.Send(GetParam().key);
  }
  ASSERT_TRUE(BackOnTheMenuWithItemOneRead());
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(IntroductionRead())));
}

// Ctrl-C is among the cases because it must act as an ordinary key here and not end the program.
INSTANTIATE_TEST_SUITE_P(Keys, IntroductionKeys,
                         testing::Values(LeavingKey{"Letter", "q", false}, LeavingKey{"Enter", Enter, false},
                                         LeavingKey{"Escape", Esc, false}, LeavingKey{"UpArrow", Up, false},
                                         LeavingKey{"F1", F1, false}, LeavingKey{"CtrlC", CtrlC, false},
                                         LeavingKey{"TypedAhead", "q", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Intro, TheCursorShowsOnlyWhileALineIsTyped) {
  EXPECT_FALSE(session.Cursor().visible) << "on the menu";
  // Enter opens the introduction, x leaves it, Down moves to item 2 and Enter opens the personal
  // form, all typed ahead.
  session.Send(Enter + "x" + Down + Enter);
  ASSERT_TRUE(session.WaitForText(5, 30, "    Personal Info"));
  ASSERT_TRUE(session.WaitUntil([this] { return session.Cursor().visible; }, "the cursor shown in the first field"));
  EXPECT_EQ(session.Cursor().row, 8);
  EXPECT_EQ(session.Cursor().column, 36);
  // Kept only as a baseline: the later check asks for a different shape, not for a particular one.
  const int overwriteShape = session.Cursor().shape;

  session.Send("ab");
  ASSERT_TRUE(session.WaitForText(8, 36, "ab"));
  // The field starts at column 36, so two letters leave the cursor at 36 + 2 = 38.
  EXPECT_TRUE(session.WaitUntil([this] { return session.Cursor().column == 38; }, "the cursor after \"ab\""));
  // Read before the key is sent; the check then wants exactly one more bell.
  const int bells = session.Bells();
  session.Send(Up);  // no use in a line: the bell
  EXPECT_TRUE(session.WaitUntil([&] { return session.Bells() == bells + 1; }, "the bell"));
  session.Send("\x1b[2~");  // Ins: insert mode shows another cursor shape
  EXPECT_TRUE(session.WaitUntil([&] { return session.Cursor().shape != overwriteShape; }, "the insert-mode cursor"));
  EXPECT_TRUE(session.Cursor().visible);

  // Once the form is accepted the cursor is hidden again.
  session.Send(Enter + Times(7, Enter) + "y" + Enter);
  // Row 8 is menu item 2, so this "Yes" shows that the form was accepted and the menu is back
  // before the cursor is checked.
  ASSERT_TRUE(session.WaitForText(8, 55, "Yes"));
  EXPECT_FALSE(session.Cursor().visible) << "back on the menu";
}

}  // namespace
}  // namespace tolvek::e2e
