// A menu item's completion flag: the three-character text "Yes" or " No" (a blank, then "No").
#pragma once

#include "console/Text.h"

namespace tolvek {

using CompletionFlag = Text;
inline const CompletionFlag FlagYes = "Yes";
inline const CompletionFlag FlagNo = " No";

}  // namespace tolvek
