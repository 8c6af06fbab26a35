// The constant description of one application form: its texts, rows, columns and block labels.
#pragma once

#include <vector>

#include "console/Text.h"

namespace tolvek {

struct FormLabel {
  int row;
  Text text;
};

struct FormField {
  int row;
  Text instruction;
};

struct BlockLine {
  Text label;
  int field;  // 1-based number of the field whose answer the line prints
};

struct FormDefinition {
  Text title;
  Text underline;
  int labelColumn;
  int inputColumn;
  std::vector<FormLabel> labels;
  std::vector<FormField> fields;
  Text sectionTitle;
  std::vector<BlockLine> blockLines;
};

}  // namespace tolvek
