/*
 * Builds the scripted session as a list of steps and plays it against the application in process,
 * keeping a picture of the screen after each step. ScriptedSession expands menu moves and form
 * answers into steps, mostly of one key. RunModel runs the application on a device that hands out
 * one step at each wait for input and, at the next wait or at the program's end, files the last
 * presented screen in a ModelRun. Index k of its screens, grids, cursors and wroteFile therefore
 * belongs to step k.
 */
#include "bench/Session.h"

#include <unistd.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/ConsoleDevice.h"
#include "console/PcKeys.h"
#include "console/ProgramStop.h"
#include "console/TextConsole.h"
#include "driver/Driver.h"
#include "terminal/Cp437.h"

namespace tolvek::bench {

namespace {

Key Char(char c) { return Key{Key::Character, c}; }

void Add(std::vector<Step>& steps, const std::string& name, StepKind kind, std::vector<Key> keys) {
  steps.push_back(Step{name, kind, std::move(keys), false});
}

// An answer typed key by key, then Enter.
void Answer(std::vector<Step>& steps, const std::string& form, int field, const std::string& text) {
  const std::string name = form + " field " + std::to_string(field);
  // An empty text adds no Echo step, so a field left blank is just its Enter; "yes" makes four
  // steps in all.
  for (char c : text) Add(steps, name + " '" + c + "'", StepKind::Echo, {Char(c)});
  Add(steps, name + " Enter", StepKind::Other, {Key{Key::Enter}});
}

void Moves(std::vector<Step>& steps, Key::Kind direction, int count) {
  for (int i = 0; i < count; ++i)
    Add(steps, direction == Key::Down ? "menu Down" : "menu Up", StepKind::Move, {Key{direction}});
}

void Reply(std::vector<Step>& steps, const std::string& form, char letter) {
  Add(steps, form + " reply '" + letter + "'", StepKind::Echo, {Char(letter)});
  Add(steps, form + " reply Enter", StepKind::Other, {Key{Key::Enter}});
}

struct FormScript {
  std::string name;
  std::vector<std::string> answers;
};

// Expects the menu highlight to stand on the form's entry already. Opening takes one step, each
// field one per character plus its Enter, and the reply two: Artist makes 1 + 28 + 2 = 31.
void Form(std::vector<Step>& steps, const FormScript& form, bool redo = false) {
  Add(steps, "menu Enter: " + form.name, StepKind::Redraw, {Key{Key::Enter}});
  for (std::size_t i = 0; i < form.answers.size(); ++i)
    Answer(steps, form.name, static_cast<int>(i + 1), form.answers[i]);
  // The redo replies n and types every answer a second time with a 2 added ("Dark Pier2"), so the
  // two rounds can be told apart.
  if (redo) {
    Reply(steps, form.name, 'n');
    for (std::size_t i = 0; i < form.answers.size(); ++i)
      Answer(steps, form.name + " again", static_cast<int>(i + 1), form.answers[i] + "2");
  }
  Reply(steps, form.name, 'Y');
}

}  // namespace

// bench/RenderBenchmark.cpp picks steps 0, 3, 4 and 6 by number: the start, the first menu Down,
// the Enter that opens Personal Info and the "a" of "Marlquin". A step inserted before these
// shifts them.
std::vector<Step> ScriptedSession() {
  std::vector<Step> steps;
  Add(steps, "start", StepKind::Start, {});
  // The typical run: introduction, personal information, Artist.
  Add(steps, "menu Enter: Introduction", StepKind::Other, {Key{Key::Enter}});
  Add(steps, "introduction: any key", StepKind::Other, {Char(' ')});
  Moves(steps, Key::Down, 1);
  Form(steps, {"Personal Info", {"Marlquin", "ostra@example.org", "", "7", "Zed Kiro Vela Anso Prim", "", "Razor", ""}});
  // Moves count from the entry opened last. With Introduction as 0, Personal Info is 1 and Artist
  // 4; two up is SiteOp at 2, and Quit comes out at 11. A changed count makes the later forms open
  // the wrong entries.
  Moves(steps, Key::Down, 3);
  Form(steps, {"Artist", {"ANSI and ASCII", "Pablo", "12", "yes"}});
  // Every other form: Site-Op with a paste of 255 characters, BBS-Op with a redo.
  Moves(steps, Key::Up, 2);
  Add(steps, "menu Enter: SiteOp Info", StepKind::Redraw, {Key{Key::Enter}});
  {
    const std::string sentence = "The quick brown fox jumps over the lazy dog. ";
    std::string pasted;
    while (pasted.size() < 255) pasted += sentence;
    // Six copies of the 45-character sentence make 270; the cut leaves five whole copies and 30
    // characters of the sixth.
    pasted.resize(255);
    // All 255 characters form one step, so the model run gets them in one batch and files one
    // screen. RecordingDevice does not look at the paste flag.
    Step paste{"SiteOp field 1 paste of 255", StepKind::Paste, {}, true};
    for (char c : pasted) paste.keys.push_back(Char(c));
    steps.push_back(std::move(paste));
    Add(steps, "SiteOp field 1 Enter", StepKind::Other, {Key{Key::Enter}});
    const std::vector<std::string> rest = {"Ostra", "Vex", "10.0.0.7", "2121", "T3", "40 GB", "none", "yes", "ProFTPD"};
    // Field 1 was the paste, so these answers are numbered from 2.
    for (std::size_t i = 0; i < rest.size(); ++i) Answer(steps, "SiteOp", static_cast<int>(i + 2), rest[i]);
    Reply(steps, "SiteOp", 'y');
  }
  Moves(steps, Key::Down, 1);
  Form(steps, {"BBSOp Info", {"Dark Pier", "Ostra", "Vex", "10.0.0.8", "23", "33.6k", "2 GB", "none", "no"}}, true);
  Moves(steps, Key::Down, 2);
  Form(steps, {"Coders", {"C and asm", "demos", "6", "keygen"}});
  Moves(steps, Key::Down, 1);
  Form(steps, {"Couriers", {"EU", "T1", "4", "daily", "none", "yes", "Razor"}});
  Moves(steps, Key::Down, 1);
  Form(steps, {"Crackers", {"SoftICE", "5", "dongles", "none", "Win32", "yes"}});
  Moves(steps, Key::Down, 1);
  Form(steps, {"Suppliers", {"utilities", "weekly", "3", "shop", "none"}});
  Moves(steps, Key::Down, 1);
  Form(steps, {"Web Masters", {"tolvek.example", "HTML", "2", "Apache", "yes"}});
  // Keys typed ahead arrive together: the menu takes them one by one and draws once.
  Add(steps, "menu Up x3 typed ahead", StepKind::TypedAhead, {Key{Key::Up}, Key{Key::Up}, Key{Key::Up}});
  // Takes back the three Ups, so the moves to Quit still count from Web Masters.
  Add(steps, "menu Down x3 typed ahead", StepKind::TypedAhead, {Key{Key::Down}, Key{Key::Down}, Key{Key::Down}});
  Moves(steps, Key::Down, 2);
  Add(steps, "menu Enter: Quit", StepKind::Other, {Key{Key::Enter}});
  return steps;
}

// A file that cannot be opened reads as an empty string. RecordingDevice relies on this while the
// application file does not exist yet.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// Gives the grid the same form as VtScreen::Snapshot, so that Compare can set the two side by
// side: code page 437 codes become Unicode, while the colours are copied as they are.
ScreenState FromGrid(const ScreenGrid& grid, const CursorView& cursor) {
  ScreenState s;
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) {
      const Cell& cell = grid.At(r, c);
      s.At(r, c) = StateCell{Cp437ToUnicode(cell.code), cell.foreground, cell.background,
                             static_cast<std::uint8_t>(cell.blink ? 1 : 0), 0};
    }
  s.cursorVisible = cursor.visible ? 1 : 0;
  s.cursorRow = cursor.row;
  // Column 81, after a full line, becomes 80, where a terminal keeps a cursor that is waiting to
  // wrap.
  s.cursorColumn = cursor.column > Columns ? Columns : cursor.column;
  return s;
}

