/*
 * Builds the exact lines the tests expect in the application file and turns lines into file bytes
 * and back. A table holds each form's title, labels and answer column; Block looks up a form there
 * and pads every label to that column, and PersonalBlock puts the header line in front. FileOf
 * joins such line lists with CR LF, and FileLines undoes that.
 */
#include "tests/e2e/ExpectedFile.h"

#include <array>

namespace tolvek::e2e {
namespace {

// One line of a block: the label, blanks up to the block's answer column, the answer.
std::string FieldLine(const std::string& label, int valueColumn, const std::string& answer) {
  // The column counts from 1, so column 29 leaves 28 characters before the answer: a 19-character
  // label gets 9 blanks. A label longer than that would make the unsigned subtraction wrap to a
  // huge count.
  return label + std::string(static_cast<std::size_t>(valueColumn - 1) - label.size(), ' ') + answer;
}

struct BlockShape {
  std::string sectionTitle;
  int valueColumn;
  std::vector<std::string> labels;
};

// By menu item, 2 to 10.
const std::array<BlockShape, 9>& Blocks() {
  // Built on the first call, so it is ready even when constants such as PersonalLines call Block
  // during static initialization.
  static const std::array<BlockShape, 9> blocks = {{
      {"Personal Information", 29,
       {"Application Date : ", "Handle           : ", "Email            : ", "Country          : ",
        "Years in Scene   : ", "Name 5 Reference : ", "Current Affils   : ", "Previous Affils  : "}},
      {"Site-Op Information", 29,
       {"Site Name    : ", "Site OP      : ", "Co-Site OP   : ", "Site IP      : ", "Port Number  : ",
        "Site Speed   : ", "HD Space     : ", "Group Affils : ", "Own Servers  : ", "FTP Server   : "}},
      {"BBS-Op Information", 29,
       {"BBS Name     : ", "BBS OP       : ", "Co-BBS OP    : ", "BBS IP       : ", "Port Number  : ",
        "BBS Speed    : ", "HD Space     : ", "Group Affils : ", "Own Servers  : "}},
      {"Artist Information", 29,
       {"Type of Artwork        : ", "Software/Tools you use : ", "Previous Work          : ",
        "Your Comments          : "}},
      {"Coder Information", 29,
       {"Programming Languages : ", "Coding Plateforms     : ", "Previous Work         : ",
        "Your Comments         : "}},
      {"Courier Information", 43,
       {"Types of Couriering              : ", "How Much can you Courier (MB/WK) : ",
        "How Often in IRC (Hours/WK)      : ", "Access to 0-2 Day Warez (Yes/No) : ",
        "Able to Recruit SiteOPs (Yes/No) : ", "Name Your 5 Best Sites           : ",
        "Your Comments                    : "}},
      {"Cracker Information", 43,
       {"Types of Protection you can Crack : ", "Years of Experienece              : ",
        "Software/Tools you Use            : ", "Willing to Teach Other Crackers   : ",
        "Previous Work/Demo to Show Us     : ", "Your Comments                     : "}},
      {"Supplier Information", 43,
       {"Supply Shareware/Commerical/Both : ", "Supply Utils/Games/Both          : ",
        "How do you Obtain Your Warez     : ", "How Often can you Supply         : ",
        "Your Comments                    : "}},
      {"WebMaster Information", 43,
       {"WEB Programming Languages        : ", "Do you Draw WEB Art              : ",
        "Software/Tools You Use           : ", "Pervious Work/Demo to Show Us    : ",
        "Your Comments                    : "}},
  }};
  return blocks;
}

}  // namespace

std::vector<std::string> Block(int item, const std::vector<std::string>& answers) {
  // Item 2 is index 0 and item 10 is index 8; any other item makes at() throw, since a negative
  // difference becomes a huge index.
  const BlockShape& shape = Blocks().at(static_cast<std::size_t>(item - 2));
  std::vector<std::string> lines = {"", shape.sectionTitle, RuleLine};
  // The labels set the number of lines: surplus answers are ignored, and an empty answer still
  // leaves the label's padding as trailing blanks.
  for (std::size_t i = 0; i < shape.labels.size(); ++i)
    lines.push_back(FieldLine(shape.labels[i], shape.valueColumn, i < answers.size() ? answers[i] : ""));
  lines.push_back(RuleLine);
  return lines;
}

std::vector<std::string> PersonalBlock(const std::vector<std::string>& answers) {
  std::vector<std::string> lines = Block(2, answers);
  // The header goes before the block's leading empty line, which then separates it from the
  // section title.
  lines.insert(lines.begin(), ApplicationHeader);
  return lines;
}

std::string FileOf(const std::vector<std::vector<std::string>>& parts) {
  std::string bytes;
  for (const auto& part : parts)
    for (const auto& line : part) bytes += line + Crlf;
  return bytes;
}

std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Adjacent CR LF pairs give an empty line between them.
  for (std::size_t end; (end = bytes.find(Crlf, start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // Bytes that end in CR LF leave nothing here, so no extra empty line appears.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace tolvek::e2e
