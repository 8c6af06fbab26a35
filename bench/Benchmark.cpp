// tolvek_bench: what tolvek costs on a terminal, beside ncurses and the physical floor.
//
// It drives the real binary over a pseudo-terminal through one scripted session, counts the
// bytes and write() calls of every step, and checks every step's screen by feeding the whole
// stream into libvterm and comparing it with the program's own grid (the same code run in
// process). The screens it saw are then drawn by an ncursesw peer, and the cells that changed
// give the floor. Startup, key-to-echo latency, memory and idle cost are measured against the
// ncurses peer and a raw-mode echo program in the same run. See BENCHMARKS.md.
//
// Usage: tolvek_bench [--idle-seconds N] [--keys N] [--startups N] [--paste-kib N] [--steps FILE] [--keep]
//                     [--binary PATH] [--terminal-without-rep]
//   --idle-seconds  length of each idle phase (10)     --keys      latency keys per program (1000)
//   --startups      starts of each program (20)        --steps     per-step figures as TSV to FILE
//   --paste-kib     size of the paste whose CPU time is taken (1024 KiB)
//   --keep          keep the work folder (screens, the peer's output) and print its path
//   --binary        the tolvek to measure (the one built beside the benchmark)
//   --terminal-without-rep  tolvek's terminal ignores REP (CSI n b), as the Linux console and GNU
//                   screen do; the program then finds out and sends none
// Exit status 0 when every screen matched, the program ended with 0 and TOLVEK.APP was right;
// 1 otherwise. The figures never decide it.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/PtyProcess.h"
#include "bench/ScreenState.h"
#include "terminal/Cp437.h"
#include "bench/Session.h"
#include "bench/LowerBound.h"
#include "bench/VtScreen.h"

