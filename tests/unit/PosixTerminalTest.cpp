// The POSIX terminal device on a real pseudo-terminal, in this process: raw mode and its
// restoring, keys through poll, the lone Esc, hangups, redirected streams, resizing, signals.
#include "terminal/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/PcKeys.h"
#include "console/ProgramStop.h"

namespace tolvek {
namespace {

class PseudoTerminal {
 public:
  explicit PseudoTerminal(int rows = 25, int columns = 80) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty failed";
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  int Slave() const { return slave_; }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Everything the program has written so far.
  std::string Output() {
    std::string out;
    char buffer[65536];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void Resize(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    raise(SIGWINCH);  // this process is not the terminal's foreground group: tell it ourselves
  }
  void Hangup() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

termios ModesOf(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return modes;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Waits (through the device, as the console does) until a key has arrived.
std::deque<Text> NextKeys(PosixTerminal& terminal) {
  std::deque<Text> keys;
  for (int i = 0; i < 200 && keys.empty(); ++i) {
    terminal.ReadWaitingKeys(keys);
    if (keys.empty()) terminal.WaitForInput();
  }
  return keys;
}

// Waits until at least count keys have been handed out, and returns them all.
std::deque<Text> KeysUntil(PosixTerminal& terminal, std::size_t count) {
  std::deque<Text> keys;
  for (int i = 0; i < 200 && keys.size() < count; ++i) {
    terminal.ReadWaitingKeys(keys);
    if (keys.size() < count) terminal.WaitForInput();
  }
  return keys;
}

ScreenGrid SomeScreen() {
  ScreenGrid grid;
  grid.MoveCursor(3, 5);
  grid.Print("Tolvek '97 \xfe", PrintEnding::NewLine);
  grid.Print("second row", PrintEnding::NewLine);
  return grid;
}

TEST(PosixTerminalTest, RawModeWhileRunningAndTheOldModesAfterClose) {
  PseudoTerminal pty;
  const termios before = ModesOf(pty.Slave());
  {
    PosixTerminal terminal(pty.Slave(), pty.Slave());
    EXPECT_TRUE(terminal.Interactive());
    const termios raw = ModesOf(pty.Slave());
    // Ctrl-C and Ctrl-\ are keys; only the suspend character keeps its signal.
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_FALSE(raw.c_iflag & ICRNL);  // Enter stays 13
    EXPECT_FALSE(raw.c_iflag & IXON);   // Ctrl-S is a key
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_TRUE(raw.c_iflag & IGNBRK);
    pty.Type("\x03\x1c\x13\r\n");
    std::deque<Text> keys = KeysUntil(terminal, 5);
    // On a terminal LF is Ctrl-J, not a second Enter.
    EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()),
              (std::vector<Text>{"\x03", "\x1c", "\x13", "\r", "\n"}));
    terminal.Present(SomeScreen(), CursorView{});
    terminal.Close(SomeScreen(), CursorView{false, CursorShape::Underline, 5, 1});
    EXPECT_TRUE(SameModes(before, ModesOf(pty.Slave())));
  }
  const std::string out = pty.Output();
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);  // hidden while running
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");    // shown again at the very end
}

TEST(PosixTerminalTest, DestructorWithoutCloseStillRestoresTheModes) {
  PseudoTerminal pty;
  const termios before = ModesOf(pty.Slave());
  { PosixTerminal terminal(pty.Slave(), pty.Slave()); }
  EXPECT_TRUE(SameModes(before, ModesOf(pty.Slave())));
}

TEST(PosixTerminalTest, SplitSequenceAndLoneEscThroughTheWaits) {
  PseudoTerminal pty;
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  pty.Type("\x1b[1;");
  std::deque<Text> keys;
  terminal.WaitForInput();
  terminal.ReadWaitingKeys(keys);
  EXPECT_TRUE(keys.empty());
  pty.Type("5D");
  keys = NextKeys(terminal);
  EXPECT_EQ(keys, std::deque<Text>{ExtendedKey(ScanCode::CtrlLeft)});
  // A lone ESC: held back at first, then Esc once the short wait is over, without a new byte.
  pty.Type("\x1b");
  keys = NextKeys(terminal);
  EXPECT_EQ(keys, std::deque<Text>{"\x1b"});
  terminal.Close(ScreenGrid{}, CursorView{});
}

TEST(PosixTerminalTest, HangupEndsTheInput) {
  PseudoTerminal pty;
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  terminal.Present(SomeScreen(), CursorView{});
  pty.Hangup();
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) {
          std::deque<Text> keys;
          terminal.ReadWaitingKeys(keys);
          terminal.WaitForInput();
        }
      },
      TerminalGone);
  terminal.Close(SomeScreen(), CursorView{});  // must neither hang nor throw
}

