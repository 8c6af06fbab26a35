/*
 * Draws the application menu and moves its highlight until Enter. ApplicationMenu writes the
 * message waiting in messageCode, then the headings and columns once, and after each key redraws
 * just the items. The choice lives in the caller's menuChoice, so the next menu opens with the
 * highlight where it was left. Nothing here clears the screen; the caller does that first, or an
 * old message would stay.
 */
#include "driver/ApplicationMenu.h"

#include <algorithm>

#include "console/PcKeys.h"

namespace tolvek {

// Item k is at index k - 1. The blanks are part of the label: they give the highlight bar the same
// width on each item.
const std::array<Text, MenuItemCount> MenuItemLabels = {
    " Introduction  ", " Personal Info ", "  SiteOp Info  ", "  BBSOp Info   ",
    "    Artist     ", "    Coders     ", "   Couriers    ", "   Crackers    ",
    "   Suppliers   ", "  Web Masters  ", "  Other Skill  ", "     Quit      ",
};

// Looked up by code, so the order of the entries does not matter. The number is the column where
// the text starts.
const std::array<MenuMessage, 4> MenuMessages = {{
    {MessageCode::IntroductionNotRead, 4, "Please read the introduction and instructions before completing any app."},
    {MessageCode::FormAlreadyCompleted, 20, "You have already completed that form."},
    {MessageCode::PersonalInfoNotCompleted, 4,
     "Introduction must be read, and the personal info form must be completed!"},
    {MessageCode::OtherSkillChosen, 7, "This option has not yet been implemented.  Coming in next version!"},
}};

namespace {

constexpr int HeadingRow = 5;
constexpr int AvailableHeadingColumn = 11;
constexpr int RequiredHeadingColumn = 40;
constexpr int CompletedHeadingColumn = 52;
constexpr int FirstItemRow = 7;  // item 1; item k is on row 6 + k
// A label of 15 characters fills columns 14 to 28, clear of the Required column.
constexpr int ItemColumn = 14;
constexpr int RequiredYesColumn = 42;
constexpr int RequiredNoColumn = 43;  // "No" ends in the column where "Yes" ends
constexpr int CompletedColumn = 55;
constexpr int MessageRow = 20;
constexpr int InstructionRow = 22;
constexpr int InstructionColumn = 3;

constexpr int HeadingColour = 9;
constexpr int MessageColour = 9;
constexpr int InstructionColour = 5;
constexpr int ColumnColour = 15;  // the Required and Completed entries
constexpr int HighlightForeground = 15;
constexpr int HighlightBackground = 1;
constexpr int PlainForeground = 7;  // the other items, and the colours the menu leaves set
constexpr int PlainBackground = 0;

// Items count from 1: item 1 is on row 7 and item 12 on row 18, above the message row.
int ItemRow(int item) { return FirstItemRow - 1 + item; }

void Put(TextConsole& console, int row, int column, int colour, const Text& text) {
  console.Locate(row, column);
  // Only the foreground is given, so the background stays as it was last set.
  console.SetColour(colour);
  console.PrintText(text, PrintEnding::NewLine);
}

void DrawColumns(TextConsole& console, const std::array<CompletionFlag, FlaggedItemCount>& completionFlags) {
  Put(console, HeadingRow, AvailableHeadingColumn, HeadingColour, ApplicationsHeading);
  Put(console, InstructionRow, InstructionColumn, InstructionColour,
      "Make your selection(s): [Arrows Up/Down] \xFE Required Forms must be completed.");
  Put(console, HeadingRow, RequiredHeadingColumn, HeadingColour, RequiredHeading);
  Put(console, HeadingRow, CompletedHeadingColumn, HeadingColour, CompletedHeading);
  // Set once for both loops below, as neither changes the colour.
  console.SetColour(ColumnColour);
  for (int item = 1; item <= FlaggedItemCount; ++item) {
    console.Locate(ItemRow(item), CompletedColumn);
    console.PrintText(completionFlags[static_cast<std::size_t>(item - 1)], PrintEnding::NewLine);
  }
  // Stops at Other Skill, so Quit gets no entry.
  for (int item = IntroductionItem; item <= OtherSkillItem; ++item) {
    const Text entry = RequiredEntry(item);
    console.Locate(ItemRow(item), entry == "Yes" ? RequiredYesColumn : RequiredNoColumn);
    console.PrintText(entry, PrintEnding::NewLine);
  }
}

// Redraws the whole list, which also wipes the highlight from the item it has left. Both colours
// are set for each item, because a background set for the highlight would otherwise carry on into
// the items below it.
void DrawItems(TextConsole& console, int menuChoice) {
  for (int item = 1; item <= MenuItemCount; ++item) {
    console.Locate(ItemRow(item), ItemColumn);
    if (item == menuChoice)
      console.SetColour(HighlightForeground, HighlightBackground);
    else
      console.SetColour(PlainForeground, PlainBackground);
    console.PrintText(MenuItemLabels[static_cast<std::size_t>(item - 1)], PrintEnding::NewLine);
  }
}

// The pointer leads into the constant table, so it stays valid after the caller's code changes.
// MessageCode::None has no entry and gives nullptr.
const MenuMessage* MessageOf(MessageCode code) {
  const auto found = std::find_if(MenuMessages.begin(), MenuMessages.end(),
                                  [code](const MenuMessage& message) { return message.code == code; });
  return found == MenuMessages.end() ? nullptr : &*found;
}

}  // namespace

Text RequiredEntry(int item) {
  if (item == IntroductionItem || item == PersonalInfoItem) return "Yes";
  // Quit and any number outside the menu get an empty text.
  return item >= SiteOpItem && item <= OtherSkillItem ? "No" : "";
}

const MenuMessage* TakeMenuMessage(MessageCode& messageCode) {
  const MenuMessage* message = MessageOf(messageCode);
  // Cleared as soon as it is taken, so the same refusal is not shown again on a later menu.
  if (message != nullptr) messageCode = MessageCode::None;
  return message;
}

void ApplicationMenu(TextConsole& console, int& menuChoice,
                     const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, MessageCode& messageCode) {
  if (const MenuMessage* message = TakeMenuMessage(messageCode))
    Put(console, MessageRow, message->column, MessageColour, message->text);
  DrawColumns(console, completionFlags);
  // A choice of 0 means that none has been made yet; any other value is kept from the last menu.
  if (menuChoice == 0) menuChoice = IntroductionItem;
  for (;;) {
    DrawItems(console, menuChoice);
    // The hidden cursor stands on the highlight, where screen readers and magnifiers look.
    console.Locate(ItemRow(menuChoice), ItemColumn);
    console.PlaceHiddenCursor();
    // WaitKey shows the grid before it blocks, so no call to Present is needed here.
    const Text key = console.WaitKey();
    if (key == PcKey::Up) --menuChoice;
    if (key == PcKey::Down) ++menuChoice;
    // The step is taken first and then held within the list, without wrapping round: Down on item
    // 12 gives 13, then 12 again; Up on item 1 gives 0, then 1.
    if (menuChoice > MenuItemCount) menuChoice = MenuItemCount;
    if (menuChoice < 1) menuChoice = 1;
    if (key == PcKey::Enter) break;
  }
  console.HideCursor();
  // With Quit highlighted, the last item drawn leaves 15 on 1 set; the next screen must not start
  // in those colours.
  console.SetColour(PlainForeground, PlainBackground);
}

void OtherSkillPlaceholder(CompletionFlag&, const CompletionFlag&, MessageCode& messageCode) {
  // The next menu finds this code through TakeMenuMessage and shows its text.
  messageCode = MessageCode::OtherSkillChosen;
}

}  // namespace tolvek
