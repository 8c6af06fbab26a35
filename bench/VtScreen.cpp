/*
 * Runs a program's output through libvterm and turns the emulated screen into a ScreenState that
 * can be compared with the expected one. Feed moves the emulator on, and the const queries read
 * its present state. Bytes the emulator sends all pass through the Output callback, where a flag
 * tells answers to the program from the encoding of a key or paste just asked for. That encoding
 * follows the modes the program has set, so its output must be fed before keys are asked for.
 * Compare and Describe need only two ScreenStates, not the emulator.
 */
#include "bench/VtScreen.h"

#include <vterm.h>

#include <cstdio>

#include "tests/e2e/WithoutRepeats.h"

namespace tolvek::bench {

VtScreen::VtScreen(bool repeats) : repeats_(repeats), vt_(vterm_new(Rows, Columns)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtScreen::Output, this);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  // Gives libvterm a second buffer, so that a program leaving the alternate screen gets the main
  // one back as it was.
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm keeps the pointer to this table rather than a copy, hence static. The lambda adapts
  // libvterm's types to SetTermProp, whose signature keeps them out of the header.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) { return SetTermProp(prop, value, self); };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm wants a reset before first use. With the callbacks set beforehand, the cursor
  // visibility it establishes is reported too.
  vterm_screen_reset(screen_, 1);
  // Kept in ANSI order as RGB, so that ResolveColour can recognise a palette colour that was given
  // by its RGB value.
  for (int i = 0; i < 16; ++i) {
    VTermColor c;
    vterm_state_get_palette_color(state_, i, &c);
    vterm_screen_convert_color_to_rgb(screen_, &c);
    palette_[i][0] = c.rgb.red;
    palette_[i][1] = c.rgb.green;
    palette_[i][2] = c.rgb.blue;
  }
}

// Also frees the state and screen layers, which belong to vt_.
VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::Output(const char* bytes, std::size_t length, void* self) {
  auto* me = static_cast<VtScreen*>(self);
  (me->capturing_ ? me->captured_ : me->output_).append(bytes, length);
}

int VtScreen::SetTermProp(int prop, const void* value, void* self) {
  // Cursor visibility is learnt only from this notice, so it is remembered here for Snapshot.
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<VtScreen*>(self)->cursorVisible_ = static_cast<const VTermValue*>(value)->boolean != 0;
  return 1;
}

void VtScreen::Feed(std::string_view bytes) {
  if (!repeats_) {
    // A sequence cut off at the end of one feed waits in heldBack_ and is joined to the next, so a
    // REP split over two reads is still dropped.
    const std::string kept = e2e::WithoutRepeats(bytes, heldBack_);
    vterm_input_write(vt_, kept.data(), kept.size());
    vterm_screen_flush_damage(screen_);
    return;
  }
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtScreen::TakeAnswers() {
  std::string answers;
  // The swap leaves output_ empty, so each answer is handed out once.
  answers.swap(output_);
  return answers;
}

std::string VtScreen::KeyBytes(const Key& key) {
  // While this is set, Output collects into captured_, so the key's bytes do not mix with answers
  // still waiting in output_. Up, for instance, is ESC [ A or, in application cursor mode, ESC O
  // A.
  capturing_ = true;
  captured_.clear();
  switch (key.kind) {
    case Key::Character:
      // The cast keeps a byte above 127 from becoming a negative number and then a huge code
      // point.
      vterm_keyboard_unichar(vt_, static_cast<unsigned char>(key.ch), VTERM_MOD_NONE);
      break;
    case Key::Enter:
      vterm_keyboard_key(vt_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      break;
    case Key::Up:
      vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
      break;
    case Key::Down:
      vterm_keyboard_key(vt_, VTERM_KEY_DOWN, VTERM_MOD_NONE);
      break;
    case Key::CtrlU:
      vterm_keyboard_unichar(vt_, 'u', VTERM_MOD_CTRL);
      break;
  }
  capturing_ = false;
  return captured_;
}

std::string VtScreen::PasteBytes(std::string_view text) {
  capturing_ = true;
  captured_.clear();
  // The markers ESC[200~ and ESC[201~ are sent only if the program has turned bracketed paste on;
  // otherwise the text goes out as plain typing.
  vterm_keyboard_start_paste(vt_);
  for (char c : text) vterm_keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
  vterm_keyboard_end_paste(vt_);
  capturing_ = false;
  return captured_;
}

// A colour as a PC colour number. The terminal's default colours count as light grey on black,
// bright ANSI colours (8 to 15) as the PC's bright ones; anything else is UnknownColour.
int VtScreen::ResolveColour(const void* colour, bool foreground) const {
  const VTermColor& c = *static_cast<const VTermColor*>(colour);
  // The defaults are tested first because libvterm marks them with a flag on top of an ordinary
  // colour value, which the tests below would otherwise resolve.
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  // ANSI 1 (red) becomes PC 4, and ANSI 12 becomes 1 + 8 = 9. Indices from 16 up are
  // UnknownColour.
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx < 16 ? PcFromAnsi(c.indexed.idx) : UnknownColour;
  for (int i = 0; i < 16; ++i)
    if (palette_[i][0] == c.rgb.red && palette_[i][1] == c.rgb.green && palette_[i][2] == c.rgb.blue)
      return PcFromAnsi(i);
  return UnknownColour;
}

StateCell VtScreen::CellAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  StateCell out;
  // libvterm gives 0 for a cell that was erased or never written; it counts as a blank, as on the
  // console's grid.
  out.ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
  int fg = ResolveColour(&cell.fg, true);
  int bg = ResolveColour(&cell.bg, false);
  // Bold with one of the eight base colours is how many programs ask for the bright ones.
  if (cell.attrs.bold && fg < 8) fg += 8;
  // The swap must follow the bold step, since bold brightens the text colour as set: bold red on
  // black is 12 on 0, and reversed 0 on 12. UnknownColour is not below 8, so bold leaves it alone.
  if (cell.attrs.reverse) std::swap(fg, bg);
  out.foreground = static_cast<std::uint8_t>(fg);
  out.background = static_cast<std::uint8_t>(bg);
  out.blink = cell.attrs.blink;
  return out;
}

// Asks for the default colours themselves, not for colours that look the same: a pen set to white
// on black by SGR 37;40 resolves to 7 on 0, yet is not plain.
bool VtScreen::PenIsPlain() const {
  VTermValue fg, bg, bold, blink, reverse;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &bg);
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &blink);
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &reverse);
  return VTERM_COLOR_IS_DEFAULT_FG(&fg.color) && VTERM_COLOR_IS_DEFAULT_BG(&bg.color) && !bold.boolean &&
         !blink.boolean && !reverse.boolean;
}

