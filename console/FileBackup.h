// A copy of a file kept beside it before the file is emptied, so that earlier work survives a
// second run: byte for byte, under another name, replacing an older copy.
#pragma once

#include <source_location>

#include "console/Text.h"

namespace tolvek {

// Copies the file to backupName when it is a regular file with at least one byte; an empty or
// missing file (or one that is no regular file, which opening it will refuse) is left alone,
// and so is an older copy then. Both names are used in capitals, relative to the current
// directory. The copy is on the disk when this returns. A copy that fails raises a FatalError
// (a half-written copy may be left), so that the file is not emptied after it.
void KeepBackup(const Text& name, const Text& backupName,
                const std::source_location& where = std::source_location::current());

}  // namespace tolvek