namespace tolvek::bench {
namespace {

struct Options {
  int idleSeconds = 10;
  int keys = 1000;
  int startups = 20;
  int pasteKiB = 1024;
  std::string stepsFile;
  bool keep = false;
  std::string binary = TOLVEK_BINARY;
  std::string peer = TOLVEK_BENCH_CURSES;
  std::string floor = TOLVEK_BENCH_FLOOR;
  bool terminalRepeats = true;  // tolvek's terminal repeats glyphs (REP)
};

const std::vector<std::string>& ChildEnvironment() {
  static const std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                               "PATH=/usr/bin:/bin", "HOME=/tmp"};
  return env;
}

// ---------------------------------------------------------------------------------------------
// Reading a program's answer to a step.

struct Collected {
  std::string bytes;
  bool matched = false;
  ScreenState screen;
};

// Reads until the screen shows `expected` and nothing more comes for a short while, or until
// the output has been quiet for longer without the screen ever matching.
Collected Collect(PtyProcess& program, VtScreen& vt, const ScreenState& expected, int maxMs = 3000) {
  constexpr int QuietAfterMatchMs = 5;
  constexpr int QuietWithoutMatchMs = 40;
  Collected c;
  const auto start = Clock::now();
  c.matched = Compare(expected, vt.Snapshot()).Same();
  for (;;) {
    std::string chunk;
    if (!program.Read(chunk, c.matched ? QuietAfterMatchMs : QuietWithoutMatchMs)) break;
    vt.Feed(chunk);
    if (std::string answers = vt.TakeAnswers(); !answers.empty()) program.Send(answers);
    c.bytes += chunk;
    c.matched = Compare(expected, vt.Snapshot()).Same();
    if (Milliseconds(Clock::now() - start) > maxMs) break;
  }
  c.screen = vt.Snapshot();
  return c;
}

std::string StepBytes(VtScreen& vt, const Step& step) {
  if (step.paste) {
    std::string text;
    for (const Key& key : step.keys) text += key.ch;
    return vt.PasteBytes(text);
  }
  std::string bytes;
  for (const Key& key : step.keys) bytes += vt.KeyBytes(key);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// The session.

struct StepResult {
  long long bytes = 0;
  long long writes = 0;
  bool matched = false;
  std::string difference;
  ScreenState screen;
  StateCell penBefore;  // the terminal's pen when the step began
};

// How the terminal was left when the program ended.
struct Aftermath {
  bool checked = false;
  bool penPlain = false;        // SGR 0: the terminal's own colours
  bool cursorKeysPlain = false; // Down sends CSI B again
  bool pastePlain = false;      // bracketed paste is off
  bool cursorShown = false;
  bool mainScreen = false;      // what the program showed last is still there (no alternate screen)
  int defaultColourCells = 0;   // cells of the last frame before Quit that show default colours
};

struct SessionResult {
  std::vector<StepResult> steps;
  Aftermath after;
  std::string stream;  // everything the program wrote, all steps in order
  int exitStatus = -2;
  long long peakKiB = 0;
  bool fileSame = false;
  std::size_t fileBytes = 0;
};

SessionResult RunSession(const Options& options, const std::vector<Step>& steps, const ModelRun& model,
                         const std::string& dir) {
  SessionResult result;
  PtyProcess program({options.binary}, ChildEnvironment(), dir);
  VtScreen vt(options.terminalRepeats);
  const std::size_t count = std::min(steps.size(), model.screens.size());
  for (std::size_t k = 0; k < count; ++k) {
    const ProcessCounters before = program.Counters();
    const StateCell penBefore = vt.Pen();
    if (k == count - 1) {
      result.peakKiB = before.peakKiB;
      result.after.defaultColourCells = vt.CellsOnDefaultColours();
    }
    if (k > 0) program.Send(StepBytes(vt, steps[k]));
    Collected c = Collect(program, vt, model.screens[k]);
    StepResult r;
    result.stream += c.bytes;
    r.bytes = static_cast<long long>(c.bytes.size());
    const ProcessCounters after = program.Counters();
    r.writes = after.callsKnown && before.callsKnown ? after.writeCalls - before.writeCalls : -1;
    r.matched = c.matched;
    if (!c.matched) r.difference = Compare(model.screens[k], c.screen).Describe(model.screens[k], c.screen);
    r.screen = c.screen;
    r.penBefore = penBefore;
    result.steps.push_back(std::move(r));
    if (program.Ended()) break;
  }
  std::string rest;
  for (int i = 0; i < 100 && !program.Ended(); ++i) program.Read(rest, 20);
  if (program.Ended()) {
    result.exitStatus = program.Wait();
    Aftermath& a = result.after;
    a.checked = true;
    a.penPlain = vt.PenIsPlain();
    a.cursorKeysPlain = vt.KeyBytes(Key{Key::Down}) == "\x1b[B";
    a.pastePlain = vt.PasteBytes("x") == "x";
    const ScreenState last = vt.Snapshot();
    a.cursorShown = last.cursorVisible != 0;
    a.mainScreen = !result.steps.empty() && result.steps.back().matched;
  } else {
    program.Kill();
    result.exitStatus = -1;
  }
  const std::string file = ReadFileBytes(dir + "/TOLVEK.APP");
  result.fileBytes = file.size();
  result.fileSame = file == model.applicationFile;
  return result;
}

// ---------------------------------------------------------------------------------------------
// The ncurses peer replaying the same screens.

struct PeerStep {
  long long bytes = 0;
  long long writes = 0;
  bool matched = false;
};

std::vector<PeerStep> ReplayWithCurses(const Options& options, const std::string& screensFile,
                                       const std::vector<ScreenState>& screens, const std::string& outFile,
                                       bool defaultColours) {
  std::string command = "LINES=25 COLUMNS=80 TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + options.peer +
                        "' replay '" + screensFile + "' '" + outFile + "'" + (defaultColours ? " default-colours" : "");
  std::vector<PeerStep> steps;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return steps;
  long long bytes, writes;
  while (std::fscanf(pipe, "%lld %lld", &bytes, &writes) == 2) steps.push_back(PeerStep{bytes, writes, false});
  pclose(pipe);
  // The peer's own output, replayed through the emulator screen by screen, must give the
  // screens it was asked to draw.
  const std::string output = ReadFileBytes(outFile);
  VtScreen vt;
  std::size_t at = 0;
  for (std::size_t k = 0; k < steps.size() && k < screens.size(); ++k) {
    vt.Feed(std::string_view(output).substr(at, static_cast<std::size_t>(steps[k].bytes)));
    at += static_cast<std::size_t>(steps[k].bytes);
    steps[k].matched = Compare(screens[k], vt.Snapshot()).Same();
  }
  return steps;
}

void SaveScreens(const std::string& path, const std::vector<ScreenState>& screens) {
  std::ofstream out(path, std::ios::binary);
  for (const ScreenState& s : screens) out.write(reinterpret_cast<const char*>(&s), sizeof s);
}

// ---------------------------------------------------------------------------------------------
// The floor's first frame: a plain encoding that the raw echo program writes in one go.

std::string EncodeFrame(const ScreenState& s) {
  std::string out = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  int row = 1, column = 1, fg = 7, bg = 0;
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) {
      const StateCell& cell = s.At(r, c);
      if (cell.ch == ' ' && cell.background == 0) continue;
      if (r != row || c != column) out += "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
      const int wantFg = cell.ch == ' ' ? fg : cell.foreground;
      if (wantFg != fg || cell.background != bg) {
        const int a = AnsiFromPc(wantFg);
        out += "\x1b[" + std::to_string(a < 8 ? 30 + a : 90 + a - 8) + ";" +
               std::to_string(40 + AnsiFromPc(cell.background)) + "m";
        fg = wantFg;
        bg = cell.background;
      }
      AppendUtf8(out, cell.ch);
      row = r;
      column = c + 1;
      if (column > Columns) row = 0;  // the cursor waits to wrap: place it anew
    }
  if (s.cursorVisible)
    out += "\x1b[" + std::to_string(s.cursorRow) + ";" + std::to_string(s.cursorColumn) + "H\x1b[?25h";
  return out;
}

// ---------------------------------------------------------------------------------------------
// The three live programs: startup, idle and latency.

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::string dir;
};

// Starts a program and waits for its first complete frame; returns the milliseconds taken.
std::optional<double> StartUntilFirstFrame(PtyProcess& program, VtScreen& vt, const ScreenState& first) {
  for (;;) {
    if (Compare(first, vt.Snapshot()).Same()) return Milliseconds(Clock::now() - program.Started());
    std::string chunk;
    if (!program.Read(chunk, 300)) return std::nullopt;
    vt.Feed(chunk);
    if (std::string answers = vt.TakeAnswers(); !answers.empty()) program.Send(answers);
  }
}

struct Stats {
  std::vector<double> values;
  int lost = 0;
  double Percentile(double p) const {
    if (values.empty()) return NAN;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    // The smallest value with at least a share p of all values at or below it (p 0: the least).
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::min(rank == 0 ? 0 : rank - 1, v.size() - 1)];
  }
  double Median() const { return Percentile(0.5); }
};

struct Idle {
  long long ticks = 0, wakeUps = 0;
  bool valid = false;
};

