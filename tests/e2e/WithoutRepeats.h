// A terminal that ignores REP (CSI n b), as the Linux console and GNU screen do, played by
// libvterm (which repeats): the REP sequences are dropped from the program's bytes before the
// emulator sees them. Shared by the end-to-end driver and the benchmark.
#pragma once

#include <string>
#include <string_view>

namespace tolvek::e2e {

// The bytes, after what was held back from the last call, without their REP sequences; an
// unfinished CSI at the end is held back for the next call.
inline std::string WithoutRepeats(std::string_view bytes, std::string& held) {
  const std::string in = held + std::string(bytes);
  std::string kept;
  held.clear();
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] == '\x1b' && (i + 1 == in.size() || in[i + 1] == '[')) {
      std::size_t j = i + 2;
      while (j < in.size() && in[j] >= '0' && in[j] <= '9') ++j;
      if (j >= in.size()) {
        held = in.substr(i);
        break;
      }
      if (in[j] == 'b') {
        i = j + 1;
        continue;
      }
    }
    kept += in[i++];
  }
  return kept;
}

}  // namespace tolvek::e2e
