// Writes pictures of the real program's screens for the documentation: the first menu
// (menu.svg) and a form being filled in (form.svg).
// Usage: tolvek_screenshots <tolvek binary> <output folder>
#include <fstream>
#include <iostream>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ScreenSvg.h"
#include "tests/e2e/Screens.h"

using namespace tolvek::e2e;

namespace {

bool Write(const std::filesystem::path& file, const VtermSession& session) {
  std::ofstream out(file);
  out << ScreenSvg(session);
  std::cout << "wrote " << file.string() << "\n";
  return static_cast<bool>(out);
}

bool Check(const testing::AssertionResult& result) {
  if (!result) std::cerr << result.message() << "\n";
  return static_cast<bool>(result);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <tolvek binary> <output folder>\n";
    return 2;
  }
  const std::string binary = argv[1];
  const std::filesystem::path folder = argv[2];

  VtermSession session;
  Applicant applicant(session);
  session.Start({binary});
  if (!Check(applicant.WaitForFirstMenu()) ||
      !Check(session.WaitUntil([&] { return MenuShowsHighlight(session, Introduction); }, "the first menu")) ||
      !Write(folder / "menu.svg", session))
    return 1;

  // The Artist form, two answers in, the third being typed.
  if (!Check(applicant.ReadIntroduction()) ||
      !Check(applicant.CompleteForm(PersonalInfo, {"Nightjar", "", "", "3", "", "", "", "05-14-1997"})) ||
      !Check(applicant.OpenForm(Artist)))
    return 1;
  applicant.Answer({"ANSI and ASCII", "text-mode drawing editor"});
  session.Send("two art");
  if (!Check(session.WaitForText(10, 36, "two art")) ||
      !Check(session.WaitUntil([&] { return session.Cursor().visible && session.Cursor().column == 43; },
                               "the cursor after the typed text")) ||
      !Write(folder / "form.svg", session))
    return 1;
  return 0;
}