// The PC key text that PollKey gives for a scripted key.
Text PcKeyOf(const Key& key) {
  switch (key.kind) {
    case Key::Character: return Text(1, key.ch);
    case Key::Enter: return PcKey::Enter;
    case Key::Up: return PcKey::Up;
    case Key::Down: return PcKey::Down;
    case Key::CtrlU: return CharacterKey(KeyCode::CtrlU);
  }
  return {};
}

// Hands the program one step's keys at each wait, and keeps the screen it showed before it.
class RecordingDevice : public ConsoleDevice {
 public:
  // Holds steps and run by reference, so both must outlive the device.
  RecordingDevice(const std::vector<Step>& steps, ModelRun& run, const std::string& file)
      : steps_(steps), run_(run), file_(file) {}

  void ReadWaitingKeys(std::deque<Text>& keys) override {
    keys.insert(keys.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
  }
  void WaitForInput() override {
    // One wait stands for one step: the screen on show is filed before the next keys go out. The
    // first call files step 0 and hands out step 1; a second wait within a step would shift all
    // later entries.
    EndStep();
    if (next_ >= steps_.size()) {
      // Set before the throw so that a Close on the way out files nothing: the last step is
      // already recorded, and run.ended stays false.
      gone_ = true;
      throw TerminalGone{};
    }
    for (const Key& key : steps_[next_].keys) arrived_.push_back(PcKeyOf(key));
    ++next_;
  }
  void Present(const ScreenGrid& grid, const CursorView& cursor) override {
    // Of several presents within a step only the last is filed; a step without any repeats the
    // screen before it.
    shown_ = FromGrid(grid, cursor);
    shownGrid_ = grid;
    shownCursor_ = cursor;
  }
  void Bell() override {}
  bool Interactive() const override { return true; }
  void Pause(int) override {}
  void Close(const ScreenGrid& grid, const CursorView& cursor) override {
    if (gone_) return;  // the script ran out before the program ended
    // At the end the terminal's own cursor comes back where the program left it.
    CursorView shownAtEnd = cursor;
    shownAtEnd.visible = true;
    Present(grid, shownAtEnd);
    // No wait follows the step that ends the program, so its screen is filed here.
    EndStep();
    run_.ended = true;
  }

 private:
  // The step just handed out (or the start) is over: the program waits again, or ends.
  void EndStep() {
    run_.screens.push_back(shown_);
    run_.grids.push_back(shownGrid_);
    run_.cursors.push_back(shownCursor_);
    const std::size_t size = ReadFileBytes(file_).size();
    // A write is told by the size alone: sizes 0, 0 and 300 after three steps give false, false,
    // true.
    run_.wroteFile.push_back(size != fileSize_);
    fileSize_ = size;
  }

  const std::vector<Step>& steps_;
  ModelRun& run_;
  std::string file_;
  // Starting from 0 means that a file already in the folder would count as written by step 0.
  std::size_t fileSize_ = 0;
  std::size_t next_ = 1;  // step 0 is the start: it has no keys
  bool gone_ = false;
  std::deque<Text> arrived_;
  ScreenState shown_ = BlankScreen();
  ScreenGrid shownGrid_;
  CursorView shownCursor_;
};

}  // namespace

// dir has to be an absolute path, because it is used again after the chdir into it. The working
// folder belongs to the whole process, so nothing that uses relative paths may run meanwhile.
ModelRun RunModel(const std::vector<Step>& steps, const std::string& dir) {
  ModelRun run;
  char here[4096];
  if (!getcwd(here, sizeof here)) throw std::runtime_error("getcwd");
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
  {
    RecordingDevice device(steps, run, dir + "/TOLVEK.APP");
    TextConsole console(device);
    console.Run([&console] { RunApplication(console); });
  }
  // Read once the console and then the device have been destroyed at the end of the block.
  run.applicationFile = ReadFileBytes(dir + "/TOLVEK.APP");
  if (chdir(here) != 0) throw std::runtime_error("chdir back");
  return run;
}

}  // namespace tolvek::bench
