#include "driver/ApplicationMenu.h"

namespace tolvek {

const std::array<Text, MenuItemCount> MenuItemLabels = {
    " Introduction  ", " Personal Info ", "  SiteOp Info  ", "  BBSOp Info   ",
    "    Artist     ", "    Coders     ", "   Couriers    ", "   Crackers    ",
    "   Suppliers   ", "  Web Masters  ", "  Other Skill  ", "     Quit      ",
};

const std::array<MenuMessage, 4> MenuMessages = {{
    {4, "Please read the introduction and instructions before completing any app."},
    {20, "You have already completed that form."},
    {4, "Introduction must be read, and the personal info form must be completed!"},
    {7, "This option has not yet been implemented.  Coming in next version!"},
}};

namespace {

const Text UpKey = Text("\0H", 2);
const Text DownKey = Text("\0P", 2);
const Text EnterKey = "\r";

void Put(TextConsole& console, int row, int column, int colour, const Text& text) {
  console.Locate(row, column);
  console.SetColour(colour);
  console.PrintText(text, PrintEnding::NewLine);
}

void DrawColumns(TextConsole& console, const std::array<CompletionFlag, FlaggedItemCount>& completionFlags) {
  Put(console, 5, 11, 9, "Available Applications");
  Put(console, 22, 3, 5, "Make your selection(s): [Arrows Up/Down] \xFE Required Forms must be completed.");
  Put(console, 5, 40, 9, "Required");
  Put(console, 5, 52, 9, "Completed");
  console.SetColour(15);
  for (int item = 1; item <= FlaggedItemCount; ++item) {
    console.Locate(6 + item, 55);
    console.PrintText(completionFlags[static_cast<std::size_t>(item - 1)], PrintEnding::NewLine);
  }
  for (int row = 7; row <= 8; ++row) {
    console.Locate(row, 42);
    console.PrintText("Yes", PrintEnding::NewLine);
  }
  for (int row = 9; row <= 17; ++row) {
    console.Locate(row, 43);
    console.PrintText("No", PrintEnding::NewLine);
  }
}

void DrawItems(TextConsole& console, int menuChoice) {
  for (int item = 1; item <= MenuItemCount; ++item) {
    console.Locate(6 + item, 14);
    if (item == menuChoice)
      console.SetColour(15, 1);
    else
      console.SetColour(7, 0);
    console.PrintText(MenuItemLabels[static_cast<std::size_t>(item - 1)], PrintEnding::NewLine);
  }
}

}  // namespace

void ApplicationMenu(TextConsole& console, int& menuChoice,
                     const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, int& messageCode) {
  if (messageCode >= 1 && messageCode <= 4) {
    const MenuMessage& message = MenuMessages[static_cast<std::size_t>(messageCode - 1)];
    Put(console, 20, message.column, 9, message.text);
    messageCode = 0;
  }
  DrawColumns(console, completionFlags);
  if (menuChoice == 0) menuChoice = 1;
  for (;;) {
    DrawItems(console, menuChoice);
    // The hidden cursor stands on the highlight, where screen readers and magnifiers look.
    console.Locate(6 + menuChoice, 14);
    console.PlaceHiddenCursor();
    const Text key = console.WaitKey();
    if (key == UpKey) --menuChoice;
    if (key == DownKey) ++menuChoice;
    if (menuChoice > MenuItemCount) menuChoice = MenuItemCount;
    if (menuChoice < 1) menuChoice = 1;
    if (key == EnterKey) break;
  }
  console.HideCursor();
  console.SetColour(7, 0);
}

void OtherSkillPlaceholder(CompletionFlag&, const CompletionFlag&, int& messageCode) { messageCode = 4; }

}  // namespace tolvek