// One figure of the table.
struct Figure {
  double value = NAN;
  bool valid = true;  // every step it rests on showed the right screen
  // For a timing taken in several runs: the least and the most of the runs' figures.
  double least = NAN, most = NAN;
  bool spread = false;  // show "least-most" instead of the value
};

struct LiveResult {
  Stats startup[3];
  Stats latency[3];
  std::vector<Stats> latencyRuns[3];  // the same keys, one Stats per field run
  Figure pasteCpuMs{NAN, true};       // tolvek only: CPU time for the long paste into a field
  Stats escape;  // tolvek only: a lone Esc until the field is empty
  // Per timed key (the Ctrl-U every 200 keys included): read() and write() calls, wake-ups.
  double readsPerKey[3] = {NAN, NAN, NAN}, writesPerKey[3] = {NAN, NAN, NAN}, wakeUpsPerKey[3] = {NAN, NAN, NAN};
  Idle idleMenu[3], idleForm[3];
  long long peakKiB[3] = {0, 0, 0};
  long long firstFrameWrites[3] = {-1, -1, -1};  // write() calls up to the first frame, on the pty
  bool oursInField = false;
};

// The cell where the p-th character of the first answer of a form shows (row 8, column 36 on).
void FieldCell(int p, int& row, int& column) {
  row = 8 + (35 + p) / Columns;
  column = (35 + p) % Columns + 1;
}

// Sends one character and waits for its echo: for the floor the first byte back, for the
// others the character in its cell of the field.
std::optional<double> TimeKey(PtyProcess& program, VtScreen& vt, char ch, int position, bool floor) {
  int row, column;
  FieldCell(position, row, column);
  const std::string bytes = vt.KeyBytes(Key{Key::Character, ch});
  const auto start = Clock::now();
  program.Send(bytes);
  for (;;) {
    const double spent = Milliseconds(Clock::now() - start);
    if (spent > 1000) return std::nullopt;
    std::string chunk;
    if (!program.Read(chunk, 1000 - static_cast<int>(spent))) return std::nullopt;
    vt.Feed(chunk);
    if (floor || vt.CellAt(row, column).ch == static_cast<unsigned char>(ch)) {
      const double ms = Milliseconds(Clock::now() - start);
      // Take whatever else belongs to this echo before the next key.
      for (chunk.clear(); program.Read(chunk, 1); chunk.clear()) vt.Feed(chunk);
      return ms;
    }
  }
}

// Sends a lone Esc into a field holding one character and waits until the field is empty: the
// decoder must wait a moment to tell a lone Esc from the start of a key sequence.
std::optional<double> TimeLoneEscape(PtyProcess& program, VtScreen& vt) {
  const auto start = Clock::now();
  program.Send("\x1b");
  for (;;) {
    const double spent = Milliseconds(Clock::now() - start);
    if (spent > 2000) return std::nullopt;
    std::string chunk;
    if (!program.Read(chunk, 2000 - static_cast<int>(spent))) return std::nullopt;
    vt.Feed(chunk);
    if (vt.CellAt(8, 36).ch == ' ') return Milliseconds(Clock::now() - start);
  }
}

void ClearField(PtyProcess& program, VtScreen& vt) {
  program.Send(vt.KeyBytes(Key{Key::CtrlU}));
  std::string chunk;
  const auto start = Clock::now();
  while (Milliseconds(Clock::now() - start) < 1000) {
    if (!program.Read(chunk, 20) && vt.CellAt(8, 36).ch == ' ') break;
    vt.Feed(chunk);
    chunk.clear();
  }
}

// Pastes a long text into the empty field (all but the first 255 characters are refused with the
// bell) and takes the CPU time the program spends on it, until its output has been quiet for a
// while and the field shows the first 255 characters. Not valid when it does not.
Figure TimePaste(PtyProcess& program, VtScreen& vt, const Options& options) {
  ClearField(program, vt);
  const std::string sentence = "The quick brown fox jumps over the lazy dog. ";
  std::string text;
  while (text.size() < static_cast<std::size_t>(options.pasteKiB) * 1024) text += sentence;
  text.resize(static_cast<std::size_t>(options.pasteKiB) * 1024);
  const ProcessCounters before = program.Counters();
  program.Send(vt.PasteBytes(text));
  std::string chunk;
  while (program.Read(chunk, 200)) vt.Feed(chunk), chunk.clear();
  const ProcessCounters after = program.Counters();
  int row, column;
  FieldCell(254, row, column);
  const bool filled = vt.CellAt(row, column).ch == static_cast<unsigned char>(text[254]);
  FieldCell(255, row, column);
  const bool nothingMore = vt.CellAt(row, column).ch == ' ';
  if (before.cpuNs < 0 || after.cpuNs < 0) return Figure{NAN, true};
  return Figure{static_cast<double>(after.cpuNs - before.cpuNs) / 1e6, filled && nothingMore && !program.Ended()};
}

Idle MeasureIdle(PtyProcess& program, const ProcessCounters& before) {
  const ProcessCounters after = program.Counters();
  return Idle{after.cpuTicks - before.cpuTicks, after.wakeUps - before.wakeUps, !program.Ended()};
}

