// The nine application forms. Each table gives its texts as they are shown, with the length
// that each has with its trailing blanks; the blanks make a reprinted label erase the answer on
// its row and an instruction cover the one shown before it.
//
// Screen positions are 1-based rows and columns. Labels start at labelColumn, answers are typed
// at inputColumn on the label's row, instructions show on row 22 from column 3.
#include "forms/Definitions.h"

#include <stdexcept>
#include <string>

#include "appfile/ApplicationFile.h"

namespace tolvek {

// Fills a text with blanks on the right up to an exact length. A text that already has that length
// is returned unchanged: "    Personal Info" is 17 characters long and gets no blanks at 17. The
// label "         Handle/Alias:" has 22 characters, so a length of 63 adds 41 blanks.
Text Padded(const Text& text, std::size_t length) {
  // This test must come before the subtraction below, which is unsigned and would wrap to a huge
  // count for a text that is too long. The forms call Padded while their table is being built, so
  // a wrong length throws on the first request for that form, not at program start. After such a
  // throw the static table counts as not built, and the next request tries again and throws again.
  if (text.size() > length) throw std::length_error("form text longer than its table length: " + text);
  return text + Text(length - text.size(), ' ');
}

// One byte stands for one column here, so the length is both the byte count and the width. A lone
// 0xC4 is not valid UTF-8, so the result must not be handled as UTF-8 text. The parentheses select
// the constructor taking a count and a character.
Text Underline(std::size_t length) { return Text(length, '\xC4'); }

// Personal information form (menu item 2): the one required form. Seven labels with colons at
// column 34, then the date label on row 15; eight fields, four of which have a default; its
// block prints the date first and is headed by the application header.
const FormDefinition& PersonalInfoForm() {
  // The table is built once, on the first call, and initialised safely even if threads race for
  // it. The designated initialisers have to stay in the order in which FormDefinition declares its
  // members. The number in each block line is the 1-based position of a field, not a row: 8 is the
  // date, the last field asked for but the first one printed. Inserting or moving a field
  // therefore means renumbering the block lines. Instruction lengths go from 52 up to 67 and never
  // shrink down the table, so each covers the one before; the texts on rows 11 and 12 fill all 67.
  static const FormDefinition form{
      .title = Padded("    Personal Info", 17),
      .underline = Underline(21),
      .labelColumn = 13,
      .inputColumn = 36,
      .labels = {
          {8, Padded("         Handle/Alias:", 63)},
          {9, Padded("       E-Mail Address:", 62)},
          {10, Padded("        Country (USA):", 62)},
          {11, Padded("       Years in Scene:", 62)},
          {12, Padded("    Name 5 References:", 62)},
          {13, Padded(" Current Affiliations:", 62)},
          {14, Padded("Previous Affiliations:", 62)},
      },
      .fields = {
          {8, Padded("Instructions: Enter your handle or alias.", 52)},
          {9, Padded("Instructions: Enter your current E-Mail Address.", 52)},
          {10, Padded("Instructions: Enter the name of your country.", 52), {FieldDefault::Kind::Fixed, "USA"}},
          {11, Padded("Instructions: Enter the number of years you have been in the scene.", 67)},
          {12, Padded("Instructions: Name 5 people from the scene you know and can verify.", 67)},
          {13, Padded("Instructions: Enter your current group affiliations.", 67), {FieldDefault::Kind::Fixed, "None"}},
          {14, Padded("Instructions: Enter any of your previous group affiliations.", 67),
           {FieldDefault::Kind::Fixed, "None"}},
          {15, Padded("Instructions: Enter today's date in MM-DD-YY format.", 67), {FieldDefault::Kind::Today, ""}},
      },
      .sectionTitle = "Personal Information",
      .blockLines = {
          {"Application Date : ", 8},
          {"Handle           : ", 1},
          {"Email            : ", 2},
          {"Country          : ", 3},
          {"Years in Scene   : ", 4},
          {"Name 5 Reference : ", 5},
          {"Current Affils   : ", 6},
          {"Previous Affils  : ", 7},
      },
      .gate = GateKind::PersonalForm,
      // "        Date (", the 10-character date, "):" and blanks: columns 9 to 69, colon at 34.
      .dateLabel = DateLabel{15, 9, "        Date (", Padded("):", 37)},
      .header = ApplicationHeader,
  };
  // The reference stays valid until the program's statics are destroyed, and every caller shares
  // this one constant table. The same holds for the other forms.
  return form;
}

// Site-Op form (menu item 3): ten fields, label k and field k on row 7 + k. Colons at column 34.
const FormDefinition& SiteOpForm() {
  // Labels, fields and block lines all run in the same order here, so block line k prints field k.
  // Each label has 22 characters before its padding: from column 13 the colon falls on 13 + 22 - 1
  // = 34, and the answer starts at 36 after one blank. With a length of 63 a label reaches column
  // 75, with 62 column 74. The instruction on row 16 is one character longer than the next one,
  // but its text is only 41 characters, so what the next leaves uncovered is a blank.
  static const FormDefinition form{
      .title = Padded("     Site-Op Info", 17),
      .underline = Underline(21),
      .labelColumn = 13,
      .inputColumn = 36,
      .labels = {
          {8, Padded("            Site Name:", 63)},
          {9, Padded("              Site Op:", 63)},
          {10, Padded("           Co-Site Op:", 62)},
          {11, Padded("              Site IP:", 62)},
          {12, Padded("               Port #:", 62)},
          {13, Padded("                Speed:", 62)},
          {14, Padded("             HD Space:", 62)},
          {15, Padded("         Group Affils:", 62)},
          {16, Padded("     Your Own Servers:", 62)},
          {17, Padded("           FTP Server:", 62)},
      },
      .fields = {
          {8, Padded("Instructions: Enter the name of your site.", 67)},
          {9, Padded("Instructions: Enter the name of the Site Op.", 67)},
          {10, Padded("Instructions: Enter the name of the co-site op.", 67)},
          {11, Padded("Instructions: Enter the IP Address of your site.", 67)},
          {12, Padded("Instructions: Enter the port number of your site.", 67)},
          {13, Padded("Instructions: Enter the speed of your site (T1/T3)", 67)},
          {14, Padded("Instructions: Enter the hard drive space of your site.", 67)},
          {15, Padded("Instructions: Enter the groups your site is affiliated with.", 67)},
          {16, Padded("Instructions: Are these servers your own?", 68)},
          {17, Padded("Instructions: Enter the FTP server of your site.", 67)},
      },
      .sectionTitle = "Site-Op Information",
      .blockLines = {
          {"Site Name    : ", 1},
          {"Site OP      : ", 2},
          {"Co-Site OP   : ", 3},
          {"Site IP      : ", 4},
          {"Port Number  : ", 5},
          {"Site Speed   : ", 6},
          {"HD Space     : ", 7},
          {"Group Affils : ", 8},
          {"Own Servers  : ", 9},
          {"FTP Server   : ", 10},
      },
  };
  return form;
}

// BBS-Op form (menu item 4): nine fields on rows 8 to 16. Colons at column 34.
const FormDefinition& BbsOpForm() {
  // The title fills its 21 characters exactly, and so does the instruction on row 13 with its 61;
  // making either text longer without raising its length throws. Instruction lengths grow from 52
  // to 61 at row 10 and stay there, so going down the form no end of an earlier instruction is
  // left showing. The block labels are all 15 characters long, which makes the answers start in
  // one column of the printed block; a new label needs the same width.
  static const FormDefinition form{
      .title = Padded(" BBS-Op Info (Telnet)", 21),
      .underline = Underline(22),
      .labelColumn = 13,
      .inputColumn = 36,
      .labels = {
          {8, Padded("             BBS Name:", 63)},
          {9, Padded("               BBS Op:", 63)},
          {10, Padded("            Co-BBS Op:", 62)},
          {11, Padded("               BBS IP:", 62)},
          {12, Padded("               Port #:", 62)},
          {13, Padded("                Speed:", 62)},
          {14, Padded("             HD Space:", 62)},
          {15, Padded("         Group Affils:", 62)},
          {16, Padded("     Your Own Servers:", 62)},
      },
      .fields = {
          {8, Padded("Instructions: Enter the name of your BBS.", 52)},
          {9, Padded("Instructions: Enter the name of the BBS Op.", 52)},
          {10, Padded("Instructions: Enter the name of the co-BBS op.", 61)},
          {11, Padded("Instructions: Enter the IP Address of your BBS.", 61)},
          {12, Padded("Instructions: Enter the port number of your BBS.", 61)},
          {13, Padded("Instructions: Enter the speed of your BBSs telnet connection.", 61)},
          {14, Padded("Instructions: Enter the hard drive space of your BBS.", 61)},
          {15, Padded("Instructions: Enter the groups your site is affiliated with.", 61)},
          {16, Padded("Instructions: Are these servers your own?", 61)},
      },
      .sectionTitle = "BBS-Op Information",
      .blockLines = {
          {"BBS Name     : ", 1},
          {"BBS OP       : ", 2},
          {"Co-BBS OP    : ", 3},
          {"BBS IP       : ", 4},
          {"Port Number  : ", 5},
          {"BBS Speed    : ", 6},
          {"HD Space     : ", 7},
          {"Group Affils : ", 8},
          {"Own Servers  : ", 9},
      },
  };
  return form;
}

// Artist form (menu item 5). Colons at column 33.
const FormDefinition& ArtistForm() {
  // Labels have 21 characters here, one fewer than in the forms above, so the colon falls on 13 +
  // 21 - 1 = 33 and two blanks separate it from the answer at column 36. The instruction on row 10
  // takes all 63 characters of its length. If it grows, the length on row 11 has to grow as well,
  // or the end of the longer text would stay on the screen. The block labels are 25 characters
  // wide.
  static const FormDefinition form{
      .title = Padded("    Artists Info", 21),
      .underline = Underline(21),
      .labelColumn = 13,
      .inputColumn = 36,
      .labels = {
          {8, Padded("Type of Art you Draw:", 62)},
          {9, Padded(" Software/Tools Used:", 62)},
          {10, Padded("       Previous Work:", 62)},
          {11, Padded("       Your Comments:", 62)},
      },
      .fields = {
          {8, Padded("Instructions: Tell us about the type of artwork you do.", 63)},
          {9, Padded("Instructions: What type of Software and Tools do you use?", 63)},
          {10, Padded("Instructions: Show us some of your prrevious work (2 Demo Min).", 63)},
          {11, Padded("Instructions: Enter any comments you may have.", 63)},
      },
      .sectionTitle = "Artist Information",
      .blockLines = {
          {"Type of Artwork        : ", 1},
          {"Software/Tools you use : ", 2},
          {"Previous Work          : ", 3},
          {"Your Comments          : ", 4},
      },
  };
  return form;
}

// Coder form (menu item 6). Colons at column 34.
const FormDefinition& CoderForm() {
  // With 22-character labels the colon is back at column 34, and the length of 63 makes each label
  // blank its row up to column 75. All instructions share the length 64, so they cover one another
  // in whatever order they are shown. The block labels are 24 characters wide, set by "Programming
  // Languages" with its blank, colon and blank.
  static const FormDefinition form{
      .title = Padded("    Coders Info", 20),
      .underline = Underline(20),
      .labelColumn = 13,
      .inputColumn = 36,
      .labels = {
          {8, Padded("Programming Languages:", 63)},
          {9, Padded("     Coding Platforms:", 63)},
          {10, Padded("        Previous Work:", 63)},
          {11, Padded("        Your Comments:", 63)},
      },
      .fields = {
          {8, Padded("Instructions: Which programming languages do you code in?", 64)},
          {9, Padded("Instructions: What platforms do you code in?      .", 64)},
          {10, Padded("Instructions: Show us some of your previous work (2 Demo Min).", 64)},
          {11, Padded("Instructions: Enter any comments you may have.", 64)},
      },
      .sectionTitle = "Coder Information",
      .blockLines = {
          {"Programming Languages : ", 1},
          {"Coding Plateforms     : ", 2},
          {"Previous Work         : ", 3},
          {"Your Comments         : ", 4},
      },
  };
  return form;
}

// Courier form (menu item 7). Colons at column 36.
const FormDefinition& CourierForm() {
  // The longer labels, 30 characters each, start at column 7 instead of 13, so the colon falls on
  // 7 + 30 - 1 = 36 and the answer moves to column 38. Label column, label width and input column
  // depend on each other and have to change together. A label of length 64 reaches column 70, so
  // it blanks 33 columns of the answer; row 14 with 65 blanks 34. The (Y/N) and (MB/WK) hints are
  // plain text: the table holds no rule for what may be typed.
  static const FormDefinition form{
      .title = Padded("    Courier Info", 21),
      .underline = Underline(21),
      .labelColumn = 7,
      .inputColumn = 38,
      .labels = {
          {8, Padded("   Types of Couriering you Do:", 64)},
          {9, Padded(" How Much you Courier (MB/WK):", 64)},
          {10, Padded("  How Often in IRC (Hours/WK):", 64)},
          {11, Padded("Access to 0-2 Day Warez (Y/N):", 64)},
          {12, Padded("     Can you Recruit Site-Ops:", 64)},
          {13, Padded("       Name your 5 Best Sites:", 64)},
          {14, Padded("                Your Comments:", 65)},
      },
      .fields = {
          {8, Padded("Instructions: Tell us about the types of couriering you do.", 64)},
          {9, Padded("Instructions: How much can you courier per week (MB/WK)?", 64)},
          {10, Padded("Instructions: How often are you on IRC (Hours/Week)?", 64)},
          {11, Padded("Instructions: Do you have access to 0-2 Day Warez?", 64)},
          {12, Padded("Instructions: Can you recruit SiteOps to Us?", 64)},
          {13, Padded("Instructions: Enter the names of your five best FTP sites.", 64)},
          {14, Padded("Instructions: Enter any comments you may have.", 64)},
      },
      .sectionTitle = "Courier Information",
      .blockLines = {
          {"Types of Couriering              : ", 1},
          {"How Much can you Courier (MB/WK) : ", 2},
          {"How Often in IRC (Hours/WK)      : ", 3},
          {"Access to 0-2 Day Warez (Yes/No) : ", 4},
          {"Able to Recruit SiteOPs (Yes/No) : ", 5},
          {"Name Your 5 Best Sites           : ", 6},
          {"Your Comments                    : ", 7},
      },
  };
  return form;
}

// Cracker form (menu item 8). Colons at column 36.
const FormDefinition& CrackerForm() {
  // Uses the same columns as the courier form, with labels of length 65 that reach column 71. The
  // last instruction is 64 long and follows one of 65, which is harmless to the picture because
  // the text on row 12 has only 61 characters and ends in blanks. The block labels are 36
  // characters wide, one more than in the courier form, because "Types of Protection you can
  // Crack" needs the room.
  static const FormDefinition form{
      .title = Padded("    Cracker Info", 21),
      .underline = Underline(21),
      .labelColumn = 7,
      .inputColumn = 38,
      .labels = {
          {8, Padded("Types of Protection you Crack:", 65)},
          {9, Padded("          Years of Experience:", 65)},
          {10, Padded("       Software/Tools you use:", 65)},
          {11, Padded("    Willing to teach cracking:", 65)},
          {12, Padded("Previous Work/Demo to Show Us:", 65)},
          {13, Padded("                Your Comments:", 65)},
      },
      .fields = {
          {8, Padded("Instructions: What protection methods can you crack/bypass.", 65)},
          {9, Padded("Instructions: Enter the number of years of experience you have.", 65)},
          {10, Padded("Instructions: What type of software and tools do you use?", 65)},
          {11, Padded("Instructions: Are you willing to teach other members cracking?", 65)},
          {12, Padded("Instructions: Do you have previous work or a demo to show us?", 65)},
          {13, Padded("Instructions: Enter any comments you may have.", 64)},
      },
      .sectionTitle = "Cracker Information",
      .blockLines = {
          {"Types of Protection you can Crack : ", 1},
          {"Years of Experienece              : ", 2},
          {"Software/Tools you Use            : ", 3},
          {"Willing to Teach Other Crackers   : ", 4},
          {"Previous Work/Demo to Show Us     : ", 5},
          {"Your Comments                     : ", 6},
      },
  };
  return form;
}

// Supplier form (menu item 9). Colons at column 36.
const FormDefinition& SupplierForm() {
  // The instruction on row 8 is the longest and takes its 65 characters exactly; the others are
  // padded to the same length, so each covers it completely. The title is padded from 17 to 21
  // characters, while the underline has 22. Titles and underlines get their lengths separately, so
  // changing one does not adjust the other.
  static const FormDefinition form{
      .title = Padded("    Supplier Info", 21),
      .underline = Underline(22),
      .labelColumn = 7,
      .inputColumn = 38,
      .labels = {
          {8, Padded("  Supply Shareware/Commerical:", 65)},
          {9, Padded("      Supply Games/Utils/Both:", 65)},
          {10, Padded(" How Do You Obtain your Warez:", 65)},
          {11, Padded("     How Often can you Supply:", 65)},
          {12, Padded("                Your Comments:", 65)},
      },
      .fields = {
          {8, Padded("Instructions: Types of software you can provide (Share/Comm/Both)", 65)},
          {9, Padded("Instructions: Which can you provide (Games/Utils/Both)?", 65)},
          {10, Padded("Instructions: Explain how you get your warez.", 65)},
          {11, Padded("Instructions: How often can you supply to us?", 65)},
          {12, Padded("Instructions: Enter any comments you may have.", 65)},
      },
      .sectionTitle = "Supplier Information",
      .blockLines = {
          {"Supply Shareware/Commerical/Both : ", 1},
          {"Supply Utils/Games/Both          : ", 2},
          {"How do you Obtain Your Warez     : ", 3},
          {"How Often can you Supply         : ", 4},
          {"Your Comments                    : ", 5},
      },
  };
  return form;
}

// WebMaster form (menu item 10). Colons at column 36.
const FormDefinition& WebMasterForm() {
  // Labels are padded to 66 and reach column 72, while the instructions are padded to 65 and,
  // starting at column 3, end at column 67. The two lengths serve different rows and need not
  // agree. All five instructions have the same length, so none leaves a remainder of another. The
  // block labels are 35 characters wide, as in the courier and supplier forms.
  static const FormDefinition form{
      .title = Padded("    WebMaster Info", 21),
      .underline = Underline(22),
      .labelColumn = 7,
      .inputColumn = 38,
      .labels = {
          {8, Padded("     WEB Programming Language:", 66)},
          {9, Padded(" Do you Draw Web Art (Yes/No):", 66)},
          {10, Padded("       Software/Tools you Use:", 66)},
          {11, Padded("Previous Work/Demo to Show Us:", 66)},
          {12, Padded("                Your Comments:", 66)},
      },
      .fields = {
          {8, Padded("Instructions: Which WEB programming languages do you know?", 65)},
          {9, Padded("Instructions: Do you draw WEB art? (Yes/No)?", 65)},
          {10, Padded("Instructions: Which software and tools do you use?", 65)},
          {11, Padded("Instructions: Can you show us some of your previous work?", 65)},
          {12, Padded("Instructions: Enter any comments you may have.", 65)},
      },
      .sectionTitle = "WebMaster Information",
      .blockLines = {
          {"WEB Programming Languages        : ", 1},
          {"Do you Draw WEB Art              : ", 2},
          {"Software/Tools You Use           : ", 3},
          {"Pervious Work/Demo to Show Us    : ", 4},
          {"Your Comments                    : ", 5},
      },
  };
  return form;
}

// Maps a menu item number to its form and builds only the table asked for. The case numbers are
// those of the MenuItem enumeration in driver/ProgramState.h, written as literals, so a renumbered
// menu has to be changed in both places; the compiler would not notice a difference. Items 2 to 10
// have a form.
const FormDefinition& FormForMenuItem(int item) {
  switch (item) {
    case 2: return PersonalInfoForm();
    case 3: return SiteOpForm();
    case 4: return BbsOpForm();
    case 5: return ArtistForm();
    case 6: return CoderForm();
    case 7: return CourierForm();
    case 8: return CrackerForm();
    case 9: return SupplierForm();
    case 10: return WebMasterForm();
    // Items 1, 11 and 12 end here although they are valid menu choices, and so does 0, the value
    // of menuChoice before the first menu. A caller has to sort these out first or catch the
    // exception; for item 11 its text is "no form for menu item 11".
    default: throw std::out_of_range("no form for menu item " + std::to_string(item));
  }
}

}  // namespace tolvek
