// The console device of a real terminal, on termios and poll.
#pragma once

#include <termios.h>

#include <string>

#include "console/ConsoleDevice.h"

namespace tolvek {

class PosixTerminal : public ConsoleDevice {
 public:
  PosixTerminal(int inputFd, int outputFd);
  ~PosixTerminal() override;

  void ReadWaitingKeys(std::deque<Text>& keys) override;
  void WaitForInput() override;
  void Present(const ScreenGrid& grid, const CursorView& cursor) override;
  void Bell() override;
  bool Interactive() const override;
  void Pause(int milliseconds) override;
  void Close(const ScreenGrid& grid, const CursorView& cursor) override;

 private:
  int in_;
  int out_;
  bool rawMode_ = false;
  termios saved_{};
  std::string pending_;
};

}  // namespace tolvek