LiveResult RunLive(const Options& options, const std::vector<Step>& steps, const ModelRun& model,
                   const std::string& dir, const std::string& screensFile) {
  LiveResult result;
  const ScreenState& first = model.screens.front();
  const std::string frame = EncodeFrame(first);
  const Contender contenders[3] = {
      {"tolvek", {options.binary}, dir + "/live"},
      {"ncurses", {options.peer, "echo", screensFile}, dir},
      {"floor", {options.floor, frame}, dir},
  };
  std::filesystem::create_directories(dir + "/live");

  // Startup, interleaved so that all three see the same machine.
  for (int i = 0; i < options.startups; ++i)
    for (int j = 0; j < 3; ++j) {
      const Contender& who = contenders[(i + j) % 3];
      const int index = static_cast<int>(&who - contenders);
      if (result.startup[index].lost >= 2) continue;  // its screen is wrong: no point in more
      PtyProcess program(who.argv, ChildEnvironment(), who.dir);
      VtScreen vt(index != 0 || options.terminalRepeats);
      if (auto ms = StartUntilFirstFrame(program, vt, first)) result.startup[index].values.push_back(*ms);
      else ++result.startup[index].lost;
    }

  // One long-lived process of each.
  std::vector<std::unique_ptr<PtyProcess>> programs;
  std::vector<std::unique_ptr<VtScreen>> screens;
  bool up[3];
  for (int j = 0; j < 3; ++j) {
    programs.push_back(std::make_unique<PtyProcess>(contenders[j].argv, ChildEnvironment(), contenders[j].dir));
    screens.push_back(std::make_unique<VtScreen>(j != 0 || options.terminalRepeats));
    // A program whose screen is wrong still runs: wait for its first frame to be over instead.
    up[j] = StartUntilFirstFrame(*programs[j], *screens[j], first).has_value() ||
            (Collect(*programs[j], *screens[j], first), !programs[j]->Ended());
    const ProcessCounters counters = programs[j]->Counters();
    if (up[j] && counters.callsKnown) result.firstFrameWrites[j] = counters.writeCalls;
  }
  auto idle = [&](Idle* into) {
    ProcessCounters before[3];
    for (int j = 0; j < 3; ++j) before[j] = programs[j]->Counters();
    std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
    for (int j = 0; j < 3; ++j)
      if (up[j]) into[j] = MeasureIdle(*programs[j], before[j]);
  };
  idle(result.idleMenu);

  // Into the first field of the personal form: the session's steps 1 to 4.
  // The echo is looked for in its cell, so latency is measured even while other cells differ.
  if (up[0] && model.screens.size() > 4) {
    for (std::size_t k = 1; k <= 4; ++k) {
      programs[0]->Send(StepBytes(*screens[0], steps[k]));
      Collect(*programs[0], *screens[0], model.screens[k]);
    }
    result.oursInField = !programs[0]->Ended() && model.screens[4].cursorVisible && model.screens[4].cursorRow == 8 &&
                         model.screens[4].cursorColumn == 36;
  }
  idle(result.idleForm);

  // Key-to-echo latency, one key to each in turn.
  constexpr int FieldRun = 200;
  ProcessCounters beforeKeys[3];
  for (int j = 0; j < 3; ++j) beforeKeys[j] = programs[j]->Counters();
  for (int i = 0; i < options.keys; ++i) {
    const int position = i % FieldRun;
    const char ch = static_cast<char>('a' + i % 26);
    for (int j = 0; j < 3; ++j) {
      const int index = (i + j) % 3;
      if (!up[index] || (index == 0 && !result.oursInField)) continue;
      if (position == 0 && i > 0 && index != 2) ClearField(*programs[index], *screens[index]);
      if (auto ms = TimeKey(*programs[index], *screens[index], ch, position, index == 2)) {
        result.latency[index].values.push_back(*ms);
        const std::size_t run = static_cast<std::size_t>(i / FieldRun);
        if (result.latencyRuns[index].size() <= run) result.latencyRuns[index].resize(run + 1);
        result.latencyRuns[index][run].values.push_back(*ms);
      } else if (++result.latency[index].lost > 10)
        up[index] = false;
    }
  }
  for (int j = 0; j < 3; ++j) {
    const double keys = static_cast<double>(result.latency[j].values.size());
    if (!up[j] || keys == 0) continue;
    const ProcessCounters after = programs[j]->Counters();
    result.wakeUpsPerKey[j] = static_cast<double>(after.wakeUps - beforeKeys[j].wakeUps) / keys;
    if (!after.callsKnown || !beforeKeys[j].callsKnown) continue;
    result.readsPerKey[j] = static_cast<double>(after.readCalls - beforeKeys[j].readCalls) / keys;
    result.writesPerKey[j] = static_cast<double>(after.writeCalls - beforeKeys[j].writeCalls) / keys;
  }
  if (up[0] && result.oursInField) {
    ClearField(*programs[0], *screens[0]);
    for (int i = 0; i < 20; ++i) {
      if (!TimeKey(*programs[0], *screens[0], 'x', 0, false)) break;
      if (auto ms = TimeLoneEscape(*programs[0], *screens[0])) result.escape.values.push_back(*ms);
      else ++result.escape.lost;
    }
  }
  for (int j = 0; j < 3; ++j) result.peakKiB[j] = programs[j]->Counters().peakKiB;
  // Last, so that the peak memory above does not include it.
  if (up[0] && result.oursInField && options.pasteKiB > 0) result.pasteCpuMs = TimePaste(*programs[0], *screens[0], options);
  return result;
}

// ---------------------------------------------------------------------------------------------
// The table.