// Folds bold and reverse into the colours in the same order as CellAt; the two must change
// together, or a pen would no longer match the cells it writes.
StateCell VtScreen::Pen() const {
  VTermValue fg, bg, bold, blink, reverse;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &bg);
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &blink);
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &reverse);
  int f = ResolveColour(&fg.color, true);
  int b = ResolveColour(&bg.color, false);
  if (bold.boolean && f < 8) f += 8;
  if (reverse.boolean) std::swap(f, b);
  StateCell pen;
  pen.foreground = static_cast<std::uint8_t>(f);
  pen.background = static_cast<std::uint8_t>(b);
  pen.blink = blink.boolean ? 1 : 0;
  return pen;
}

int VtScreen::CellsOnDefaultColours() const {
  int count = 0;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
      // The foreground matters only where a character shows it, so a blank counts for its
      // background alone. A cell on both defaults still counts once.
      const bool glyph = cell.chars[0] != 0 && cell.chars[0] != ' ';
      if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || (glyph && VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))) ++count;
    }
  return count;
}

ScreenState VtScreen::Snapshot() const {
  ScreenState s;
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) s.At(r, c) = CellAt(r, c);
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  s.cursorVisible = cursorVisible_ ? 1 : 0;
  // libvterm counts from 0. With a wrap pending its cursor stays in column 79, giving 80 here,
  // which agrees with FromGrid's limit.
  s.cursorRow = pos.row + 1;
  s.cursorColumn = pos.col + 1;
  return s;
}

ScreenDifference Compare(const ScreenState& expected, const ScreenState& actual) {
  ScreenDifference d;
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) {
      const StateCell& e = expected.At(r, c);
      const StateCell& a = actual.At(r, c);
      if (!VisiblyDifferent(e, a)) continue;
      // A cell counts once, and the character goes first: a grey A against a red B adds to
      // characters only, so colours counts cells whose characters agree.
      if (e.ch != a.ch) ++d.characters; else ++d.colours;
      if (d.firstRow == 0) d.firstRow = r, d.firstColumn = c;
    }
  // When both cursors are hidden their positions are not compared.
  d.cursor = expected.cursorVisible != actual.cursorVisible ||
             (expected.cursorVisible &&
              (expected.cursorRow != actual.cursorRow || expected.cursorColumn != actual.cursorColumn));
  return d;
}

// Takes the same two screens that Compare was given, as only the position of the first difference
// is stored, not its cells. Gives an empty string when nothing differs.
std::string ScreenDifference::Describe(const ScreenState& expected, const ScreenState& actual) const {
  char buffer[256];
  std::string text;
  // Also guards the lookup: with both counts 0, firstRow is 0 and names no cell.
  if (characters || colours) {
    const StateCell& e = expected.At(firstRow, firstColumn);
    const StateCell& a = actual.At(firstRow, firstColumn);
    std::snprintf(buffer, sizeof buffer,
                  "%d characters and %d colours differ; first at row %d column %d: want U+%04X %d on %d, "
                  "got U+%04X %d on %d",
                  characters, colours, firstRow, firstColumn, e.ch, e.foreground, e.background, a.ch, a.foreground,
                  a.background);
    text += buffer;
  }
  if (cursor) {
    std::snprintf(buffer, sizeof buffer, "%scursor: want %s at %d,%d, got %s at %d,%d", text.empty() ? "" : "; ",
                  expected.cursorVisible ? "shown" : "hidden", expected.cursorRow, expected.cursorColumn,
                  actual.cursorVisible ? "shown" : "hidden", actual.cursorRow, actual.cursorColumn);
    text += buffer;
  }
  return text;
}

}  // namespace tolvek::bench