TEST(PosixTerminalTest, RedirectedInputIsTheSameByteStreamUntilItsEnd) {
  PseudoTerminal pty;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "a\x1b[B\xc3\xa4\n\r\n\x1b";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fds[1]);
  {
    PosixTerminal terminal(fds[0], pty.Slave());
    EXPECT_FALSE(terminal.Interactive());
    EXPECT_TRUE(ModesOf(pty.Slave()).c_lflag & ISIG);  // nobody reads the terminal: Ctrl-C still ends us
    std::deque<Text> keys;
    terminal.ReadWaitingKeys(keys);
    // A script's LF ends a line as Enter does, and CR LF is one Enter.
    EXPECT_EQ(keys, (std::deque<Text>{"a", PcKey::Down, "\x84", PcKey::Enter, PcKey::Enter, PcKey::Esc}));
    std::deque<Text> more;
    EXPECT_THROW(terminal.ReadWaitingKeys(more), TerminalGone);
    terminal.Close(SomeScreen(), CursorView{});
  }
  close(fds[0]);
}

TEST(PosixTerminalTest, RedirectedOutputGetsTheEscapeStreamWithoutLineFeeds) {
  PseudoTerminal pty(10, 40);  // the keyboard's window is small, but it is not where output goes
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    PosixTerminal terminal(pty.Slave(), fds[1]);
    EXPECT_FALSE(terminal.Interactive());
    ScreenGrid grid = SomeScreen();
    terminal.Present(grid, CursorView{});
    grid.Print("third row", PrintEnding::NewLine);
    terminal.Present(grid, CursorView{});
    terminal.Close(grid, CursorView{});
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  EXPECT_NE(out.find("third row"), std::string::npos);
  EXPECT_EQ(out.find("at least 80x23"), std::string::npos);
  // Whoever shows the stream may turn LF into CR LF: moves down never rely on LF.
  EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST(PosixTerminalTest, SmallWindowShowsANoticeDropsTheKeysWithTheBellAndTheGridComesBack) {
  PseudoTerminal pty;
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  const ScreenGrid grid = SomeScreen();
  terminal.Present(grid, CursorView{});
  EXPECT_NE(pty.Output().find("second row"), std::string::npos);

  pty.Resize(20, 70);
  terminal.WaitForInput();  // woken by the resize, it shows the notice itself
  const std::string notice = pty.Output();
  EXPECT_NE(notice.find("at least 80x23; it is 70x20."), std::string::npos) << notice;
  EXPECT_NE(notice.find("Keys do nothing until then; Ctrl-C ends the program."), std::string::npos) << notice;
  EXPECT_EQ(notice.find("second row"), std::string::npos);
  // Keys typed now would act unseen: they are read and dropped, and the bell says so, with the
  // next frame (which shows nothing else) ...
  pty.Type("x\r\x1b[B");
  std::deque<Text> keys;
  terminal.WaitForInput();
  terminal.ReadWaitingKeys(keys);
  EXPECT_TRUE(keys.empty());
  terminal.Present(grid, CursorView{});
  EXPECT_EQ(pty.Output(), "\a");
  // ... or, where nothing is presented (the report's last key wait), before the next wait.
  pty.Type("z");
  terminal.WaitForInput();
  terminal.ReadWaitingKeys(keys);
  pty.Type("w");
  terminal.WaitForInput();
  EXPECT_EQ(pty.Output(), "\a");
  terminal.ReadWaitingKeys(keys);
  EXPECT_TRUE(keys.empty());
  pty.Type("\x1b");  // a lone Esc is decided, and dropped, while small
  terminal.WaitForInput();
  std::this_thread::sleep_for(PosixTerminal::EscWait + std::chrono::milliseconds(10));
  terminal.ReadWaitingKeys(keys);
  EXPECT_TRUE(keys.empty());

  pty.Resize(30, 100);
  terminal.WaitForInput();
  const std::string redraw = pty.Output();
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);  // whole screen drawn again
  EXPECT_NE(redraw.find("second row"), std::string::npos);
  // None of them comes later: the next key is the next one typed.
  pty.Type("y");
  EXPECT_EQ(NextKeys(terminal), std::deque<Text>{"y"});
  terminal.Close(grid, CursorView{});
}

