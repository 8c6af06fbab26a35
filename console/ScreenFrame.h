// The frame every screen starts from: an outer box, a title bar and a status band in dark grey,
// and the program's title.
#pragma once

#include "console/TextConsole.h"

namespace tolvek {

// Corner styles of DrawBox: 1 title bar, 2 outer frame, 3 band between separators, 4 status band.
enum CornerStyle { TitleBarCorners = 1, OuterCorners = 2, BandCorners = 3, StatusBandCorners = 4 };

inline const Text ProgramTitle = "Tolvek '97 \xFE Application Generator V1.0\xE1"
                                 "2 (3/20/97) by Ostra Marlquin";

// Draws a box of height side rows and width edge characters, top-left corner at (row, column).
void DrawBox(TextConsole& console, int height, int width, int style, int row, int column, int colour);
// Clears the screen, draws the three boxes of the frame and the title.
void ClearAndFrame(TextConsole& console);

}  // namespace tolvek
