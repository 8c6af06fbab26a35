// The plain mode of the real program (--plain, or TERM=dumb): the same application in lines on
// a terminal left in its own line mode. A whole session gives the same TOLVEK.APP as the
// full-screen program given the same answers; nothing but text, CR, LF and the bell is written;
// refused choices show their message; Ctrl-C is the break; the end of the input ends the run.
#include <gtest/gtest.h>
#include <signal.h>

#include <ctime>
#include <fstream>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

const std::string MenuPrompt = "Make your selection (1-12): ";
const std::string ConfirmPrompt = "Are all of the above entries correct (Y/N): ";
const std::string CtrlD = "\x04";

// Today as the program writes a date left empty.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// A plain-mode session read as the lines it writes: each Expect waits for a text further on in
// the output than the one before, so a prompt asked again is told from the first.
class PlainSession {
 public:
  explicit PlainSession(SessionOptions options = {}) : session(std::move(options)) {}

  void Start(std::vector<std::string> argv = {TOLVEK_BINARY, "--plain"}) {
    session.Start(argv);
    modesAtStart = session.ModesNow();
  }
  testing::AssertionResult Expect(const std::string& text) {
    std::size_t found = std::string::npos;
    auto result = session.WaitUntil(
        [&] {
          found = session.Output().find(text, seen);
          return found != std::string::npos;
        },
        "\"" + text + "\" in the output after byte " + std::to_string(seen));
    if (!result) return result << "\noutput since then:\n" << session.Output().substr(seen);
    seen = found + text.size();
    return result;
  }
  // Waits for the prompt, then types the line and Enter.
  testing::AssertionResult Answer(const std::string& prompt, const std::string& line) {
    if (auto asked = Expect(prompt); !asked) return asked;
    session.Send(line + Enter);
    return testing::AssertionSuccess();
  }
  testing::AssertionResult Choose(int item) { return Answer(MenuPrompt, std::to_string(item)); }

  VtermSession session;
  termios modesAtStart{};
  std::size_t seen = 0;
};

// The answers, as typed, of the whole session; the reference with its comma is refused first.
const std::vector<std::string> PersonalTyped = {"Nightjar", "", "", "3", "Kestrel, Wren", "\"Kestrel, Wren\"",
                                                "", "", ""};
const std::vector<std::string> ArtistTyped = {"ANSI and ASCII", "", "two art packs", ""};

std::string ExpectedApplication() {
  return FileOf({PersonalBlock({Today(), "Nightjar", "", "USA", "3", "Kestrel, Wren", "None", "None"}),
                 Block(Artist, {"ANSI and ASCII", "", "two art packs", ""}), TrailerLines});
}