TEST(PosixTerminalTest, CtrlCInASmallWindowEndsTheProgramAndTheKeysBeforeItAreDropped) {
  PseudoTerminal pty(25, 60);
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  terminal.Present(SomeScreen(), CursorView{});
  EXPECT_NE(pty.Output().find("at least 80x23; it is 60x25."), std::string::npos);
  pty.Type("ab\x03" "c");
  EXPECT_THROW(NextKeys(terminal), Interrupted);
  const std::size_t before = pty.Output().size();
  terminal.Close(SomeScreen(), CursorView{});
  // Ended at the notice: the grid, never seen in this window, is not shown; the notice stays
  // and the terminal's cursor goes below it.
  const std::string end = pty.Output().substr(before);
  EXPECT_EQ(end.find("second row"), std::string::npos) << end;
  EXPECT_EQ(end.find("\x1b[2J"), std::string::npos) << end;
  EXPECT_NE(end.find("\x1b[3H"), std::string::npos) << end;
}

// A terminal window of a given size, replaying what the device writes (ASCII only).
class WindowEmulator {
 public:
  WindowEmulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~WindowEmulator() { vterm_free(vt_); }
  WindowEmulator(const WindowEmulator&) = delete;
  WindowEmulator& operator=(const WindowEmulator&) = delete;
  void Write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  std::string Row(int row) const {
    std::string text;
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      text += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0] < 128 ? cell.chars[0] : '?');
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// 80x24 and 80x23 show the grid from its top; once a row below the window holds something, the
// view moves down just far enough, and back again once that row is blank.
// Inside GNU screen (no erasing in the background) every blank is written: still never one on a
// row below the window, which would scroll it.
TEST(PosixTerminalTest, AShortWindowShowsTheGridAndMovesDownForARowBelowIt) {
  for (const bool insideScreen : {false, true})
  for (int rows : {24, 23}) {
    SCOPED_TRACE(std::to_string(rows) + " rows" + (insideScreen ? ", inside screen" : ""));
    if (insideScreen) setenv("STY", "1234.pts-0.host", 1);
    else unsetenv("STY");
    PseudoTerminal pty(rows, 80);
    WindowEmulator window(rows, 80);
    PosixTerminal terminal(pty.Slave(), pty.Slave());
    ScreenGrid grid = SomeScreen();
    grid.MoveCursor(23, 1);
    grid.Print("row 23", PrintEnding::Stay);
    terminal.Present(grid, CursorView{true, CursorShape::Underline, 23, 7});
    std::string out = pty.Output();
    window.Write(out);
    EXPECT_EQ(out.find("at least"), std::string::npos);
    EXPECT_EQ(window.Row(3), "    Tolvek '97 #");
    EXPECT_EQ(window.Row(23), "row 23");
    EXPECT_EQ(window.Cursor().row, 22);
    EXPECT_EQ(window.Cursor().col, 6);

    // Text on row 25 (as a Locate there would put it): the view moves down by 25 - rows.
    grid.MoveCursor(25, 1);
    grid.Print("row 25", PrintEnding::Stay);
    terminal.Present(grid, CursorView{});
    window.Write(pty.Output());
    const int top = ScreenRows - rows;
    EXPECT_EQ(window.Row(3 - top), "    Tolvek '97 #");
    EXPECT_EQ(window.Row(23 - top), "row 23");
    EXPECT_EQ(window.Row(rows), "row 25");

    // Blank again: back to the top.
    grid.MoveCursor(25, 1);
    grid.Print("      ", PrintEnding::Stay);
    terminal.Present(grid, CursorView{});
    window.Write(pty.Output());
    EXPECT_EQ(window.Row(3), "    Tolvek '97 #");
    EXPECT_EQ(window.Row(23), "row 23");
    if (rows == 24) {
      EXPECT_EQ(window.Row(24), "");
    }
    // Given back below the lowest row that holds something: a fresh line below the window.
    terminal.Close(grid, CursorView{false, CursorShape::Underline, 24, 1});
    window.Write(pty.Output());
    EXPECT_EQ(window.Cursor().row, rows == 24 ? 23 : 22);
    EXPECT_EQ(window.Cursor().col, 0);
    EXPECT_EQ(window.Row(rows == 24 ? 23 : 22), "row 23") << "scrolled up by one on 23 rows";
  }
  unsetenv("STY");
}

