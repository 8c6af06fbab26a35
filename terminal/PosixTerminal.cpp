#include "terminal/PosixTerminal.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/ProgramStop.h"
#include "terminal/TerminalSignals.h"
#include "terminal/WindowView.h"

namespace tolvek {
namespace {

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// Whether erasing (EL, ECH, ED) fills with the current background. GNU screen does not unless
// configured to; tmux, which also says "screen", does. Inside screen (STY is set in each of its
// windows) only a tmux started within it, which says so in TERM, erases with the background;
// TMUX alone may be inherited from an outer tmux. Outside screen, TERM=screen* means screen or an
// older tmux, told apart by TMUX. When in doubt: no, which costs only bytes.
bool EraseUsesBackground() {
  const char* term = std::getenv("TERM");
  const bool tmux = std::getenv("TMUX") != nullptr;
  if (std::getenv("STY") != nullptr) return tmux && term != nullptr && std::strncmp(term, "tmux", 4) == 0;
  const bool screen = term != nullptr && std::strncmp(term, "screen", 6) == 0;
  return !screen || tmux;
}

bool TermIs(const char* name) {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, name) == 0;
}

KeyDecoderOptions DecoderOptions(bool inputIsTerminal) {
  KeyDecoderOptions options;
  // A script's lines end with LF; a terminal sends CR for Enter and LF for Ctrl-J.
  options.lineFeedIsEnter = !inputIsTerminal;
  options.linuxConsole = TermIs("linux");
  return options;
}

}  // namespace

PosixTerminal::PosixTerminal(int inputFd, int outputFd)
    : in_(inputFd),
      out_(outputFd),
      modes_(inputFd, outputFd),
      input_(inputFd, modes_.InputIsTerminal(), DecoderOptions(modes_.InputIsTerminal())) {
  PrepareSignalRestore(out_, modes_.Fd(), modes_.Saved());
  const auto early = renderer_.HandlerRestores(nullptr);
  PublishSignalRestore(early.onEnd, early.onStop);
  InstallSignalHandlers();
  modes_.EnterRawMode();

  RendererOptions options;
  options.utf8 = LocaleIsUtf8();
  // no-color.org: set and not empty.
  const char* noColour = std::getenv("NO_COLOR");
  options.noColour = noColour != nullptr && *noColour != '\0';
  // The key modes matter only where keys are typed at the terminal that shows the screen.
  options.keyModes = modes_.InputIsTerminal() && modes_.OutputIsTerminal();
  // LF is a plain move down only where output post-processing has been switched off here.
  options.lineFeedMovesDown = modes_.ControlsOutput(out_);
  options.eraseUsesBackground = EraseUsesBackground();
  if (TermIs("linux")) options.cursorShapeControl = CursorShapeControl::LinuxConsole;
  renderer_.SetOptions(options);
  UpdateWindowSize();
  AskRepeat();
}

void PosixTerminal::AskRepeat() {
  // Nothing asked, nothing answered: whatever looks like an answer is typed.
  input_.TakeCursorReportsUntil(Clock::time_point::min());
  // Only where the input is the output's terminal can its answer be read.
  if (!modes_.InputIsTerminal() || !modes_.OutputIsTerminal() || !SameDevice(in_, out_) ||
      rows_ < TerminalRenderer::RepeatQuestionRow || columns_ < TerminalRenderer::RepeatAnswerColumn)
    return;
  if (!WriteOut(renderer_.RepeatQuestion())) return;
  repeatQuestion_ = RepeatQuestion::Asked;
  repeatAsked_ = Clock::now();
  input_.TakeCursorReportsUntil(repeatAsked_ + RepeatAnswerLimit);
}

void PosixTerminal::AwaitRepeatAnswer(Clock::duration bound) {
  // Keys typed meanwhile are decoded and kept in order with the answer taken out; they are handed
  // out with the next keys read.
  input_.ReadUntil(repeatAsked_ + bound, [this] {
    TakeCursorReports();
    return repeatQuestion_ != RepeatQuestion::Asked || EndingSignal() != 0;
  });
  TakeCursorReports();
  if (repeatQuestion_ == RepeatQuestion::Asked && bound >= RepeatAnswerWait) repeatQuestion_ = RepeatQuestion::Late;
}

void PosixTerminal::TakeCursorReports() {
  while (const auto report = input_.TakeCursorReport()) {
    if (report->row != TerminalRenderer::RepeatQuestionRow) continue;
    if (repeatQuestion_ != RepeatQuestion::Asked && repeatQuestion_ != RepeatQuestion::Late) continue;
    repeatQuestion_ = RepeatQuestion::Answered;
    renderer_.SetRepeatGlyphs(report->column == TerminalRenderer::RepeatAnswerColumn);
    input_.TakeCursorReportsUntil(Clock::time_point::min());  // the one answer has come
  }
}