std::string Format(const Figure& f, int decimals = 0) {
  if (std::isnan(f.value)) return "n/a";
  char buffer[64];
  if (f.spread)
    std::snprintf(buffer, sizeof buffer, "%.*f-%.*f%s", decimals, f.least, decimals, f.most, f.valid ? "" : "!");
  else
    std::snprintf(buffer, sizeof buffer, "%.*f%s", decimals, f.value, f.valid ? "" : "!");
  return buffer;
}

// ours / other. Where both were taken in several runs and the runs' figures of one reach into
// the other's, the difference is not beyond the noise: no ratio ("~").
std::string Ratio(const Figure& ours, const Figure& other) {
  if (!ours.valid || !other.valid || std::isnan(ours.value) || std::isnan(other.value)) return "-";
  if (!std::isnan(ours.least) && !std::isnan(other.least) && ours.least <= other.most && other.least <= ours.most)
    return "~";
  if (other.value == 0) return ours.value == 0 ? "1.00" : "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", ours.value / other.value);
  return buffer;
}

// One row of the table. `echo` is the raw echo program (live figures); `changed`, `changedBytes`
// and `bound` describe a step's screens (byte figures), `bound` also the least write() calls.
struct Others {
  Figure curses, cursesDefault, echo, changed, changedBytes, bound;
};

void Row(const std::string& name, const Figure& ours, const Others& c, int decimals = 0) {
  std::printf("| %-50s | %11s | %11s | %11s | %11s | %9s | %9s | %9s | %8s | %8s | %8s | %8s |\n", name.c_str(),
              Format(ours, decimals).c_str(), Format(c.curses, decimals).c_str(),
              Format(c.cursesDefault, decimals).c_str(), Format(c.echo, decimals).c_str(), Format(c.changed).c_str(),
              Format(c.changedBytes).c_str(), Format(c.bound).c_str(), Ratio(ours, c.curses).c_str(),
              Ratio(ours, c.cursesDefault).c_str(), Ratio(ours, c.echo).c_str(), Ratio(ours, c.bound).c_str());
}

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}


// ---------------------------------------------------------------------------------------------
// Putting it together.

struct Results {
  const std::vector<Step>& steps;
  const ModelRun& model;
  SessionResult session;
  std::vector<PeerStep> curses, cursesDefault;
  std::vector<long long> changed, changedBytes;  // the cells each step changes, their UTF-8 bytes
  std::vector<long long> bound;                  // a lower bound for each step's bytes
  LiveResult live;
  bool terminalRepeats = true;
};

// The screens for the peer: what the terminal showed, where it was right. A blank's foreground
// cannot be seen, so the terminal cannot tell it; the peer gets the program's own, as an
// ncurses program drawing the same texts in the same colours would have it.
std::vector<ScreenState> PeerScreens(const SessionResult& session, const ModelRun& model) {
  std::vector<ScreenState> screens;
  for (std::size_t k = 0; k < session.steps.size(); ++k) {
    if (!session.steps[k].matched) {
      screens.push_back(model.screens[k]);
      continue;
    }
    ScreenState s = session.steps[k].screen;
    for (std::size_t i = 0; i < s.cells.size(); ++i)
      if (s.cells[i].ch == ' ') s.cells[i].foreground = model.screens[k].cells[i].foreground;
    screens.push_back(s);
  }
  return screens;
}

// What changed from one screen to the next: the cells, and the UTF-8 bytes of their characters.
// Neither is a floor: REP, ECH and EL set many cells in a few bytes, while cursor moves and
// colour changes cost bytes that no cell count holds.
void CountChanges(const std::vector<ScreenState>& screens, Results& r) {
  for (std::size_t k = 0; k < screens.size(); ++k) {
    const ScreenState& before = k == 0 ? BlankScreen() : screens[k - 1];
    long long n = 0;
    std::string glyphs;
    for (std::size_t i = 0; i < before.cells.size(); ++i)
      if (VisiblyDifferent(before.cells[i], screens[k].cells[i])) ++n, AppendUtf8(glyphs, screens[k].cells[i].ch);
    r.changed.push_back(n);
    r.changedBytes.push_back(static_cast<long long>(glyphs.size()));
    const StateCell pen = k == 0 || k >= r.session.steps.size() ? StateCell{} : r.session.steps[k].penBefore;
    r.bound.push_back(LowerBound(before, screens[k], pen, r.terminalRepeats, k == 0));
  }
}

void WriteSteps(const std::string& path, const Results& r) {
  std::ofstream out(path);
  out << "step\tname\tours_bytes\tours_writes\tscreen\tncurses_bytes\tncurses_default_bytes\tncurses_writes"
         "\tchanged_cells\tchanged_utf8_bytes\tlower_bound\tnote\n";
  for (std::size_t k = 0; k < r.session.steps.size(); ++k) {
    const StepResult& s = r.session.steps[k];
    out << k << '\t' << r.steps[k].name << '\t' << s.bytes << '\t' << s.writes << '\t'
        << (s.matched ? "ok" : "DIFFERS") << '\t' << (k < r.curses.size() ? r.curses[k].bytes : -1) << '\t'
        << (k < r.cursesDefault.size() ? r.cursesDefault[k].bytes : -1) << '\t'
        << (k < r.curses.size() ? r.curses[k].writes : -1) << '\t' << r.changed[k] << '\t' << r.changedBytes[k]
        << '\t' << r.bound[k] << '\t' << s.difference << (r.model.wroteFile[k] ? " (appends to TOLVEK.APP)" : "") << '\n';
  }
}

