// The terminal's screen as an SVG picture: one cell per character in a monospace font, in the
// sixteen colours of the PC text screen, with the text cursor where it shows.
#pragma once

#include <string>

#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {

std::string ScreenSvg(const VtermSession& session);

}  // namespace tolvek::e2e
