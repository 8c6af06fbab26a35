/*
 * Drives a Windows console through its cell-level API, and falls back to byte streams where input
 * or output is redirected. Input of either kind ends up as key texts in one pending queue, which
 * is handed out only while the window is large enough; frames go out as the cells that differ from
 * the last one drawn, or as renderer bytes. Control events and crashes arrive outside the
 * program's flow, so they work on a process-wide block holding flags, two events and the settings
 * to put back. The constructor fills that block before it installs the handlers, and giving the
 * console back undoes this once. A waiting caller alternates between waiting and reading, since a
 * wait may end without a key.
 */
#include "terminal/WindowsConsole.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "console/PcKeys.h"
#include "console/ProgramStop.h"
#include "terminal/Cp437.h"
#include "terminal/WindowView.h"

namespace tolvek {
namespace {

const Text& BreakKey = PcKey::CtrlC;
// The cursor's height in percent of a cell for the two shapes.
constexpr DWORD UnderlineSize = 25;
constexpr DWORD BlockSize = 100;

// What the control handler and the exception filter need; they run outside the program's flow
// (the handler on a thread of its own).
struct Shared {
  // A count and not a flag, so that two breaks arriving between two looks still become two keys.
  std::atomic<int> breaks{0};
  std::atomic<bool> stopRequested{false};
  HANDLE wake = nullptr;     // set when a control event arrived
  HANDLE closed = nullptr;   // set once the console is given back
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  bool restoreInput = false;
  bool restoreOutput = false;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 0;
};
Shared shared;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// Works from the shared block alone because the exception filter has no console object at hand.
// The two flags keep it off redirected streams, and off the console once it has been given back.
void RestoreModes() {
  if (shared.restoreInput) SetConsoleMode(shared.in, shared.inputMode);
  if (shared.restoreOutput) {
    SetConsoleMode(shared.out, shared.outputMode);
    SetConsoleCursorInfo(shared.out, &shared.cursor);
    SetConsoleTextAttribute(shared.out, shared.attributes);
  }
}

// Touches only atomics and events: the key queue belongs to the program's thread, which turns the
// count into keys in TakeControlEvents.
BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      shared.breaks.fetch_add(1);
      SetEvent(shared.wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: give the program the time to close its channels.
      shared.stopRequested = true;
      // The flag is set before the event, so a thread woken by the event is sure to find it.
      SetEvent(shared.wake);
      // GiveBack sets this event, which lets the handler return early; otherwise the process gets
      // 4 seconds.
      WaitForSingleObject(shared.closed, 4000);
      return TRUE;
    default:
      return FALSE;
  }
}

// Puts the modes back and then passes the exception on, so that a filter installed earlier, or the
// system's own handling, still sees it.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  RestoreModes();
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// GetConsoleMode fails on files and pipes, so the one call both tells a console from a redirected
// stream and fetches the mode to save.
bool IsConsole(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

CHAR_INFO CellOf(const Cell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(ConsoleGlyph(cell.code));
  info.Attributes = ConsoleAttribute(cell);
  return info;
}

// Lines in a file or pipe commonly end in LF, which has to act as Enter there.
KeyDecoderOptions RedirectedOptions() {
  KeyDecoderOptions options;
  options.lineFeedIsEnter = true;
  return options;
}

}  // namespace

WindowsConsole::WindowsConsole()
    : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)), decoder_(RedirectedOptions()) {
  inputIsConsole_ = IsConsole(in_, savedInputMode_);
  // Output counts as a console only when its mode, buffer attributes and cursor could all be read,
  // since RestoreModes puts back all three.
  outputIsConsole_ = IsConsole(out_, savedOutputMode_) && GetConsoleScreenBufferInfo(out_, &savedBuffer_) &&
                     GetConsoleCursorInfo(out_, &savedCursor_);
  if (!inputIsConsole_ && in_ != nullptr && in_ != INVALID_HANDLE_VALUE) inputType_ = GetFileType(in_);

  // Auto-reset: the wait that sees this event also consumes it, so one control event does not keep
  // later waits from blocking. The next event is manual-reset and stays set, so a handler that
  // starts waiting after the console was given back returns at once.
  shared.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  shared.closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  shared.breaks = 0;
  shared.stopRequested = false;
  shared.in = in_;
  shared.out = out_;
  shared.restoreInput = inputIsConsole_;
  shared.inputMode = savedInputMode_;
  shared.restoreOutput = outputIsConsole_;
  shared.outputMode = savedOutputMode_;
  shared.cursor = savedCursor_;
  shared.attributes = savedBuffer_.wAttributes;
  // Comes after the shared block is complete, as the handler may run on its own thread from this
  // moment. The saved modes must likewise have been read before the input mode is changed below.
  SetConsoleCtrlHandler(OnControl, TRUE);
  previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);

  if (inputIsConsole_) {
    // Key and window events only: no line editing, no echo, Ctrl-C as a key (processed input
    // off), no mouse. Quick edit and insert mode stay as the user has them.
    const DWORD kept = savedInputMode_ & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
    // ENABLE_EXTENDED_FLAGS must go with the quick edit and insert bits for the console to heed
    // them. ENABLE_WINDOW_INPUT brings the buffer size events that ReadConsoleEvents looks for.
    SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | kept);
  }
  if (outputIsConsole_) UpdateWindow();
}