void PosixTerminal::TakeInputNews() {
  TakeCursorReports();
  if (input_.TakeRefusal()) Bell();
}

PosixTerminal::~PosixTerminal() {
  if (closed_) return;
  // Left without Close (an exception escaped): give the terminal back all the same.
  RestoreFromSignalHandler(false);
  UninstallSignalHandlers();
  closed_ = true;
}

void PosixTerminal::HandleSignals() {
  // Only the flags: the self-pipe is read only when a wait's poll finds it readable.
  if (EndingSignal() != 0) throw TerminalGone{};
  const bool resumed = TakeResumed();
  if (resumed) modes_.ResumeRawMode();
  const bool resized = TakeResized();
  if (resumed || resized) {
    UpdateWindowSize();
    renderer_.Invalidate();
    noticeShown_ = false;
    redrawWanted_ = true;
  }
}

void PosixTerminal::UpdateWindowSize() {
  // Only a terminal on the output has a window; anything else takes the grid as it is.
  const auto size = modes_.OutputIsTerminal() ? WindowSizeOf(out_) : std::nullopt;
  columns_ = size ? size->columns : ScreenColumns;
  rows_ = size ? size->rows : ScreenRows;
  RendererOptions options = renderer_.Options();
  options.terminalColumns = columns_;
  options.terminalRows = rows_;
  renderer_.SetOptions(options);
  // The notice is shown: nothing typed may act unseen.
  input_.HoldKeys(WindowTooSmall());
}

bool PosixTerminal::WindowTooSmall() const {
  return rows_ < TerminalRenderer::MinimumRows || columns_ < ScreenColumns;
}

void PosixTerminal::ReadWaitingKeys(std::deque<Text>& keys) {
  HandleSignals();
  const bool more = input_.TakeKeys(keys);
  TakeInputNews();
  // Ctrl-C at the size notice: no key can act there, so it ends the program at once.
  if (input_.TakeInterrupt()) throw Interrupted{};
  if (!more) throw TerminalGone{};
}

void PosixTerminal::WaitForInput() {
  HandleSignals();
  // A resize or resume: the last frame again at once, whoever is waiting (the report's last key
  // wait included).
  if (redrawWanted_) Redraw();
  // Keys dropped at the size notice ring at once: nothing may be presented while it shows.
  if (bellPending_ && WindowTooSmall() && !WriteOut(std::string(1, TerminalRenderer::Bell))) {
    outputGone_ = true;
    throw TerminalGone{};
  }
  bellPending_ = bellPending_ && !WindowTooSmall();
  const bool outputThere = input_.Wait(SignalWakeFd(), modes_.OutputIsTerminal() ? out_ : -1, [this] {
    DrainSignalWake();
    HandleSignals();
    if (redrawWanted_) Redraw();
  });
  TakeInputNews();
  if (!outputThere) {
    outputGone_ = true;
    throw TerminalGone{};
  }
}

void PosixTerminal::Redraw() {
  redrawWanted_ = false;
  if (presented_) Present(shownGrid_, shownCursor_);
}

std::string PosixTerminal::Draw(const ScreenGrid& grid, const CursorView& cursor) {
  if (!WindowTooSmall()) {
    if (rows_ >= ScreenRows) return renderer_.Frame(grid, cursor);
    const int top = ViewTop(grid, cursor, rows_);
    return renderer_.Frame(ViewRows(grid, top), InView(cursor, top));
  }
  if (noticeShown_) return {};
  noticeShown_ = true;
  return renderer_.SizeNotice(columns_, rows_);
}

void PosixTerminal::Present(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  HandleSignals();
  if (outputGone_) throw TerminalGone{};
  // Kept for drawing again after a resize or resume while nobody presents.
  if (&grid != &shownGrid_) shownGrid_ = grid;
  shownCursor_ = cursor;
  presented_ = true;
  redrawWanted_ = false;
  // The first frame waits for the answer about REP a few milliseconds at most, which a local
  // terminal takes to answer; without it, frames go out without REP until it has come (it is
  // taken with the keys).
  if (repeatQuestion_ == RepeatQuestion::Asked && !firstFrameSent_) {
    AwaitRepeatAnswer(FirstFrameAnswerWait);
    HandleSignals();
  }
  firstFrameSent_ = true;
  std::string bytes;
  if (std::exchange(bellPending_, false)) bytes.push_back(TerminalRenderer::Bell);
  bytes += Draw(grid, cursor);
  if (!bytes.empty() && !WriteOut(bytes)) {
    outputGone_ = true;
    throw TerminalGone{};
  }
  PublishRestore(grid, cursor);
}

