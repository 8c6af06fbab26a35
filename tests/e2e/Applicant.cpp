/*
 * Plays a user of the program by sending keys and waiting for known text at fixed places on the
 * screen. Arrow keys are counted from current_, the item chosen last, so a menu move sent to the
 * session without Choose would put later choices off. Each wait hands back its result, and the
 * combined steps stop at the first one that fails.
 */
#include "tests/e2e/Applicant.h"

#include <array>

#include "tests/e2e/Screens.h"

namespace tolvek::e2e {
namespace {

struct FormShape {
  // The blanks are part of the text OpenForm waits for from column 30.
  std::string title;
  int fields;
};

// Item 2 is index 0 and item 10 index 8; an item below 2 wraps to a huge index, so at() throws for
// it as it does above 10.
const FormShape& Shape(int item) {
  static const std::array<FormShape, 9> shapes = {{
      {"    Personal Info", 8},
      {"     Site-Op Info", 10},
      {" BBS-Op Info (Telnet)", 9},
      {"    Artists Info     ", 4},
      {"    Coders Info     ", 4},
      {"    Courier Info     ", 7},
      {"    Cracker Info     ", 6},
      {"    Supplier Info    ", 5},
      {"    WebMaster Info   ", 5},
  }};
  return shapes.at(static_cast<std::size_t>(item - 2));
}

}  // namespace

const std::string& FormTitle(int item) { return Shape(item).title; }
int FieldCount(int item) { return Shape(item).fields; }

testing::AssertionResult Applicant::WaitForFirstMenu() {
  current_ = 1;
  return session_.WaitForText(5, 11, "Available Applications");
}

// From item 1 to item 12 this sends eleven Downs and Enter; choosing the same item again sends
// Enter alone.
void Applicant::Choose(int item) {
  const std::string& move = item > current_ ? keys::Down : keys::Up;
  session_.Send(keys::Times(std::abs(item - current_), move) + keys::Enter);
  current_ = item;
}

testing::AssertionResult Applicant::ReadIntroduction() {
  Choose(Introduction);
  if (auto shown = session_.WaitForText(22, 3, "Press any key to continue: "); !shown) return shown;
  session_.Send(" ");
  return session_.WaitUntil(
      [this] { return session_.Text(5, 11, 22) == "Available Applications" && session_.Text(7, 55, 3) == "Yes"; },
      "the menu with the introduction read");
}

testing::AssertionResult Applicant::OpenForm(int item) {
  Choose(item);
  return session_.WaitForText(5, 30, FormTitle(item));
}

void Applicant::Answer(const std::vector<std::string>& answers) {
  std::string typed;
  for (const auto& answer : answers) typed += answer + keys::Enter;
  session_.Send(typed);
}

testing::AssertionResult Applicant::WaitForConfirmation() { return session_.WaitForText(22, 3, ConfirmationPrompt); }

// Item 4 has its mark on row 10; heading and mark must be there at the same moment.
testing::AssertionResult Applicant::Confirm(int item) {
  session_.Send("Y" + keys::Enter);
  return session_.WaitUntil(
      [&] { return session_.Text(5, 11, 22) == "Available Applications" && session_.Text(6 + item, 55, 3) == "Yes"; },
      "the menu with item " + std::to_string(item) + " completed");
}

testing::AssertionResult Applicant::CompleteForm(int item, std::vector<std::string> answers) {
  // For item 4 this makes nine empty answers, thus nine Enters.
  if (answers.empty()) answers.resize(static_cast<std::size_t>(FieldCount(item)));
  if (auto opened = OpenForm(item); !opened) return opened;
  Answer(answers);
  if (auto asked = WaitForConfirmation(); !asked) return asked;
  return Confirm(item);
}

testing::AssertionResult Applicant::Quit() {
  Choose(12);
  return session_.WaitForExit();
}

testing::AssertionResult Applicant::WaitForMessage(int code) {
  const MenuMessage& message = MenuMessageOf(code);
  return session_.WaitUntil(
      [&] {
        return session_.Text(5, 11, 22) == "Available Applications" &&
               session_.Text(20, message.column, static_cast<int>(message.text.size())) == message.text;
      },
      "menu message " + std::to_string(code));
}

// A failed ASSERT_TRUE leaves SetUp and the test body is skipped. No Enter follows typed_, so the
// field is still being entered.
void TypingAHandle::SetUp() {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  session.Send(typed_);
  ASSERT_TRUE(session.WaitForText(8, 36, typed_));
}

}  // namespace tolvek::e2e
