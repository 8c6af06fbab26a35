// Fuzzes the key decoder with arbitrary terminal input, cut into reads at arbitrary places and
// with the Esc wait running out at arbitrary moments, under each of its options (piped input,
// the Linux console). Invariants:
// - every key is a text PollKey may return (one non-zero byte, or 0 and a PC scan code);
// - no more keys than bytes, and after a final timeout nothing is held back (all consumed);
// - without timeouts in between, how the bytes are cut into reads never changes the keys or
//   the refusals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "terminal/KeyDecoder.h"

namespace {

struct Run {
  std::deque<tolvek::Text> keys;
  int refused = 0;
};

// Feeds the bytes in pieces whose lengths come from the plan; a piece length with the top bit
// set is followed by a timeout when timeouts are wanted.
Run Decode(std::string_view bytes, std::string_view plan, bool withTimeouts, tolvek::KeyDecoderOptions options) {
  tolvek::KeyDecoder decoder(options);
  Run run;
  std::size_t at = 0, step = 0;
  while (at < bytes.size()) {
    const auto control = plan.empty() ? 0xFFu : static_cast<unsigned char>(plan[step++ % plan.size()]);
    const std::size_t length = std::min<std::size_t>(1 + (control & 0x3F), bytes.size() - at);
    decoder.Feed(bytes.substr(at, length), run.keys);
    at += length;
    if (withTimeouts && (control & 0x80)) decoder.Timeout(run.keys);
    run.refused += decoder.TakeRefused();
  }
  decoder.Timeout(run.keys);
  run.refused += decoder.TakeRefused();
  if (decoder.Pending()) std::abort();
  return run;
}

void Check(const Run& run, std::size_t bytes) {
  if (run.keys.size() > bytes) std::abort();
  for (const tolvek::Text& key : run.keys)
    if (!tolvek::IsPcKeyText(key)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte gives the options and the length of the plan (up to 7 bytes) that follows it
  // for the reads; the rest is the terminal's input.
  tolvek::KeyDecoderOptions options;
  options.lineFeedIsEnter = size > 0 && (data[0] & 0x08);
  options.linuxConsole = size > 0 && (data[0] & 0x10);
  const std::size_t planLength = size == 0 ? 0 : std::min<std::size_t>(data[0] & 7, size - 1);
  const std::string_view plan(reinterpret_cast<const char*>(data) + 1, planLength);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + planLength,
                               size == 0 ? 0 : size - 1 - planLength);

  const Run whole = Decode(bytes, {}, false, options);
  const Run pieces = Decode(bytes, plan, false, options);
  const Run interrupted = Decode(bytes, plan, true, options);
  Check(whole, bytes.size());
  Check(pieces, bytes.size());
  Check(interrupted, bytes.size());
  if (pieces.keys != whole.keys || pieces.refused != whole.refused) std::abort();
  return 0;
}