TEST(PosixTerminalTest, AWaitRedrawsTheLastFrameAfterAResizeWithoutBeingAskedTo) {
  // The report's last key wait presents nothing after its first frame.
  PseudoTerminal pty;
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  terminal.Present(SomeScreen(), CursorView{});
  pty.Output();
  pty.Resize(25, 100);
  terminal.WaitForInput();
  const std::string redraw = pty.Output();
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << testing::PrintToString(redraw);
  EXPECT_NE(redraw.find("second row"), std::string::npos);
  terminal.Close(SomeScreen(), CursorView{});
}

TEST(PosixTerminalTest, AScriptsKeysWaitForTheWindowEvenAfterItsEnd) {
  PseudoTerminal pty(20, 80);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "y\n", 2), 2);
  close(fds[1]);
  {
    PosixTerminal terminal(fds[0], pty.Slave());
    terminal.Present(SomeScreen(), CursorView{});
    std::deque<Text> keys;
    terminal.ReadWaitingKeys(keys);  // the whole script, and its end, are read: nothing yet
    EXPECT_TRUE(keys.empty());
    pty.Resize(25, 80);
    terminal.WaitForInput();
    terminal.ReadWaitingKeys(keys);
    EXPECT_EQ(keys, (std::deque<Text>{"y", "\r"}));
    std::deque<Text> more;
    EXPECT_THROW(terminal.ReadWaitingKeys(more), TerminalGone);
    terminal.Close(SomeScreen(), CursorView{});
  }
  close(fds[0]);
}

TEST(PosixTerminalTest, TheLinuxConsoleReadsItsShiftFunctionKeysItsOwnWay) {
  const char* term = std::getenv("TERM");
  const std::string savedTerm = term != nullptr ? term : "";
  struct {
    const char* term;
    Text shiftF;  // what CSI 25~ is
  } cases[] = {{"linux", ExtendedKey(ScanCode::ShiftF1)},
               {"rxvt-unicode", ExtendedKey(ScanCode::ShiftF3)},
               {"xterm", ExtendedKey(ScanCode::ShiftF3)}};
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    PseudoTerminal pty;
    PosixTerminal terminal(pty.Slave(), pty.Slave());
    pty.Type("\x1b[25~");
    EXPECT_EQ(NextKeys(terminal), std::deque<Text>{c.shiftF}) << c.term;
    terminal.Close(ScreenGrid{}, CursorView{});
  }
  if (term != nullptr)
    setenv("TERM", savedTerm.c_str(), 1);
  else
    unsetenv("TERM");
}