CursorView PosixTerminal::InView(CursorView cursor, int top) const {
  cursor.row -= top;
  // A hidden cursor below a short window is moved nowhere; a row below it is left to Restore.
  if (cursor.visible || cursor.placed) cursor.row = std::clamp(cursor.row, 1, std::min(rows_, ScreenRows));
  return cursor;
}

void PosixTerminal::PublishRestore(const ScreenGrid& grid, const CursorView& cursor) {
  // Ended from a handler, the terminal's cursor goes to column 1 below the lowest row that
  // holds something, so that the shell's prompt comes below the screen. That row changes with
  // few frames: the published bytes stand as they are otherwise.
  // While the size notice shows, that row is the one below the notice: the grid is not on
  // the screen.
  const int top = rows_ < ScreenRows && !WindowTooSmall() ? ViewTop(grid, cursor, rows_) : 0;
  const int below = noticeShown_ ? RowBelowNotice() : grid.LowestRowHoldingSomething() + 1 - top;
  const Published now{below, 1, renderer_.ShapeChanged()};
  if (published_ == now) return;
  published_ = now;
  CursorView end;
  end.row = now.row;
  end.column = now.column;
  const auto restores = renderer_.HandlerRestores(&end);
  PublishSignalRestore(restores.onEnd, restores.onStop);
}

void PosixTerminal::Bell() {
  // One bell per frame is enough to be heard; a burst of refused keys does not ring on and on.
  bellPending_ = true;
}

bool PosixTerminal::Interactive() const { return modes_.InputIsTerminal() && modes_.OutputIsTerminal(); }

void PosixTerminal::Pause(int milliseconds) {
  poll(nullptr, 0, milliseconds);
  HandleSignals();
}

void PosixTerminal::WritingFile(bool writing) { HoldEndings(writing); }

bool PosixTerminal::WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (EndingSignal() != 0) return false;  // asked to end: no frame is worth waiting for now
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (EndingSignal() != 0) return false;  // asked to end while the terminal takes no output
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{out_, POLLOUT, 0};
      if (poll(&p, 1, 1000) < 0 && errno == EINTR && EndingSignal() != 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

void PosixTerminal::Close(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  closed_ = true;
  // Ending in the background (continued there by a kill): the screen is the shell's now.
  endedInBackground_ = !InForeground(modes_.Fd());
  if (!outputGone_ && !endedInBackground_) {
    std::string bytes;
    if (std::exchange(bellPending_, false)) bytes.push_back(TerminalRenderer::Bell);
    if (noticeShown_) {
      // Ending at the size notice (Ctrl-C, a signal): the grid was never seen in this window, so
      // the notice stays and the shell's prompt comes below it.
      bytes += renderer_.Restore(RowBelowNotice(), 1);
    } else if (WindowTooSmall()) {
      // The grid does not fit: leave its text on the screen as plain lines instead.
      bytes += renderer_.PlainText(grid);
    } else {
      CursorView hidden = cursor;
      hidden.visible = hidden.placed = false;
      const int top = ViewTop(grid, hidden, rows_);
      bytes += renderer_.Frame(ViewRows(grid, top), InView(hidden, top));
      bytes += renderer_.Restore(cursor.row - top, cursor.column);
    }
    if (EndingSignal() != 0) {
      // Ending on a signal: the terminal may have stopped taking output; never wait for it.
      WriteBounded(out_, bytes.data(), bytes.size());
    } else {
      // The last writes must not be lost to a non-blocking descriptor shared with someone else.
      ClearNonBlocking(out_);
      if (!WriteOut(bytes)) outputGone_ = true;
    }
  }
  // An answer still on its way would land in the shell's input once the program is gone.
  if (repeatQuestion_ == RepeatQuestion::Asked && !outputGone_) AwaitRepeatAnswer(RepeatAnswerWait);
  // Output may be stuck or gone: then the modes come back without waiting for it to drain.
  modes_.Restore(outputGone_ || EndingSignal() != 0);
  UninstallSignalHandlers();
  ReleaseSignalRestore();
}

int PosixTerminal::StopSignal() const { return EndingSignal(); }

void PosixTerminal::ExitBySignal(int signal) { EndProcessBySignal(signal); }

}  // namespace tolvek
