// The application menu: twelve items with a movable highlight, the Required and Completed
// columns, the instruction line and the message of the last refusal.
#pragma once

#include <array>

#include "console/TextConsole.h"
#include "driver/ProgramState.h"

namespace tolvek {

struct MenuMessage {
  int column;
  Text text;
};

// Labels of items 1 to 12, 15 characters each.
extern const std::array<Text, MenuItemCount> MenuItemLabels;
// Messages of codes 1 to 4, shown on row 20 in light blue.
extern const std::array<MenuMessage, 4> MenuMessages;

// Draws the menu on the frame just drawn and moves the highlight until Enter.
void ApplicationMenu(TextConsole& console, int& menuChoice,
                     const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, int& messageCode);

// Menu item 11: sets message 4 and does nothing else.
void OtherSkillPlaceholder(CompletionFlag& ownFlag, const CompletionFlag& personalFlag, int& messageCode);

}  // namespace tolvek
