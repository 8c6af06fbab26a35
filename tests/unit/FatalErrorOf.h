// The message of the FatalError that a call raises, or "" when it raises none.
#pragma once

#include "console/ProgramStop.h"

namespace tolvek {

template <typename Body>
Text FailureOf(Body body) {
  try {
    body();
  } catch (const FatalError& error) {
    return error.message;
  }
  return "";
}

}  // namespace tolvek
