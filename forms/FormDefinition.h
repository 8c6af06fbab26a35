// The constant description of one application form: its texts, rows, columns and block labels.
//
// Rows and columns are 1-based screen positions (row 1 the top, column 1 the leftmost). Label and
// instruction texts carry their trailing blanks: printing a label again erases the answer typed on
// its row, and each instruction covers the one shown before it on row 22.
//
// Most forms use only the common part. The personal information form adds four things, held in
// the optional members at the end: its own gate (which empties the application file), a label
// built from today's date, defaults for answers left empty, and a header line in front of its
// block.
#pragma once

#include <optional>
#include <vector>

#include "console/Text.h"

namespace tolvek {

struct FormLabel {
  int row;
  Text text;
};

// What an answer becomes when it is left empty.
struct FieldDefault {
  enum class Kind {
    None,   // stays empty
    Fixed,  // becomes text
    Today,  // becomes today's date, MM-DD-YYYY
  };
  Kind kind = Kind::None;
  Text text;
};

struct FormField {
  int row;
  Text instruction;  // shown at row 22 while the field is read
  FieldDefault fallback{};
};

struct BlockLine {
  Text label;
  int field;  // 1-based number of the field whose answer the line prints
};

// Which gate opens the form.
enum class GateKind {
  // Opens once the personal information form is completed, and only once (messages 3 and 2).
  AfterPersonalForm,
  // The personal information form itself: opens once the introduction is read, only once
  // (messages 1 and 2), and empties the application file before anything is drawn.
  PersonalForm,
};

// A label that holds today's date: before, the date, after.
struct DateLabel {
  int row;
  int column;
  Text before;
  Text after;
};

struct FormDefinition {
  Text title;
  Text underline;
  int labelColumn;
  int inputColumn;
  std::vector<FormLabel> labels;  // in drawing order
  std::vector<FormField> fields;  // in entry order
  Text sectionTitle;
  std::vector<BlockLine> blockLines;

  GateKind gate = GateKind::AfterPersonalForm;
  std::optional<DateLabel> dateLabel{};  // printed after the other labels on every pass
  std::optional<Text> header{};          // a line written in front of the block
};

}  // namespace tolvek