// Sets environment variables for the life of the object and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name, it->value.c_str(), 1);
      else
        unsetenv(it->name);
    }
  }

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(PosixTerminalTest, ErasesWithTheBackgroundOnlyWhereTheTerminalFillsWithIt) {
  struct {
    const char* term;
    const char* tmux;
    const char* sty;
    bool erases;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, true},
      {"tmux-256color", "/tmp/tmux-0/default,1,0", nullptr, true},
      {"screen", "/tmp/tmux-0/default,1,0", nullptr, true},  // tmux with its older default TERM
      {"screen", nullptr, nullptr, false},                   // GNU screen
      {"screen-256color", nullptr, "1.pts-0.host", false},
      {"screen", "/tmp/tmux-0/default,1,0", "1.pts-0.host", false},      // screen inside tmux
      {"xterm-256color", nullptr, "1.pts-0.host", false},                // screen with term xterm
      {"tmux-256color", "/tmp/tmux-0/default,1,0", "1.pts-0.host", true},  // tmux inside screen
  };
  for (const auto& c : cases) {
    ScopedEnvironment environment;
    environment.Set("TERM", c.term);
    environment.Set("TMUX", c.tmux);
    environment.Set("STY", c.sty);
    PseudoTerminal pty;
    PosixTerminal terminal(pty.Slave(), pty.Slave());
    ScreenGrid blue;  // every cell a blank on blue: one erase, or 2000 blanks written
    blue.SetColours(7, 1);
    blue.Clear();
    terminal.Present(blue, CursorView{});
    const std::string frame = pty.Output();
    if (c.erases)
      EXPECT_LT(frame.size(), 200u) << c.term << (c.tmux ? " TMUX" : "") << (c.sty ? " STY" : "");
    else
      EXPECT_GE(frame.size(), 2000u) << c.term << (c.tmux ? " TMUX" : "") << (c.sty ? " STY" : "");
    terminal.Close(ScreenGrid{}, CursorView{});
  }
}

TEST(PosixTerminalTest, EndingSignalStopsTheNextWaitAndIsReported) {
  PseudoTerminal pty;
  const termios before = ModesOf(pty.Slave());
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  raise(SIGTERM);
  EXPECT_THROW(terminal.WaitForInput(), TerminalGone);
  EXPECT_EQ(terminal.StopSignal(), SIGTERM);
  terminal.Close(SomeScreen(), CursorView{});
  EXPECT_TRUE(SameModes(before, ModesOf(pty.Slave())));
}

TEST(PosixTerminalTest, EndingSignalWhileTheTerminalTakesNoOutput) {
  PseudoTerminal pty;  // nobody reads it: once its buffer is full, every write blocks
  const termios before = ModesOf(pty.Slave());
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  const pthread_t self = pthread_self();
  std::thread sender([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pthread_kill(self, SIGTERM);
  });
  ScreenGrid frames[2];
  for (int f = 0; f < 2; ++f)
    for (int r = 1; r <= ScreenRows; ++r) {
      frames[f].MoveCursor(r, 1);
      frames[f].Print(Text(80, f == 0 ? '\xb0' : '\xb2'), PrintEnding::Stay);
    }
  bool gone = false;
  for (int i = 0; i < 100000 && !gone; ++i) {
    try {
      terminal.Present(frames[i % 2], CursorView{});
    } catch (const TerminalGone&) {
      gone = true;
    }
  }
  sender.join();
  EXPECT_TRUE(gone);
  EXPECT_EQ(terminal.StopSignal(), SIGTERM);
  terminal.Close(frames[0], CursorView{});  // returns although the output is stuck
  EXPECT_TRUE(SameModes(before, ModesOf(pty.Slave())));
}

TEST(PosixTerminalTest, ASignalIgnoredAtTheStartStaysIgnored) {
  PseudoTerminal pty;
  struct sigaction ignore {}, previous {}, during {}, after {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);  // as nohup leaves it
  {
    PosixTerminal terminal(pty.Slave(), pty.Slave());
    sigaction(SIGHUP, nullptr, &during);
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_NE(after.sa_handler, SIG_DFL);  // the others are caught
    terminal.Close(ScreenGrid{}, CursorView{});
  }
  EXPECT_EQ(during.sa_handler, SIG_IGN);
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);  // and handed back after Close
  sigaction(SIGHUP, &previous, nullptr);
}

TEST(PosixTerminalTest, RefusedCharacterRingsTheBellWithTheNextFrame) {
  PseudoTerminal pty;
  PosixTerminal terminal(pty.Slave(), pty.Slave());
  terminal.Present(SomeScreen(), CursorView{});
  pty.Output();
  pty.Type("\xe2\x82\xac" "b");  // the euro sign is not in code page 437
  EXPECT_EQ(NextKeys(terminal), std::deque<Text>{"b"});
  terminal.Present(SomeScreen(), CursorView{});
  EXPECT_EQ(pty.Output(), "\a");
  terminal.Close(SomeScreen(), CursorView{});
}

}  // namespace
}  // namespace tolvek
