// An applicant at the keyboard of a VtermSession: moves through the menu, reads the
// introduction, fills in and confirms forms, quits. Each step waits for the screen it leads to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {

// A form's heading on row 5 from column 30, by menu item 2 to 10.
const std::string& FormTitle(int item);
// The number of answers a form asks for, by menu item 2 to 10.
int FieldCount(int item);
inline const std::string ConfirmationPrompt = "Are all of the above entries correct (Y/N): ";

class Applicant {
 public:
  explicit Applicant(VtermSession& session) : session_(session) {}

  // Waits for the first menu after the start.
  testing::AssertionResult WaitForFirstMenu();
  // Moves the highlight from the item chosen last to this one and presses Enter.
  void Choose(int item);
  testing::AssertionResult ReadIntroduction();
  // Chooses a form and waits until its heading is drawn.
  testing::AssertionResult OpenForm(int item);
  // Types each answer and Enter, all at once, as a quick typist would.
  void Answer(const std::vector<std::string>& answers);
  testing::AssertionResult WaitForConfirmation();
  // Replies "Y" and waits for the menu showing the form completed.
  testing::AssertionResult Confirm(int item);
  // OpenForm, Answer, WaitForConfirmation and Confirm; no answers means all left empty.
  testing::AssertionResult CompleteForm(int item, std::vector<std::string> answers = {});
  // Chooses Quit and waits for the end of the program.
  testing::AssertionResult Quit();
  // Waits for the menu with a message on row 20.
  testing::AssertionResult WaitForMessage(int code);

 private:
  VtermSession& session_;
  int current_ = 1;
};

// A test that starts the program, reads the introduction, opens the personal form and has typed
// the start of a handle into its first field (row 8, from column 36), shown there.
class TypingAHandle : public testing::Test {
 protected:
  explicit TypingAHandle(std::string typed) : typed_(std::move(typed)) {}
  void SetUp() override;

  VtermSession session;
  Applicant applicant{session};

 private:
  std::string typed_;
};

}  // namespace tolvek::e2e