bool WindowsConsole::ShowsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

bool WindowsConsole::OutputLeavesTheConsole() {
  DWORD mode = 0;
  return IsConsole(GetStdHandle(STD_INPUT_HANDLE), mode) && !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE), mode);
}

WindowsConsole::~WindowsConsole() {
  if (closed_) return;
  // Left without Close (an exception escaped): give the console back all the same.
  GiveBack();
}

// Shared by Close and the destructor; closed_ makes sure that only one of them does the work. The
// closed event is set last, because a waiting OnControl then returns and the process may end
// before anything further has run.
void WindowsConsole::GiveBack() {
  closed_ = true;
  RestoreModes();
  if (inputIsConsole_) FlushConsoleInputBuffer(in_);  // keys typed for the program stay out of the shell
  SetConsoleCtrlHandler(OnControl, FALSE);
  SetUnhandledExceptionFilter(previousFilter);
  // From here on RestoreModes does nothing, should it still be called.
  shared.restoreInput = shared.restoreOutput = false;
  SetEvent(shared.closed);
}

// Runs on the program's thread. A stop request takes precedence over breaks; otherwise the count
// is taken and zeroed in one step, so a break arriving meanwhile is kept for the next look. The
// break keys queue up behind the keys already pending.
void WindowsConsole::TakeControlEvents() {
  if (shared.stopRequested) throw TerminalGone{};
  for (int n = shared.breaks.exchange(0); n > 0; --n) pending_.push_back(BreakKey);
}

// If the query fails, the last known window stays in force. The console's rectangle is inclusive,
// hence the + 1: Left 0 and Right 79 make 80 columns.
void WindowsConsole::UpdateWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out_, &info)) return;
  Window now;
  now.left = info.srWindow.Left;
  now.top = info.srWindow.Top;
  now.columns = info.srWindow.Right - info.srWindow.Left + 1;
  now.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (now == window_) return;
  // A new size or place: everything is drawn anew there.
  window_ = now;
  drawnValid_ = false;
  noticeShown_ = false;
}

// False for redirected output, whatever its size, so keys are then handed out without restriction.
bool WindowsConsole::WindowTooSmall() const {
  return outputIsConsole_ && (window_.columns < ScreenColumns || window_.rows < TerminalRenderer::MinimumRows);
}

// Asks for the number of events first, because ReadConsoleInputW would block on an empty queue.
// The bound of 16 rounds of 128 records, 2048 events, keeps a steady stream of input from holding
// the caller here.
void WindowsConsole::ReadConsoleEvents() {
  for (int round = 0; round < 16; ++round) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &count)) {
      inputEnded_ = true;
      return;
    }
    if (count == 0) return;
    INPUT_RECORD records[128];
    DWORD got = 0;
    if (!ReadConsoleInputW(in_, records, std::min<DWORD>(count, 128), &got) || got == 0) {
      inputEnded_ = true;
      return;
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        ConsoleKeyEvent event;
        event.keyDown = key.bKeyDown != FALSE;
        event.repeatCount = key.wRepeatCount;
        event.virtualKey = key.wVirtualKeyCode;
        event.scanCode = key.wVirtualScanCode;
        event.character = static_cast<char16_t>(key.uChar.UnicodeChar);
        event.controlKeyState = key.dwControlKeyState;
        translator_.Translate(event, pending_);
      } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && outputIsConsole_) {
        UpdateWindow();
      }
    }
  }
}