TEST(PlainMode, AWholeSessionWritesTheFullScreenProgramsFileAndNoEscapeByte) {
  PlainSession plain;
  plain.Start();
  ASSERT_TRUE(plain.Expect("Tolvek '97 \xE2\x96\xA0 Application Generator V1.0\xC3\x9F"
                           "2 (3/20/97) by Ostra Marlquin\r\n"))
      << "the title in UTF-8";
  ASSERT_TRUE(plain.Expect("Available Applications   Required    Completed\r\n"));
  ASSERT_TRUE(plain.Expect(" 1.  Introduction          Yes           No\r\n"));
  ASSERT_TRUE(plain.Expect(" 5.     Artist              No           No\r\n"));
  ASSERT_TRUE(plain.Expect("12.      Quit\r\n"));
  EXPECT_TRUE(VtermSession::SameModes(plain.modesAtStart, plain.session.ModesNow()))
      << "the terminal stays in its own line mode";

  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Expect("Introduction\r\n\r\nWelcome to Tolvek.  Tolvek is a very well organized"));
  ASSERT_TRUE(plain.Expect("friendship, team-work and contribution.\r\n\r\nInstructions\r\n\r\n"));
  ASSERT_TRUE(plain.Answer("Press Enter to continue: ", ""));
  ASSERT_TRUE(plain.Expect(" 1.  Introduction          Yes          Yes\r\n"));

  std::ofstream(plain.session.Dir() / "TOLVEK.APP", std::ios::binary) << "an earlier application\r\n";
  ASSERT_TRUE(plain.Choose(PersonalInfo));
  ASSERT_TRUE(plain.Expect("Personal Info\r\n\r\nInstructions: Enter your handle or alias.\r\n"));
  ASSERT_TRUE(plain.Answer("Handle/Alias: ", PersonalTyped[0]));
  EXPECT_EQ(plain.session.FileBytes(), "") << "the file is emptied as the personal form opens";
  ASSERT_TRUE(plain.Answer("E-Mail Address: ", PersonalTyped[1]));
  ASSERT_TRUE(plain.Answer("Country (USA): ", PersonalTyped[2]));
  ASSERT_TRUE(plain.Expect("Country (USA): USA\r\n")) << "the default, shown where it would have been typed";
  ASSERT_TRUE(plain.Answer("Years in Scene: ", PersonalTyped[3]));
  ASSERT_TRUE(plain.Answer("Name 5 References: ", PersonalTyped[4]));
  ASSERT_TRUE(plain.Expect("\r\nRedo from start\r\n"));
  ASSERT_TRUE(plain.Answer("Name 5 References: ", PersonalTyped[5]));
  ASSERT_TRUE(plain.Answer("Current Affiliations: ", PersonalTyped[6]));
  ASSERT_TRUE(plain.Expect("Current Affiliations: None\r\n"));
  ASSERT_TRUE(plain.Answer("Previous Affiliations: ", PersonalTyped[7]));
  ASSERT_TRUE(plain.Expect("Instructions: Enter today's date in MM-DD-YY format.\r\n"));
  ASSERT_TRUE(plain.Answer("Date (" + Today() + "): ", PersonalTyped[8]));
  ASSERT_TRUE(plain.Expect("Date (" + Today() + "): " + Today() + "\r\n"));
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "yes")) << "only the whole reply counts";
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "y"));
  ASSERT_TRUE(plain.Expect(" 2.  Personal Info         Yes          Yes\r\n"));

  ASSERT_TRUE(plain.Choose(Artist));
  ASSERT_TRUE(plain.Expect("Artists Info\r\n"));
  for (const std::string& answer : ArtistTyped) ASSERT_TRUE(plain.Answer(": ", answer));
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "Y"));
  ASSERT_TRUE(plain.Expect(" 5.     Artist              No          Yes\r\n"));
  ASSERT_TRUE(plain.Choose(Quit));
  ASSERT_TRUE(plain.Expect("Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your\r\n"
                           "handle.app and send it to one of the seniors in #TOLVEK97 \xE2\x96\xA0 Marlquin\r\n"));
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(0)) << Describe(plain.session.Status());
  EXPECT_TRUE(VtermSession::SameModes(plain.modesAtStart, plain.session.ModesNow()));

  const std::string& output = plain.session.Output();
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "an escape byte in the output";
  for (const char c : output)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n' || c == '\a')
        << "control byte " << int(c) << " in the output";

  // The full-screen program, given the same answers, writes the same bytes.
  VtermSession screen;
  screen.Start();
  Applicant applicant(screen);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  applicant.Answer(PersonalTyped);
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.CompleteForm(Artist, ArtistTyped));
  ASSERT_TRUE(applicant.Quit());
  ASSERT_TRUE(screen.FileBytes().has_value());
  EXPECT_EQ(plain.session.FileBytes(), screen.FileBytes());
  EXPECT_EQ(plain.session.FileBytes(), ExpectedApplication());
  EXPECT_EQ(plain.session.FileBytes("TOLVEK.BAK"), "an earlier application\r\n")
      << "the earlier work kept as Personal Info empties the file";
}

// TERM=dumb with no option: plain mode; in the C locale every byte is ASCII (the stand-ins).
TEST(PlainMode, TermDumbSelectsItAndTheCLocaleGetsAscii) {
  SessionOptions options;
  options.environment = {"TERM=dumb", "LANG=C", "LC_ALL=C"};
  PlainSession plain(options);
  plain.Start({TOLVEK_BINARY});
  ASSERT_TRUE(plain.Expect("Tolvek '97 # Application Generator V1.0?2 (3/20/97) by Ostra Marlquin\r\n"));
  ASSERT_TRUE(plain.Choose(Quit));
  ASSERT_TRUE(plain.Expect("seniors in #TOLVEK97 # Marlquin\r\n"));
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(0)) << Describe(plain.session.Status());
  for (const char c : plain.session.Output()) {
    EXPECT_TRUE(c != '\x1b' && static_cast<unsigned char>(c) < 0x80) << "byte " << int(c) << " in the output";
  }
  EXPECT_EQ(plain.session.FileBytes(), FileOf({TrailerLines}));
}

// A refused choice shows its message once, after the items; a reply that is no item's number
// asks again without the menu.
TEST(PlainMode, ARefusedChoiceShowsItsMessageAndOtherRepliesAskAgain) {
  PlainSession plain;
  plain.Start();
  const std::string after = "12.      Quit\r\n\r\n";
  struct Refusal {
    int item;
    std::string message;
  };
  for (const Refusal& refusal : std::vector<Refusal>{
           {SiteOp, "Introduction must be read, and the personal info form must be completed!"},
           {PersonalInfo, "Please read the introduction and instructions before completing any app."},
           {OtherSkill, "This option has not yet been implemented.  Coming in next version!"},
       }) {
    ASSERT_TRUE(plain.Choose(refusal.item));
    ASSERT_TRUE(plain.Expect(after + refusal.message + "\r\n\r\n" + MenuPrompt)) << refusal.item;
    plain.seen -= MenuPrompt.size();
  }
  for (const std::string reply : {"0", "13", "two", "", "1 2"}) {
    ASSERT_TRUE(plain.Answer(MenuPrompt, reply));
    ASSERT_TRUE(plain.Expect(reply + "\r\n" + MenuPrompt)) << "\"" << reply << "\" asks again at once";
    plain.seen -= MenuPrompt.size();
  }
  ASSERT_TRUE(plain.Answer(MenuPrompt, " 12 "));
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(0));
}