void PrintSummary(const Results& r) {
  int matched = 0, peerMatched = 0, peerDefaultMatched = 0;
  for (const auto& s : r.session.steps) matched += s.matched;
  for (const auto& p : r.curses) peerMatched += p.matched;
  for (const auto& p : r.cursesDefault) peerDefaultMatched += p.matched;
  std::printf("tolvek benchmark: %zu steps scripted, %zu run, %d screens matched the program's own grid\n",
              r.steps.size(), r.session.steps.size(), matched);
  std::printf("tolvek's terminal: libvterm, %s\n",
              r.terminalRepeats ? "repeats glyphs on REP" : "ignores REP (dropped before libvterm)");
  std::printf("session: exit status %d, TOLVEK.APP %s (%zu bytes)%s\n", r.session.exitStatus,
              r.session.fileSame ? "identical to the in-process run" : "DIFFERS from the in-process run",
              r.session.fileBytes, r.model.ended ? "" : "; the program did not end within the script");
  const Aftermath& a = r.session.after;
  auto yes = [](bool b) { return b ? "yes" : "NO"; };
  if (a.checked)
    std::printf("terminal after the exit: colours reset %s, cursor shown %s, cursor keys plain %s, bracketed paste "
                "off %s, exit text left on screen %s; cells on the terminal's default colours before Quit: %d\n",
                yes(a.penPlain), yes(a.cursorShown), yes(a.cursorKeysPlain), yes(a.pastePlain), yes(a.mainScreen),
                a.defaultColourCells);
  std::printf("ncurses peer: %d of %zu screens reproduced; with default colours %d of %zu\n", peerMatched,
              r.curses.size(), peerDefaultMatched, r.cursesDefault.size());
  int shown = 0;
  for (std::size_t k = 0; k < r.session.steps.size() && shown < 5; ++k)
    if (!r.session.steps[k].matched) {
      std::printf("  screen differs at step %zu (%s): %s\n", k, r.steps[k].name.c_str(),
                  r.session.steps[k].difference.c_str());
      ++shown;
    }
}

enum class Source { Tolvek, Curses, CursesDefault, Changed, ChangedBytes, Bound };

// The bytes one source sent in step k, and whether its screen matched; nothing where the source
// has no such step.
std::optional<std::pair<long long, bool>> StepBytes(const Results& r, std::size_t k, Source source) {
  switch (source) {
    case Source::Tolvek: return std::pair{r.session.steps[k].bytes, r.session.steps[k].matched};
    case Source::Curses:
      if (k < r.curses.size()) return std::pair{r.curses[k].bytes, r.curses[k].matched};
      return std::nullopt;
    case Source::CursesDefault:
      if (k < r.cursesDefault.size()) return std::pair{r.cursesDefault[k].bytes, r.cursesDefault[k].matched};
      return std::nullopt;
    case Source::Changed: return std::pair{r.changed[k], true};
    case Source::ChangedBytes: return std::pair{r.changedBytes[k], true};
    case Source::Bound: return std::pair{r.bound[k], true};
  }
  return std::nullopt;
}

// A byte figure: the median over the steps of one kind.
Figure BytesFigure(const Results& r, StepKind kind, Source source) {
  std::vector<double> values;
  bool valid = true;
  for (std::size_t k = 0; k < r.session.steps.size(); ++k) {
    if (r.steps[k].kind != kind) continue;
    if (const auto step = StepBytes(r, k, source)) {
      values.push_back(static_cast<double>(step->first));
      valid = valid && step->second;
    }
  }
  return Figure{Median(values), valid};
}

// write() calls per frame: over the steps with output, leaving out those that also write the
// application file, and the exit.
Figure WritesFigure(const Results& r, Source source, bool most) {
  std::vector<double> values;
  bool valid = true;
  for (std::size_t k = 0; k + 1 < r.session.steps.size(); ++k) {
    if (r.model.wroteFile[k]) continue;
    const StepResult& s = r.session.steps[k];
    // A negative count: the kernel did not tell.
    if (source == Source::Tolvek && s.bytes > 0 && s.writes >= 0)
      values.push_back(static_cast<double>(s.writes)), valid &= s.matched;
    const std::vector<PeerStep>& peer = source == Source::Curses ? r.curses : r.cursesDefault;
    if (source != Source::Tolvek && k < peer.size() && peer[k].bytes > 0 && peer[k].writes >= 0)
      values.push_back(static_cast<double>(peer[k].writes));
  }
  if (values.empty()) return Figure{NAN, true};
  return Figure{most ? *std::max_element(values.begin(), values.end()) : Median(values), valid};
}