// A cursor position report found among the bytes is taken out and thrown away, as nothing here
// asks for one. The time noted is what FlushLoneEscape measures from.
void WindowsConsole::FeedRedirected(const char* bytes, DWORD size) {
  decoder_.Feed(std::string_view(bytes, size), pending_);
  decoder_.TakeCursorReport();
  lastByte_ = Clock::now();
}

// Reads at most 16 times 4096 bytes, 65536, per call; the rest stays in the file or pipe for the
// next one. A failed or empty read ends the input for good.
void WindowsConsole::ReadRedirected() {
  char buffer[4096];
  for (int round = 0; round < 16 && !inputEnded_; ++round) {
    DWORD size = sizeof buffer;
    if (inputType_ == FILE_TYPE_PIPE) {
      // Only a pipe that can be looked into is read here; any other waits in WaitForInput.
      if (!pipePeekable_) return;
      DWORD available = 0;
      // ReadFile on an empty pipe would block, so the pipe is asked how much it holds, and no more
      // than that is read.
      if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE)
          inputEnded_ = true;  // the writer has gone and everything is read
        else
          pipePeekable_ = false;  // wine's pipes from the POSIX side, for one
        return;
      }
      if (available == 0) return;
      size = std::min<DWORD>(available, sizeof buffer);
    }
    DWORD got = 0;
    if (!ReadFile(in_, buffer, size, &got, nullptr) || got == 0) {
      inputEnded_ = true;
      return;
    }
    FeedRedirected(buffer, got);
  }
}

void WindowsConsole::ReadInput() {
  if (inputEnded_) return;
  if (inputIsConsole_)
    ReadConsoleEvents();
  else if (in_ == nullptr || in_ == INVALID_HANDLE_VALUE)
    inputEnded_ = true;
  else
    ReadRedirected();
  // Only one of the two is ever fed, the translator by a console and the decoder by a redirected
  // input, so skipping the second question loses no refusal.
  if (translator_.TakeRefused() > 0 || decoder_.TakeRefused() > 0) Bell();
}

// An ESC may be the start of a longer sequence, so it is held until EscWait has passed since the
// last byte. Force is for when that wait is over or the input has ended and nothing can follow.
void WindowsConsole::FlushLoneEscape(bool force) {
  if (decoder_.Pending() && (force || Clock::now() - lastByte_ >= EscWait)) decoder_.Timeout(pending_);
}

