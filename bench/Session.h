// The scripted session that the benchmark replays, and the program's own grid for each of its
// steps, from running the same code in process on a recording console device.
//
// A step is what the applicant does between two looks at the screen: one key, or one paste.
// Step 0 is the start itself (no key); its screen is the first frame.
#pragma once

#include <string>
#include <vector>

#include "bench/ScreenState.h"
#include "console/ConsoleDevice.h"
#include "console/ScreenGrid.h"
#include "bench/VtScreen.h"

namespace tolvek::bench {

// What a step stands for in the table of figures.
enum class StepKind { Start, Move, Redraw, Echo, Paste, TypedAhead, Other };

struct Step {
  std::string name;
  StepKind kind = StepKind::Other;
  std::vector<Key> keys;
  bool paste = false;  // the keys arrive as one paste
};

std::vector<Step> ScriptedSession();

// The screens the program itself shows after each step, and whether the application file grew.
struct ModelRun {
  std::vector<ScreenState> screens;   // one per step that was reached
  std::vector<ScreenGrid> grids;      // the same, as the console's own grid
  std::vector<CursorView> cursors;
  std::vector<bool> wroteFile;        // the step appended to TOLVEK.APP
  std::string applicationFile;        // its content at the end
  bool ended = false;                 // the program ended within the script
};

// Runs the program's code in process, in folder dir, on the keys of the steps.
ModelRun RunModel(const std::vector<Step>& steps, const std::string& dir);

std::string ReadFileBytes(const std::string& path);

}  // namespace tolvek::bench
