// Expected content of the application file TOLVEK.APP for the end-to-end tests: the blocks
// the forms write, the trailer that Quit appends, and the file's lines. Texts are code page 437.
#pragma once

#include <string>
#include <vector>

namespace tolvek::e2e {

inline const std::string ApplicationHeader = "Tolvek '97 \xFE Application for Membership";
inline const std::string RuleLine(65, '-');
inline const std::string ClosingLine = "Tolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]";
inline const std::string Crlf = "\r\n";
inline const std::vector<std::string> TrailerLines = {"", ClosingLine};
inline const std::string TrailerBytes = Crlf + ClosingLine + Crlf;

// The lines of the block that the form of a menu item (2 to 10) writes, the answers given in
// the order of its block lines; missing answers are empty. For the personal form the header
// line is not included.
std::vector<std::string> Block(int item, const std::vector<std::string>& answers);
// The header line and the personal form's block, the answers in the order of its block lines.
std::vector<std::string> PersonalBlock(const std::vector<std::string>& answers);
// The file made of these lines, each ended by CR LF.
std::string FileOf(const std::vector<std::vector<std::string>>& parts);
// Splits file bytes at CR LF; a last line without CR LF is kept as it is.
std::vector<std::string> FileLines(const std::string& bytes);

// A short personal form that many tests type: the eight answers (the country left to its
// default, the date typed) and the header and block they give, as lines and as a file.
inline const std::vector<std::string> PersonalAnswers = {"Nightjar", "", "", "3", "", "", "", "05-14-1997"};
inline const std::vector<std::string> PersonalLines =
    PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "3", "", "None", "None"});
inline const std::string PersonalBytes = FileOf({PersonalLines});

}  // namespace tolvek::e2e