void WindowsConsole::Deliver(std::deque<Text>& keys) {
  if (!WindowTooSmall()) {
    keys.insert(keys.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    return;
  }
  // The notice is shown: nothing typed acts unseen. Keys are dropped with the bell; Ctrl-C ends
  // the program at once.
  if (pending_.empty()) return;
  const bool broken = std::find(pending_.begin(), pending_.end(), BreakKey) != pending_.end();
  pending_.clear();
  // The queue is already empty here, so the keys typed before the break cannot turn up later.
  if (broken) throw Interrupted{};
  Bell();
  // Bell only sets a flag; presenting the last frame again is what sounds it now.
  if (presented_) Present(shownGrid_, shownCursor_);
}

void WindowsConsole::ReadWaitingKeys(std::deque<Text>& keys) {
  TakeControlEvents();
  // Window events come with console input only, so with a redirected input the size has to be
  // asked for here.
  if (outputIsConsole_ && !inputIsConsole_) UpdateWindow();
  ReadInput();
  FlushLoneEscape(inputEnded_);
  // Noted before Deliver empties the queue: the last keys of an ended input still reach the
  // caller, and TerminalGone follows on the next call that finds none.
  const bool had = !pending_.empty();
  Deliver(keys);
  if (!had && inputEnded_) throw TerminalGone{};
}

// A return does not promise a key: it may come from a key release, a window change or a control
// event. ReadWaitingKeys sorts that out.
void WindowsConsole::WaitForInput() {
  TakeControlEvents();
  if (outputIsConsole_) {
    UpdateWindow();
    // A new window (seen here or among the input's events): the last frame again at once,
    // whoever is waiting, the report's last key wait included.
    if (presented_ && !drawnValid_ && !noticeShown_) Present(shownGrid_, shownCursor_);
  }
  if (!pending_.empty() || inputEnded_) return;
  if (inputIsConsole_) {
    HANDLE handles[2] = {in_, shared.wake};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    return;
  }
  if (decoder_.Pending() && (inputType_ != FILE_TYPE_PIPE || pipePeekable_)) {
    // What is left is rounded up to whole milliseconds, 12.3 ms becoming 13, so that the wait does
    // not end just short of the limit. It is made on the wake event so that a control event cuts
    // it short.
    const auto left = EscWait - (Clock::now() - lastByte_);
    if (left > Clock::duration::zero())
      WaitForSingleObject(shared.wake,
                          static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    FlushLoneEscape(true);
    return;
  }
  if (inputType_ == FILE_TYPE_PIPE) {
    // Blocks until the writer sends more or goes away.
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(in_, buffer, sizeof buffer, &got, nullptr) || got == 0)
      inputEnded_ = true;
    else
      FeedRedirected(buffer, got);
  }
}

// Works row by row at the window's place in the screen buffer, so lines scrolled out above the
// window are left as they are.
void WindowsConsole::FillWindow(WORD attribute) {
  const DWORD cells = static_cast<DWORD>(window_.columns);
  DWORD written = 0;
  for (int row = 0; row < window_.rows; ++row) {
    const COORD at{window_.left, static_cast<SHORT>(window_.top + row)};
    FillConsoleOutputCharacterW(out_, L' ', cells, at, &written);
    FillConsoleOutputAttribute(out_, attribute, cells, at, &written);
  }
}

// Rectangles are in grid rows and columns counted from 1, and drawnTop_ is the grid row shown on
// the window's first line. With 23 window rows and drawnTop_ 3, a rectangle of rows 1 to 25 is cut
// to 3 to 25, and row 3 lands on the window's first line. One wholly outside the view writes
// nothing.
void WindowsConsole::WriteRows(const ScreenGrid& grid, const CellRectangle& rectangle) {
  // Only the grid rows inside the view.
  const int viewRows = std::min(window_.rows, ScreenRows);
  const int top = std::max(rectangle.top, drawnTop_);
  const int bottom = std::min(rectangle.bottom, drawnTop_ + viewRows - 1);
  if (top > bottom) return;
  const int width = rectangle.right - rectangle.left + 1;
  const int height = bottom - top + 1;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      cells[static_cast<std::size_t>(r * width + c)] = CellOf(grid.At(top + r, rectangle.left + c));
  // The region is inclusive at both ends and counts from 0 in buffer coordinates, hence the - 1 on
  // the grid's columns.
  SMALL_RECT region{static_cast<SHORT>(window_.left + rectangle.left - 1),
                    static_cast<SHORT>(window_.top + top - drawnTop_),
                    static_cast<SHORT>(window_.left + rectangle.right - 1),
                    static_cast<SHORT>(window_.top + bottom - drawnTop_)};
  WriteConsoleOutputW(out_, cells.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                      &region);
}

void WindowsConsole::PlaceCursor(const CursorView& cursor) {
  const int viewRows = std::min(window_.rows, ScreenRows);
  const bool inView = cursor.row >= drawnTop_ && cursor.row < drawnTop_ + viewRows;
  CONSOLE_CURSOR_INFO info{};
  info.bVisible = cursor.visible && inView ? TRUE : FALSE;
  info.dwSize = cursor.shape == CursorShape::Block ? BlockSize : UnderlineSize;
  // A hidden cursor keeps the size last set, so a change of shape alone causes no console call
  // while it cannot be seen.
  if (!info.bVisible) info.dwSize = cursorKnown_ ? cursorShown_.dwSize : savedCursor_.dwSize;
  // A hidden cursor that is placed (the menu's highlight) stands there all the same, for screen
  // readers and magnifiers.
  if ((cursor.visible || cursor.placed) && inView) {
    // A column outside 1 to 80 is pulled to the nearest edge, so 81 becomes 80 and the cursor
    // stays on the grid.
    const int column = std::clamp(cursor.column, 1, ScreenColumns);
    SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(window_.left + column - 1),
                                         static_cast<SHORT>(window_.top + cursor.row - drawnTop_)});
  }
  if (!cursorKnown_ || info.bVisible != cursorShown_.bVisible || info.dwSize != cursorShown_.dwSize) {
    SetConsoleCursorInfo(out_, &info);
    cursorShown_ = info;
    cursorKnown_ = true;
  }
}