// A line longer than 255 characters is refused and asked again; 255 are taken whole.
TEST(PlainMode, ALineLongerThan255IsAskedAgain) {
  PlainSession plain;
  plain.Start();
  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Answer("Press Enter to continue: ", "x"));
  ASSERT_TRUE(plain.Choose(PersonalInfo));
  ASSERT_TRUE(plain.Answer("Handle/Alias: ", std::string(256, 'h')));
  ASSERT_TRUE(plain.Expect("That line is too long: 255 characters at most.\r\nHandle/Alias: "));
  plain.session.Send(std::string(255, 'h') + Enter);
  ASSERT_TRUE(plain.Expect("E-Mail Address: "));
  plain.session.Send(Times(7, Enter));
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "y"));
  ASSERT_TRUE(plain.Choose(Quit));
  ASSERT_TRUE(plain.session.WaitForExit());
  const auto lines = FileLines(plain.session.FileBytes().value_or(""));
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[5], "Handle           : " + std::string(9, ' ') + std::string(255, 'h'));
}

// Ctrl-C in a field: "*Break*", the report's wait for a line, exit 0; the terminal as found.
TEST(PlainMode, CtrlCIsTheBreak) {
  SessionOptions options;
  options.standardErrorToFile = true;
  PlainSession plain(options);
  plain.Start();
  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Answer("Press Enter to continue: ", ""));
  ASSERT_TRUE(plain.Choose(PersonalInfo));
  ASSERT_TRUE(plain.Expect("Handle/Alias: "));
  plain.session.Send("abc" + CtrlC);
  ASSERT_TRUE(plain.Expect("*Break*\r\nHit any key to return to system"));
  EXPECT_TRUE(plain.session.Running()) << "the report waits for a line";
  plain.session.Send(Enter);
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(0)) << Describe(plain.session.Status());
  EXPECT_TRUE(VtermSession::SameModes(plain.modesAtStart, plain.session.ModesNow()));
  EXPECT_EQ(plain.session.FileBytes(), "") << "emptied by the personal form, nothing confirmed";
  EXPECT_EQ(plain.session.StandardError(), "tolvek: broken off before Quit; TOLVEK.APP has no closing line\n");
}

// The end of the input before Quit (Ctrl-D at a prompt) ends the run as the full-screen program
// does: exit 1, no trailer.
TEST(PlainMode, TheEndOfTheInputEndsTheRunWithStatusOne) {
  SessionOptions options;
  options.standardErrorToFile = true;
  PlainSession plain(options);
  plain.Start();
  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Expect("Press Enter to continue: "));
  plain.session.Send(CtrlD);
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(1)) << Describe(plain.session.Status());
  EXPECT_FALSE(plain.session.FileBytes().has_value());
  EXPECT_TRUE(VtermSession::SameModes(plain.modesAtStart, plain.session.ModesNow()));
  EXPECT_EQ(plain.session.StandardError(), "tolvek: the input ended before Quit; TOLVEK.APP has no closing line\n");
}

// SIGTERM at a prompt ends the run by that signal, the terminal as found; a script piped into
// the plain mode runs as typed.
TEST(PlainMode, SigtermEndsItAndAPipedScriptRuns) {
  PlainSession plain;
  plain.Start();
  ASSERT_TRUE(plain.Expect(MenuPrompt));
  plain.session.Signal(SIGTERM);
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_TRUE(plain.session.Status() == (ExitStatus{false, SIGTERM}) || plain.session.Status() == ExitedWith(128 + SIGTERM))
      << Describe(plain.session.Status());
  EXPECT_TRUE(VtermSession::SameModes(plain.modesAtStart, plain.session.ModesNow()));

  SessionOptions options;
  options.pipedInput = "1\r\n\n2\nNightjar\n\n\n\n\n\n\n05-14-1997\ny\n12\n";
  PlainSession piped(options);
  piped.Start();
  ASSERT_TRUE(piped.Expect("seniors in #TOLVEK97"));
  ASSERT_TRUE(piped.session.WaitForExit());
  EXPECT_EQ(piped.session.Status(), ExitedWith(0)) << Describe(piped.session.Status());
  EXPECT_EQ(piped.session.FileBytes(),
            FileOf({PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "", "", "None", "None"}), TrailerLines}));
}