void PrintTable(const Results& r, const Options& options) {
  std::printf("\n| %-50s | %11s | %11s | %11s | %11s | %9s | %9s | %9s | %8s | %8s | %8s | %8s |\n", "figure",
              "tolvek", "ncurses", "ncurses dc", "raw echo", "changed", "chg UTF-8", "bound", "/ncurses", "/nc dc",
              "/raw echo", "/bound");
  std::printf("|%s|", std::string(52, '-').c_str());
  for (int i = 0; i < 4; ++i) std::printf("%s|", std::string(13, '-').c_str());
  for (int i = 0; i < 3; ++i) std::printf("%s|", std::string(11, '-').c_str());
  for (int i = 0; i < 4; ++i) std::printf("%s|", std::string(10, '-').c_str());
  std::printf("\n");
  const Figure none{NAN, true};
  const LiveResult& live = r.live;

  // A lower bound is shown where it is close enough to say something: the first frame (from a
  // fresh terminal), the echo and the paste (see LowerBound).
  const struct {
    const char* name;
    StepKind kind;
    bool bound;
  } byteRows[] = {{"bytes: first frame", StepKind::Start, true},
                  {"bytes: highlight move (median)", StepKind::Move, false},
                  {"bytes: menu-to-form redraw (median)", StepKind::Redraw, false},
                  {"bytes: one echoed character (median)", StepKind::Echo, true},
                  {"bytes: paste of 255 characters", StepKind::Paste, true},
                  {"bytes: three arrows typed ahead (median)", StepKind::TypedAhead, false}};
  for (const auto& row : byteRows)
    Row(row.name, BytesFigure(r, row.kind, Source::Tolvek),
        Others{BytesFigure(r, row.kind, Source::Curses), BytesFigure(r, row.kind, Source::CursesDefault), none,
               BytesFigure(r, row.kind, Source::Changed), BytesFigure(r, row.kind, Source::ChangedBytes),
               row.bound ? BytesFigure(r, row.kind, Source::Bound) : none});

  // The whole session, every step summed.
  auto total = [&](Source source) {
    double sum = 0;
    bool valid = true;
    for (std::size_t k = 0; k < r.session.steps.size(); ++k) {
      if (const auto step = StepBytes(r, k, source)) {
        sum += static_cast<double>(step->first);
        valid = valid && step->second;
      }
    }
    return Figure{sum, valid};
  };
  Row("bytes: the whole session", total(Source::Tolvek),
      Others{total(Source::Curses), total(Source::CursesDefault), none, total(Source::Changed),
             total(Source::ChangedBytes), none});

  // Typed-ahead keys should give one frame: one write() for the three keys. A frame cannot take
  // fewer than one write().
  const Figure one{1};
  std::vector<double> typedAhead;
  bool typedAheadValid = true;
  for (std::size_t k = 0; k < r.session.steps.size(); ++k)
    if (r.steps[k].kind == StepKind::TypedAhead && r.session.steps[k].writes >= 0) {
      typedAhead.push_back(static_cast<double>(r.session.steps[k].writes));
      typedAheadValid = typedAheadValid && r.session.steps[k].matched;
    }
  Row("write() calls for three arrows typed ahead (most)",
      Figure{typedAhead.empty() ? NAN : *std::max_element(typedAhead.begin(), typedAhead.end()), typedAheadValid},
      Others{none, none, none, none, none, one});
  Row("write() calls per frame (median)", WritesFigure(r, Source::Tolvek, false),
      Others{WritesFigure(r, Source::Curses, false), WritesFigure(r, Source::CursesDefault, false), none, none, none,
             one});
  Row("write() calls per frame (most)", WritesFigure(r, Source::Tolvek, true),
      Others{WritesFigure(r, Source::Curses, true), WritesFigure(r, Source::CursesDefault, true), none, none, none,
             one});
  auto firstWrites = [&](int j) {
    return Figure{live.firstFrameWrites[j] >= 0 ? static_cast<double>(live.firstFrameWrites[j]) : NAN, true};
  };
  Row("write() calls for the first frame on the pty", firstWrites(0),
      Others{firstWrites(1), none, firstWrites(2), none, none, one});

  auto stat = [](const Stats& s, double p) { return Figure{s.values.empty() ? NAN : s.Percentile(p), s.lost == 0}; };
  // Latency: over all keys, with the least and most of the runs' figures (a run: the keys typed
  // into the field between two Ctrl-U).
  auto runs = [&](int j, double p, bool spread) {
    Figure f = stat(live.latency[j], p);
    for (const Stats& run : live.latencyRuns[j]) {
      if (run.values.empty()) continue;
      const double v = run.Percentile(p);
      f.least = std::isnan(f.least) ? v : std::min(f.least, v);
      f.most = std::isnan(f.most) ? v : std::max(f.most, v);
    }
    f.spread = spread && !std::isnan(f.least);
    return f;
  };
  for (const auto& [label, p] : {std::pair{"median", 0.5}, std::pair{"99th percentile", 0.99}}) {
    const std::string name = std::string("key-to-echo latency, ") + label;
    Row(name + " (ms)", runs(0, p, false), Others{runs(1, p, false), none, runs(2, p, false), none, none, none}, 3);
    Row(name + ", runs " + std::to_string(live.latencyRuns[0].size()) + " (ms)", runs(0, p, true),
        Others{runs(1, p, true), none, runs(2, p, true), none, none, none}, 3);
  }
  auto perKey = [](const double* values, int j) { return Figure{values[j], true}; };
  Row("read() calls per echoed key", perKey(live.readsPerKey, 0),
      Others{perKey(live.readsPerKey, 1), none, perKey(live.readsPerKey, 2), none, none, none}, 2);
  Row("write() calls per echoed key", perKey(live.writesPerKey, 0),
      Others{perKey(live.writesPerKey, 1), none, perKey(live.writesPerKey, 2), none, none, none}, 2);
  Row("wake-ups per echoed key", perKey(live.wakeUpsPerKey, 0),
      Others{perKey(live.wakeUpsPerKey, 1), none, perKey(live.wakeUpsPerKey, 2), none, none, none}, 2);
  Row("lone Esc to its effect in a field, median (ms)", stat(live.escape, 0.5), Others{none, none, none, none, none, none},
      3);
  Row("startup to first complete frame, median (ms)", stat(live.startup[0], 0.5),
      Others{stat(live.startup[1], 0.5), none, stat(live.startup[2], 0.5), none, none, none}, 3);
  Row("startup to first complete frame, fastest (ms)", stat(live.startup[0], 0),
      Others{stat(live.startup[1], 0), none, stat(live.startup[2], 0), none, none, none}, 3);

  auto peak = [&](int j) { return Figure{live.peakKiB[j] > 0 ? static_cast<double>(live.peakKiB[j]) : NAN, true}; };
  Row("peak RSS after first frame, idle, " + std::to_string(options.keys) + " keys (KiB)", peak(0),
      Others{peak(1), none, peak(2), none, none, none});
  Row("peak RSS over the whole session (KiB)",
      Figure{r.session.peakKiB > 0 ? static_cast<double>(r.session.peakKiB) : NAN, true},
      Others{none, none, none, none, none, none});

  auto idle = [](const Idle& i, bool ticks) {
    return Figure{i.valid ? static_cast<double>(ticks ? i.ticks : i.wakeUps) : NAN, true};
  };
  const std::string secs = std::to_string(options.idleSeconds) + " s";
  for (const bool ticks : {true, false}) {
    const std::string what = ticks ? "CPU ticks, " : "wake-ups, ";
    Row(what + secs + " idle at the menu", idle(live.idleMenu[0], ticks),
        Others{idle(live.idleMenu[1], ticks), none, idle(live.idleMenu[2], ticks), none, none, none});
  }
  for (const bool ticks : {true, false}) {
    const std::string what = ticks ? "CPU ticks, " : "wake-ups, ";
    Row(what + secs + " idle in a form field", live.oursInField ? idle(live.idleForm[0], ticks) : none,
        Others{idle(live.idleForm[1], ticks), none, idle(live.idleForm[2], ticks), none, none, none});
  }
  Row("CPU for a paste of " + std::to_string(options.pasteKiB) + " KiB into a field (ms)", live.pasteCpuMs,
      Others{none, none, none, none, none, none}, 0);

  std::printf("\nlatency keys: tolvek %zu (%d lost), ncurses %zu (%d lost), raw echo %zu (%d lost); startups: %d each%s\n",
              live.latency[0].values.size(), live.latency[0].lost, live.latency[1].values.size(), live.latency[1].lost,
              live.latency[2].values.size(), live.latency[2].lost, options.startups,
              live.oursInField ? "" : "; tolvek did not reach a form field, no latency or form idle for it");
  std::printf("! = some screen this figure rests on did not match; not counted in the ratios\n");
  std::printf("ncurses dc = ncurses with use_default_colors(); raw echo = a raw-mode program that writes the first\n"
              "frame prepared and echoes every byte it reads; /X = tolvek's figure divided by X's; ~ = the runs of\n"
              "the two overlap, no ratio\n");
  std::printf("changed = cells that changed, chg UTF-8 = their characters' UTF-8 bytes (neither is a floor);\n"
              "bound = a lower bound for any renderer (bytes), or the least write() calls\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--idle-seconds") options.idleSeconds = std::atoi(next().c_str());
    else if (arg == "--keys") options.keys = std::atoi(next().c_str());
    else if (arg == "--startups") options.startups = std::atoi(next().c_str());
    else if (arg == "--paste-kib") options.pasteKiB = std::atoi(next().c_str());
    else if (arg == "--steps") options.stepsFile = next();
    else if (arg == "--keep") options.keep = true;
    else if (arg == "--terminal-without-rep") options.terminalRepeats = false;
    else if (arg == "--binary") options.binary = next();
    else return std::nullopt;
  }
  return options;
}

}  // namespace

