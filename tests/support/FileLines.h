// The application file as the unit tests expect it: lines ended by CR LF, the rule under each
// block's title, and the sample applicant's personal and Artist forms with the blocks they make.
#pragma once

#include <vector>

#include "console/Text.h"
#include "tests/support/TestDate.h"

namespace tolvek {

// The rule under a block's title and at its end.
inline const Text Rule(65, '-');

// Lines joined with CR LF, each line ended by one.
inline Text FileLines(const std::vector<Text>& lines) {
  Text bytes;
  for (const Text& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The sample applicant's eight answers to the personal form: the e-mail address, the country,
// the affiliations and the date left empty.
inline const std::vector<Text> SamplePersonalAnswers = {"Nightjar", "", "", "3", "Kestrel Wren Finch Rook Tern",
                                                        "", "", ""};

// The block that these answers make on TestDay: the header, the date first, the defaults filled
// in.
inline const std::vector<Text> SamplePersonalBlock = {
    "Tolvek '97 \xFE Application for Membership",
    "",
    "Personal Information",
    Rule,
    "Application Date : " "         " + TestDayText,
    "Handle           : " "         " "Nightjar",
    "Email            : " "         ",
    "Country          : " "         " "USA",
    "Years in Scene   : " "         " "3",
    "Name 5 Reference : " "         " "Kestrel Wren Finch Rook Tern",
    "Current Affils   : " "         " "None",
    "Previous Affils  : " "         " "None",
    Rule,
};

// The sample applicant's Artist form, confirmed with "Y", and its block.
inline const std::vector<Text> SampleArtistLines = {"ANSI and ASCII", "text-mode drawing editor", "two art packs", "",
                                                    "Y"};
inline const std::vector<Text> SampleArtistBlock = {
    "",
    "Artist Information",
    Rule,
    "Type of Artwork        : " "   " "ANSI and ASCII",
    "Software/Tools you use : " "   " "text-mode drawing editor",
    "Previous Work          : " "   " "two art packs",
    "Your Comments          : " "   ",
    Rule,
};

}  // namespace tolvek