// Typed UTF-8 comes back as code page 437 ("é" is 0x82 in the file, "ø", which it lacks, its
// plain letter); an arrow pressed in the line is no character and is left out with the bell.
TEST(PlainMode, TypedLettersBecomeCodePage437AndArrowsAreLeftOut) {
  PlainSession plain;
  plain.Start();
  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Answer("Press Enter to continue: ", ""));
  ASSERT_TRUE(plain.Choose(PersonalInfo));
  ASSERT_TRUE(plain.Answer("Handle/Alias: ", "Andr\xC3\xA9"));
  ASSERT_TRUE(plain.Answer("E-Mail Address: ", "a" + Left + "b"));
  ASSERT_TRUE(plain.Answer("Country (USA): ", "Bj\xC3\xB8rn"));
  ASSERT_TRUE(plain.Expect("Years in Scene: "));
  EXPECT_TRUE(plain.session.WaitUntil([&] { return plain.session.Bells() == 1; }, "one bell for the arrow"));
  plain.session.Send(Times(5, Enter));
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "y"));
  ASSERT_TRUE(plain.Expect(MenuPrompt));
  const auto lines = FileLines(plain.session.FileBytes().value_or(""));
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[5], "Handle           : " + std::string(9, ' ') + "Andr\x82");
  EXPECT_EQ(lines[6], "Email            : " + std::string(9, ' ') + "ab");
  EXPECT_EQ(lines[7], "Country          : " + std::string(9, ' ') + "Bjorn") << "a letter code page 437 lacks";
  EXPECT_EQ(plain.session.Output().find('\x1b'), std::string::npos) << "the echo shows the arrow as ^[[D";
}

// A terminal that another program left raw gets line mode for the run, and its raw modes back.
TEST(PlainMode, ATerminalLeftRawGetsLineModeForTheRun) {
  PlainSession plain;
  plain.Start({"/bin/sh", "-c", "stty raw -echo && exec \"$0\" --plain", TOLVEK_BINARY});
  ASSERT_TRUE(plain.Expect(MenuPrompt));
  const termios during = plain.session.ModesNow();
  EXPECT_NE(during.c_lflag & ICANON, 0u);
  EXPECT_NE(during.c_lflag & ECHO, 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u);
  plain.session.Send("12" + Enter);
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(0)) << Describe(plain.session.Status());
  const termios after = plain.session.ModesNow();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw again, as it was found";
}

// A full disk (a file-size limit) while a block is written: the report and its wait, exit 1,
// the blocks confirmed before it kept; the limit does not end the process by SIGXFSZ.
TEST(PlainMode, AFullDiskEndsWithTheReport) {
  SessionOptions options;
  options.fileSizeLimit = 600;
  options.standardErrorToFile = true;
  PlainSession plain(options);
  plain.Start();
  ASSERT_TRUE(plain.Choose(Introduction));
  ASSERT_TRUE(plain.Answer("Press Enter to continue: ", ""));
  ASSERT_TRUE(plain.Choose(PersonalInfo));
  ASSERT_TRUE(plain.Expect("Handle/Alias: "));
  plain.session.Send("Nightjar" + Enter + Times(6, Enter) + "05-14-1997" + Enter);
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "y"));
  ASSERT_TRUE(plain.Choose(Couriers));
  ASSERT_TRUE(plain.Expect("Courier Info\r\n"));
  plain.session.Send(Times(7, std::string(100, 'c') + Enter));
  ASSERT_TRUE(plain.Answer(ConfirmPrompt, "y"));
  ASSERT_TRUE(plain.Expect("Disk full in module TOLVEK   at address "));
  ASSERT_TRUE(plain.Expect("\r\n\r\nHit any key to return to system"));
  plain.session.Send(Enter);
  ASSERT_TRUE(plain.session.WaitForExit());
  EXPECT_EQ(plain.session.Status(), ExitedWith(1)) << Describe(plain.session.Status());
  const std::string personal =
      FileOf({PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "", "", "None", "None"})});
  EXPECT_TRUE(plain.session.FileBytes().value_or("").starts_with(personal));
  // The words after the end: the file's path and the reason, then the block that was refused.
  const std::string words = plain.session.StandardError();
  EXPECT_TRUE(words.starts_with("tolvek: " + (plain.session.Dir() / "TOLVEK.APP").string() + ": ")) << words;
  EXPECT_NE(words.find("Courier Information\n"), std::string::npos) << words;
  EXPECT_NE(words.find(std::string(100, 'c') + "\n"), std::string::npos) << words;
}

}  // namespace
}  // namespace tolvek::e2e
