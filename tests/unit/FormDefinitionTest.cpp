// The nine form definitions against the lengths, rows and columns of their tables: title and
// underline, every label and instruction with its trailing blanks, the colon column, the block
// labels and the column at which their answers start in the application file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "appfile/ApplicationFile.h"
#include "forms/Definitions.h"

namespace tolvek {
namespace {

// One expected screen text, given by its row and its exact size in bytes with trailing blanks
// counted. Tables hold sizes instead of wording, so rewording a text at the same length passes the
// length checks.
struct Sized {
  int row;
  std::size_t length;
};

// Expected layout of one form. Columns count from 1, so a text of n characters starting at column
// c ends at c + n - 1.
struct FormTable {
  int item;
  const char* name;
  std::size_t titleLength;
  std::size_t underlineLength;
  int labelColumn;
  int inputColumn;
  // Derived rather than stored in the form: the label column plus the visible length less one. A
  // colon at 34 with labels from column 13 means 22 visible characters.
  int colonColumn;
  // For item 2 this has one entry fewer than the instructions, because the label of its eighth
  // field, on row 15, is held apart in dateLabel.
  std::vector<Sized> labels;
  std::vector<Sized> instructions;  // rows of the fields and lengths of their instructions
  // A single length serves a whole form, since equal block labels are what put its answers in one
  // column.
  std::size_t blockLabelLength;
  // Field numbers here count from 1, while form.fields is indexed from 0. Item 2 starts with 8, so
  // its last field is printed first.
  std::vector<int> blockFields;  // the field each block line prints
  // Follows from blockLabelLength: 19 leaves 5 over a zone of 14, so 9 blanks follow and the
  // answer starts at 19 + 9 + 1 = 29. A length of 35 gives 7 blanks and column 43.
  int valueColumn;
};

// Built once on the first call and shared by the tests through a const reference. A new form needs
// a row here, or the loops over the tables never look at it.
const std::vector<FormTable>& Tables() {
  static const std::vector<FormTable> tables = {
      {2, "Personal Info", 17, 21, 13, 36, 34,
       {{8, 63}, {9, 62}, {10, 62}, {11, 62}, {12, 62}, {13, 62}, {14, 62}},
       {{8, 52}, {9, 52}, {10, 52}, {11, 67}, {12, 67}, {13, 67}, {14, 67}, {15, 67}},
       19, {8, 1, 2, 3, 4, 5, 6, 7}, 29},
      {3, "Site-Op", 17, 21, 13, 36, 34,
       {{8, 63}, {9, 63}, {10, 62}, {11, 62}, {12, 62}, {13, 62}, {14, 62}, {15, 62}, {16, 62}, {17, 62}},
       {{8, 67}, {9, 67}, {10, 67}, {11, 67}, {12, 67}, {13, 67}, {14, 67}, {15, 67}, {16, 68}, {17, 67}},
       15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 29},
      {4, "BBS-Op", 21, 22, 13, 36, 34,
       {{8, 63}, {9, 63}, {10, 62}, {11, 62}, {12, 62}, {13, 62}, {14, 62}, {15, 62}, {16, 62}},
       {{8, 52}, {9, 52}, {10, 61}, {11, 61}, {12, 61}, {13, 61}, {14, 61}, {15, 61}, {16, 61}},
       15, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 29},
      {5, "Artist", 21, 21, 13, 36, 33,
       {{8, 62}, {9, 62}, {10, 62}, {11, 62}},
       {{8, 63}, {9, 63}, {10, 63}, {11, 63}},
       25, {1, 2, 3, 4}, 29},
      {6, "Coder", 20, 20, 13, 36, 34,
       {{8, 63}, {9, 63}, {10, 63}, {11, 63}},
       {{8, 64}, {9, 64}, {10, 64}, {11, 64}},
       24, {1, 2, 3, 4}, 29},
      {7, "Courier", 21, 21, 7, 38, 36,
       {{8, 64}, {9, 64}, {10, 64}, {11, 64}, {12, 64}, {13, 64}, {14, 65}},
       {{8, 64}, {9, 64}, {10, 64}, {11, 64}, {12, 64}, {13, 64}, {14, 64}},
       35, {1, 2, 3, 4, 5, 6, 7}, 43},
      {8, "Cracker", 21, 21, 7, 38, 36,
       {{8, 65}, {9, 65}, {10, 65}, {11, 65}, {12, 65}, {13, 65}},
       {{8, 65}, {9, 65}, {10, 65}, {11, 65}, {12, 65}, {13, 64}},
       36, {1, 2, 3, 4, 5, 6}, 43},
      {9, "Supplier", 21, 22, 7, 38, 36,
       {{8, 65}, {9, 65}, {10, 65}, {11, 65}, {12, 65}},
       {{8, 65}, {9, 65}, {10, 65}, {11, 65}, {12, 65}},
       35, {1, 2, 3, 4, 5}, 43},
      {10, "WebMaster", 21, 22, 7, 38, 36,
       {{8, 66}, {9, 66}, {10, 66}, {11, 66}, {12, 66}},
       {{8, 65}, {9, 65}, {10, 65}, {11, 65}, {12, 65}},
       35, {1, 2, 3, 4, 5}, 43},
  };
  return tables;
}

// The part of a text before its trailing blanks.
Text Visible(const Text& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// Walks the tables, fetches the form for each item and compares it part by part: heading, labels,
// fields, block lines. The traces name the form and the entry in a failure, since one test covers
// them all.
TEST(FormDefinitions, EveryLengthRowAndColumnMatchesItsTable) {
  for (const FormTable& table : Tables()) {
    SCOPED_TRACE(table.name);
    const FormDefinition& form = FormForMenuItem(table.item);

    EXPECT_EQ(form.title.size(), table.titleLength);
    EXPECT_EQ(form.underline, Text(table.underlineLength, '\xC4'));
    EXPECT_EQ(form.labelColumn, table.labelColumn);
    EXPECT_EQ(form.inputColumn, table.inputColumn);

    // The sizes must agree before the loop indexes both lists with the same k. A mismatch ends the
    // whole test, so the later forms are not checked in that run.
    ASSERT_EQ(form.labels.size(), table.labels.size());
    for (std::size_t k = 0; k < table.labels.size(); ++k) {
      const FormLabel& label = form.labels[k];
      SCOPED_TRACE("label on row " + std::to_string(label.row));
      EXPECT_EQ(label.row, table.labels[k].row);
      EXPECT_EQ(label.text.size(), table.labels[k].length);
      // The visible text ends in its colon, which lines up with the other labels' colons.
      const Text visible = Visible(label.text);
      // Stops here on an all-blank label, because back() on an empty text is undefined.
      ASSERT_FALSE(visible.empty());
      EXPECT_EQ(visible.back(), ':');
      // With labels from column 13 and 22 visible characters this gives 13 + 22 - 1 = 34.
      EXPECT_EQ(form.labelColumn + static_cast<int>(visible.size()) - 1, table.colonColumn);
      EXPECT_EQ(visible.find(':'), visible.size() - 1);
      // A reprinted label erases the answer on its row to column 69 at least, and stays on screen.
      const int lastColumn = form.labelColumn + static_cast<int>(label.text.size()) - 1;
      // A label of 62 from column 13 ends at column 74, and one of 64 from column 7 ends at column
      // 70. Shortening the trailing blanks too far would leave the tail of an old answer visible.
      EXPECT_GE(lastColumn, 69);
      EXPECT_LE(lastColumn, 79);
    }

    ASSERT_EQ(form.fields.size(), table.instructions.size());
    for (std::size_t k = 0; k < table.instructions.size(); ++k) {
      const FormField& field = form.fields[k];
      SCOPED_TRACE("field " + std::to_string(k + 1));
      EXPECT_EQ(field.row, table.instructions[k].row);
      EXPECT_EQ(field.instruction.size(), table.instructions[k].length);
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for the prefix.
      EXPECT_EQ(field.instruction.rfind("Instructions: ", 0), 0u);
      EXPECT_LE(3 + static_cast<int>(field.instruction.size()) - 1, 80) << "fits row 22 from column 3";
      // Each instruction covers the visible text of the one shown before it.
      if (k > 0) {
        // Compares the full new length with the visible old one, so a padded text may be followed
        // by a shorter one. In Site-Op the 68 characters of row 16 are followed by 67, which
        // passes only if the former ends in a blank.
        EXPECT_GE(field.instruction.size(), Visible(form.fields[k - 1].instruction).size());
      }
    }

    ASSERT_EQ(form.blockLines.size(), table.blockFields.size());
    for (std::size_t k = 0; k < table.blockFields.size(); ++k) {
      const BlockLine& line = form.blockLines[k];
      SCOPED_TRACE("block line " + std::to_string(k + 1));
      EXPECT_EQ(line.field, table.blockFields[k]);
      EXPECT_EQ(line.label.size(), table.blockLabelLength);
      EXPECT_EQ(line.label.substr(line.label.size() - 3), " : ");
      // The answer follows the label and its NextZone blanks.
      const std::size_t blanks = PrintZoneWidth - line.label.size() % PrintZoneWidth;
      // A label that ends exactly on a zone boundary would get a full zone of blanks, not none.
      // This works the column out independently, and the next check holds ValueColumn to the same
      // result.
      EXPECT_EQ(1 + static_cast<int>(line.label.size() + blanks), table.valueColumn);
      EXPECT_EQ(ValueColumn(line.label.size()), table.valueColumn);
    }
  }
}

// Item 2 is the exception in gate, date label, header and defaults; the other forms are checked to
// have none of these extras and to share one gate.
TEST(FormDefinitions, OnlyThePersonalFormHasItsOwnGateDateLabelDefaultsAndHeader) {
  for (const FormTable& table : Tables()) {
    SCOPED_TRACE(table.name);
    const FormDefinition& form = FormForMenuItem(table.item);
    if (table.item != 2) {
      EXPECT_EQ(form.gate, GateKind::AfterPersonalForm);
      EXPECT_FALSE(form.dateLabel.has_value());
      EXPECT_FALSE(form.header.has_value());
      for (const FormField& field : form.fields) EXPECT_EQ(field.fallback.kind, FieldDefault::Kind::None);
      continue;
    }
    EXPECT_EQ(form.gate, GateKind::PersonalForm);
    ASSERT_TRUE(form.dateLabel.has_value());
    EXPECT_EQ(form.dateLabel->row, 15);
    EXPECT_EQ(form.dateLabel->column, 9);
    EXPECT_EQ(form.dateLabel->before, "        Date (");
    EXPECT_EQ(form.dateLabel->after, "):" + Text(35, ' '));
    // With a 10-character date the colon stands at column 34 and the label ends at column 69.
    EXPECT_EQ(form.dateLabel->column + static_cast<int>(form.dateLabel->before.size()) + 10, 33);
    EXPECT_EQ(form.dateLabel->column + static_cast<int>(form.dateLabel->before.size() + 10 +
                                                       form.dateLabel->after.size()) - 1,
              69);
    EXPECT_EQ(form.header, ApplicationHeader);

    // Kinds and texts run parallel, indexed from 0: fields 3, 6 and 7 have fixed defaults, and
    // field 8 takes its default from the day, so its text stays empty.
    const std::vector<FieldDefault::Kind> kinds = {
        FieldDefault::Kind::None,  FieldDefault::Kind::None,  FieldDefault::Kind::Fixed, FieldDefault::Kind::None,
        FieldDefault::Kind::None,  FieldDefault::Kind::Fixed, FieldDefault::Kind::Fixed, FieldDefault::Kind::Today};
    const std::vector<Text> texts = {"", "", "USA", "", "", "None", "None", ""};
    ASSERT_EQ(form.fields.size(), kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      EXPECT_EQ(form.fields[k].fallback.kind, kinds[k]) << "field " << k + 1;
      EXPECT_EQ(form.fields[k].fallback.text, texts[k]) << "field " << k + 1;
    }
  }
}

// Compares the forms with each other, which the length tables cannot do: two different texts of
// equal length would pass there.
TEST(FormDefinitions, TextsTheFormsShareAreTheSameText) {
  // The comments label, instruction and block label appear in several forms with one length each.
  const Text comments = "Your Comments:";
  EXPECT_EQ(CourierForm().labels.back().text, CrackerForm().labels.back().text);
  EXPECT_EQ(CourierForm().labels.back().text, SupplierForm().labels.back().text);
  // Only the visible parts are compared because the padding differs: the last label is 66 long in
  // WebMaster and 65 in Supplier.
  EXPECT_EQ(Visible(WebMasterForm().labels.back().text), Visible(SupplierForm().labels.back().text));
  EXPECT_EQ(CoderForm().fields.back().instruction, CourierForm().fields.back().instruction);
  EXPECT_EQ(CoderForm().fields.back().instruction, CrackerForm().fields.back().instruction);
  EXPECT_EQ(SupplierForm().fields.back().instruction, WebMasterForm().fields.back().instruction);
  EXPECT_EQ(CourierForm().blockLines.back().label, SupplierForm().blockLines.back().label);
  EXPECT_EQ(CourierForm().blockLines.back().label, WebMasterForm().blockLines.back().label);
  for (const FormDefinition* form : {&ArtistForm(), &CoderForm(), &CourierForm(), &CrackerForm(), &SupplierForm(),
                                     &WebMasterForm()})
    EXPECT_TRUE(Visible(form->labels.back().text).ends_with(comments));
  // Rows 12 to 16 of the Site-Op and BBS-Op screens carry the same labels.
  for (std::size_t k = 4; k < 9; ++k) EXPECT_EQ(SiteOpForm().labels[k].text, BbsOpForm().labels[k].text);
}

// Valid items run from 2 to 10, so these are the two values just outside each end.
TEST(FormDefinitions, MenuItemsWithoutAFormAreRefused) {
  for (int item : {0, 1, 11, 12}) EXPECT_THROW(FormForMenuItem(item), std::out_of_range) << item;
}

// An exact fit is returned unchanged, and a longer text throws instead of being cut, so an
// overlong form text cannot silently lose its end.
TEST(FormDefinitions, PaddedFillsToTheLengthAndRefusesATextTooLong) {
  EXPECT_EQ(Padded("ab", 5), "ab   ");
  EXPECT_EQ(Padded("abc", 3), "abc");
  EXPECT_THROW(Padded("abcd", 3), std::length_error);
  EXPECT_EQ(Underline(3), "\xC4\xC4\xC4");
}

}  // namespace
}  // namespace tolvek