// Drawn once per window size or place: UpdateWindow clears noticeShown_ when either changes, which
// brings up the new numbers. Clearing drawnValid_ makes the next fitting frame be drawn whole over
// the notice.
void WindowsConsole::DrawNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  drawnValid_ = false;
  FillWindow(savedBuffer_.wAttributes);
  // Takes the shorter text when the line is too wide, and cuts that if need be. At 40 columns the
  // 51 characters of the first line give way to "Need 80x23"; at 8 columns "Need 80x" is left.
  auto fitted = [this](std::string line, const char* shorter) {
    if (static_cast<int>(line.size()) > window_.columns) line = shorter;
    if (static_cast<int>(line.size()) > window_.columns) line.resize(static_cast<std::size_t>(window_.columns));
    return line;
  };
  const std::string lines[] = {
      fitted("Please make the window at least 80x" + std::to_string(TerminalRenderer::MinimumRows) + "; it is " +
                 std::to_string(window_.columns) + "x" + std::to_string(window_.rows) + ".",
             "Need 80x23"),
      fitted("Keys do nothing until then; Ctrl-C ends the program.", "Ctrl-C ends."),
  };
  for (int i = 0; i < 2 && i < window_.rows; ++i) {
    const std::wstring text(lines[i].begin(), lines[i].end());
    DWORD written = 0;
    WriteConsoleOutputCharacterW(out_, text.c_str(), static_cast<DWORD>(text.size()),
                                 COORD{window_.left, static_cast<SHORT>(window_.top + i)}, &written);
  }
  CONSOLE_CURSOR_INFO hidden = savedCursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(out_, &hidden);
  // Recorded so that PlaceCursor knows the cursor is hidden and shows it again with the next frame
  // that needs it.
  cursorShown_ = hidden;
  cursorKnown_ = true;
}

void WindowsConsole::Draw(const ScreenGrid& grid, const CursorView& cursor) {
  // Has to come first: the window may have changed since the last frame, which makes drawn_
  // useless for comparison.
  UpdateWindow();
  if (WindowTooSmall()) {
    DrawNotice();
    return;
  }
  // ViewTop counts the rows above the view, and the + 1 turns that into the first row shown. With
  // 23 window rows and something on row 25 it gives 2, so top is 3; with 25 window rows top is 1.
  const int top = ViewTop(grid, cursor, window_.rows) + 1;
  if (!drawnValid_ || top != drawnTop_) {
    // Everything anew: the window blanked, the grid written whole.
    drawnTop_ = top;
    FillWindow(savedBuffer_.wAttributes);
    WriteRows(grid, CellRectangle{1, 1, ScreenRows, ScreenColumns});
  } else {
    // drawn_ holds the whole grid, rows outside the view included. That is enough, because a moved
    // view takes the branch above and does not rely on the comparison.
    for (const CellRectangle& rectangle : ChangedRectangles(drawn_, grid)) WriteRows(grid, rectangle);
  }
  drawn_ = grid;
  drawnValid_ = true;
  PlaceCursor(cursor);
}

