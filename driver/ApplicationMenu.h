// The application menu: twelve items with a movable highlight, the Required and Completed
// columns, the instruction line and the message of the last refusal.
#pragma once

#include <array>

#include "console/TextConsole.h"
#include "driver/ProgramState.h"

namespace tolvek {

struct MenuMessage {
  MessageCode code;
  int column;
  Text text;
};

// Labels of items 1 to 12, 15 characters each.
extern const std::array<Text, MenuItemCount> MenuItemLabels;
// The message of every code but MessageCode::None, shown on row 20 in light blue.
extern const std::array<MenuMessage, 4> MenuMessages;

// The headings of the item list and its two columns.
inline const Text ApplicationsHeading = "Available Applications";
inline const Text RequiredHeading = "Required";
inline const Text CompletedHeading = "Completed";

// The Required column's entry of item 1 to 12: "Yes" for Introduction and Personal Info, "No"
// for the other items up to Other Skill, nothing for Quit.
Text RequiredEntry(int item);

// The message that a refused choice left, shown on the next menu only: the message of
// messageCode, which goes back to MessageCode::None, or nullptr when there is none.
const MenuMessage* TakeMenuMessage(MessageCode& messageCode);

// Draws the menu on the frame just drawn and moves the highlight until Enter.
void ApplicationMenu(TextConsole& console, int& menuChoice,
                     const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, MessageCode& messageCode);

// Menu item 11: sets MessageCode::OtherSkillChosen and does nothing else. It is called like the
// forms, with its own flag and Personal Info's, and uses neither.
void OtherSkillPlaceholder(CompletionFlag& ownFlag, const CompletionFlag& personalFlag, MessageCode& messageCode);

}  // namespace tolvek