int Main(int argc, char** argv) {
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) {
    std::fprintf(stderr,
                 "usage: %s [--idle-seconds N] [--keys N] [--startups N] [--paste-kib N] [--steps FILE] [--keep] "
                 "[--binary PATH] [--terminal-without-rep]\n",
                 argv[0]);
    return 2;
  }
  const Options& options = *parsed;
  signal(SIGPIPE, SIG_IGN);
  char dirTemplate[] = "/tmp/tolvek-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  for (const char* sub : {"/model", "/session"}) std::filesystem::create_directories(dir + sub);

  const std::vector<Step> steps = ScriptedSession();
  const ModelRun model = RunModel(steps, dir + "/model");
  Results r{steps, model, RunSession(options, steps, model, dir + "/session"), {}, {}, {}, {}, {}, {}, options.terminalRepeats};

  const std::vector<ScreenState> screens = PeerScreens(r.session, model);
  const std::string screensFile = dir + "/screens.bin";
  SaveScreens(screensFile, screens);
  r.curses = ReplayWithCurses(options, screensFile, screens, dir + "/curses.out", false);
  r.cursesDefault = ReplayWithCurses(options, screensFile, screens, dir + "/curses-default.out", true);
  CountChanges(screens, r);
  r.live = RunLive(options, steps, model, dir, screensFile);

  if (!options.stepsFile.empty()) WriteSteps(options.stepsFile, r);
  PrintSummary(r);
  PrintTable(r, options);
  if (options.keep) {
    std::ofstream(dir + "/session.out", std::ios::binary) << r.session.stream;
    std::printf("work folder kept: %s (session.out, curses.out, curses-default.out, screens.bin)\n", dir.c_str());
  } else {
    std::filesystem::remove_all(dir);
  }
  // The figures are only reported; the checks decide the exit status.
  bool correct = r.session.exitStatus == 0 && r.session.fileSame && model.ended &&
                 r.session.steps.size() == steps.size();
  for (const StepResult& s : r.session.steps) correct = correct && s.matched;
  return correct ? 0 : 1;
}

}  // namespace tolvek::bench

int main(int argc, char** argv) { return tolvek::bench::Main(argc, argv); }