// A write may take only part of the bytes, so the rest is sent again from where it stopped. A
// write of zero bytes counts as a lost output, which also keeps the loop from spinning.
void WindowsConsole::WriteBytes(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(out_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0)
      throw TerminalGone{};
    done += written;
  }
}

void WindowsConsole::Present(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  // May throw, so a stop request ends the program before anything of this frame is kept or drawn.
  TakeControlEvents();
  // Deliver and WaitForInput pass the stored grid itself, which needs no copy onto itself.
  if (&grid != &shownGrid_) shownGrid_ = grid;
  shownCursor_ = cursor;
  presented_ = true;
  if (std::exchange(bellPending_, false)) MessageBeep(MB_OK);
  if (outputIsConsole_)
    Draw(grid, cursor);
  else if (out_ != nullptr && out_ != INVALID_HANDLE_VALUE)
    WriteBytes(renderer_.Frame(grid, cursor));
}

// The next Present or Close sounds it, so several refusals between two frames give a single beep.
void WindowsConsole::Bell() { bellPending_ = true; }

bool WindowsConsole::Interactive() const { return inputIsConsole_ && outputIsConsole_; }

void WindowsConsole::Pause(int milliseconds) {
  // Waits on the wake event and not by sleeping, so a control event ends the pause early and is
  // dealt with at once.
  WaitForSingleObject(shared.wake, static_cast<DWORD>(milliseconds));
  TakeControlEvents();
}

// Draws the final frame, sets the cursor for whatever runs next, and only then gives the console
// back. Control events are not looked at, so a stop request does not cut the last frame short. A
// second call does nothing.
void WindowsConsole::Close(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  if (std::exchange(bellPending_, false)) MessageBeep(MB_OK);
  if (outputIsConsole_) {
    UpdateWindow();
    CursorView hidden = cursor;
    // With both flags off, ViewTop goes by the grid's contents alone, and the cursor does not pull
    // the view down.
    hidden.visible = hidden.placed = false;
    if (!WindowTooSmall()) {
      Draw(grid, hidden);
    } else {
      // The grid does not fit: its rows as far as the window takes them, from the top.
      FillWindow(savedBuffer_.wAttributes);
      // WriteRows places rows relative to drawnTop_, which may still hold the value of an earlier,
      // scrolled view.
      drawnTop_ = 1;
      const int rows = std::min(window_.rows, ScreenRows);
      const int columns = std::min(window_.columns, ScreenColumns);
      for (int r = 1; r <= rows; ++r) WriteRows(grid, CellRectangle{r, 1, r, columns});
    }
    // The cursor at the cursor position, shown, in the console's own shape. A row below the
    // grid is the line under its last shown row, the buffer's lines moved up one where it ends.
    const int viewRows = std::min(window_.rows, ScreenRows);
    const int row = std::clamp(cursor.row - drawnTop_ + 1, 1, viewRows + 1);
    const int column = std::clamp(cursor.column, 1, std::min(window_.columns, ScreenColumns));
    SHORT y = static_cast<SHORT>(window_.top + row - 1);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (row > viewRows && GetConsoleScreenBufferInfo(out_, &info) && y >= info.dwSize.Y) {
      const SMALL_RECT lines{0, 1, static_cast<SHORT>(info.dwSize.X - 1), static_cast<SHORT>(info.dwSize.Y - 1)};
      CHAR_INFO blank{};
      blank.Char.UnicodeChar = L' ';
      blank.Attributes = savedBuffer_.wAttributes;
      ScrollConsoleScreenBufferW(out_, &lines, nullptr, COORD{0, 0}, &blank);
      y = static_cast<SHORT>(info.dwSize.Y - 1);
    }
    SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(window_.left + column - 1), y});
  } else if (out_ != nullptr && out_ != INVALID_HANDLE_VALUE) {
    // The exception is caught here so that GiveBack still runs when the output has gone.
    try {
      CursorView hidden = cursor;
      hidden.visible = false;
      WriteBytes(renderer_.Frame(grid, hidden) + renderer_.Restore(cursor.row, cursor.column));
    } catch (const TerminalGone&) {
      // Nobody reads the output any more.
    }
  }
  GiveBack();
}

}  // namespace tolvek
