// The state of one run, owned by the program driver.
#pragma once

#include <array>

#include "forms/CompletionFlag.h"
#include "forms/MessageCode.h"

namespace tolvek {

// Menu item numbers.
enum MenuItem {
  IntroductionItem = 1,
  PersonalInfoItem = 2,
  SiteOpItem = 3,
  BbsOpItem = 4,
  ArtistItem = 5,
  CodersItem = 6,
  CouriersItem = 7,
  CrackersItem = 8,
  SuppliersItem = 9,
  WebMastersItem = 10,
  OtherSkillItem = 11,
  QuitItem = 12,
};

inline constexpr int MenuItemCount = 12;
inline constexpr int FlaggedItemCount = 11;

struct ProgramState {
  ProgramState() { completionFlags.fill(FlagNo); }

  // Flag of menu item 1 to 11.
  CompletionFlag& Flag(int item) { return completionFlags[static_cast<std::size_t>(item - 1)]; }
  const CompletionFlag& Flag(int item) const { return completionFlags[static_cast<std::size_t>(item - 1)]; }

  std::array<CompletionFlag, FlaggedItemCount> completionFlags;
  int menuChoice = 0;   // 0 before the first menu, then 1 to 12
  MessageCode messageCode = MessageCode::None;  // the menu message shown next
};

}  // namespace tolvek
