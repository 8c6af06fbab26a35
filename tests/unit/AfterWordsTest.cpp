// The plain words on standard error after each kind of ending.
#include "terminal/AfterWords.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace tolvek {
namespace {

using Kind = RunEnding::Kind;

TEST(AfterWords, EachEndingSaysWhatIsLeft) {
  struct Case {
    const char* name;
    RunEnding ending;
    int signal;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"Quit", {Kind::Quit, "", {}}, 0, ""},
      {"a file", {Kind::Report, "/home/a/TOLVEK.APP: Is a directory", {}}, 0,
       "tolvek: /home/a/TOLVEK.APP: Is a directory\n"},
      {"no file", {Kind::Report, "Illegal function call", {}}, 0, "tolvek: Illegal function call\n"},
      {"a block lost",
       {Kind::Report, "/w/TOLVEK.APP: No space left on device", {"", "Artist Information", "--", "Type : Bj\x94rn"}},
       0,
       "tolvek: /w/TOLVEK.APP: No space left on device\n"
       "tolvek: the form could not be written; its lines were:\n"
       "\nArtist Information\n--\nType : Bj\xc3\xb6rn\n"},
      {"input ended", {Kind::InputEnded, "", {}}, 0,
       "tolvek: the input ended before Quit; TOLVEK.APP has no closing line\n"},
#ifndef _WIN32  // no program is ended by a signal there
      {"a signal", {Kind::InputEnded, "", {}}, SIGTERM,
       "tolvek: ended by signal 15 (Terminated) before Quit; TOLVEK.APP has no closing line\n"},
#endif
      {"a break", {Kind::Break, "", {}}, 0, "tolvek: broken off before Quit; TOLVEK.APP has no closing line\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterWords(c.ending, c.signal, true), c.words) << c.name;
}

// Code page 437 letters come as UTF-8 or, where the locale is not UTF-8, as the screen's ASCII
// stand-ins; the system's own path bytes pass unchanged either way.
TEST(AfterWords, BlockLinesInTheLocalesCharacterSet) {
  const RunEnding ending{Kind::Report, "/tmp/\xc3\xa9t\xc3\xa9/TOLVEK.APP: Disk full", {"\x82t\x82 \xC4\xFE"}};
  EXPECT_EQ(AfterWords(ending, 0, true),
            "tolvek: /tmp/\xc3\xa9t\xc3\xa9/TOLVEK.APP: Disk full\n"
            "tolvek: the form could not be written; its lines were:\n"
            "\xc3\xa9t\xc3\xa9 \xe2\x94\x80\xe2\x96\xa0\n");
  EXPECT_EQ(AfterWords(ending, 0, false),
            "tolvek: /tmp/\xc3\xa9t\xc3\xa9/TOLVEK.APP: Disk full\n"
            "tolvek: the form could not be written; its lines were:\n"
            "?t? -#\n");
}

}  // namespace
}  // namespace tolvek
