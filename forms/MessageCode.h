// The message that a procedure which refused to run leaves for the next application menu.
#pragma once

namespace tolvek {

// Each code but None selects one of the menu's messages; the menu shows it once and resets the
// code to None.
enum class MessageCode {
  None = 0,
  IntroductionNotRead = 1,       // Personal Info chosen before the introduction was read
  FormAlreadyCompleted = 2,      // a form chosen whose own flag is already "Yes"
  PersonalInfoNotCompleted = 3,  // another form chosen before Personal Info was completed
  OtherSkillChosen = 4,          // Other Skill chosen: it is not available yet
};

}  // namespace tolvek
