/*
 * Draws a terminal session's screen as an SVG document in layers, and since later elements cover
 * earlier ones the order counts: a black sheet, coloured backgrounds, text, box lines, then the
 * cursor. Rows and columns count from 1 and turn into pixels as (column - 1) * CellWidth and (row
 * - 1) * CellHeight. Text and box lines share the cells between them through BoxEdges: what it
 * gives edges for is stroked, the rest is left to the font. The session is only read.
 */
#include "tests/e2e/ScreenSvg.h"

#include <array>
#include <sstream>

#include "tests/e2e/Cp437.h"

namespace tolvek::e2e {
namespace {

// The PC text screen's palette, by colour number 0 to 15.
constexpr std::array<const char*, 16> Palette = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                                 "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                                 "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
// Pixels per cell, so 80 columns by 25 rows give a picture of 720 by 450.
constexpr int CellWidth = 9;
constexpr int CellHeight = 18;
constexpr int FontSize = 15;

// The single-line box-drawing characters, drawn as strokes from the cell's centre to the edges
// it joins, so that frames join up whatever the font.
enum Edge { Left = 1, Right = 2, Up = 4, Down = 8 };
// The edges come as a bit mask, so ┌ (0xDA) gives Right | Down = 10. A result of 0 also means "not
// a box character", which Texts and BoxLines both rely on.
int BoxEdges(int code) {
  switch (code) {
    case 0xC4: return Left | Right;              // ─
    case 0xB3: return Up | Down;                 // │
    case 0xDA: return Right | Down;              // ┌
    case 0xBF: return Left | Down;               // ┐
    case 0xC0: return Right | Up;                // └
    case 0xD9: return Left | Up;                 // ┘
    case 0xC3: return Up | Down | Right;         // ├
    case 0xB4: return Up | Down | Left;          // ┤
    case 0xC2: return Left | Right | Down;       // ┬
    case 0xC1: return Left | Right | Up;         // ┴
    case 0xC5: return Left | Right | Up | Down;  // ┼
    default: return 0;
  }
}

// A cell's colours as drawn: the terminal's own default shows as light grey on black.
int Shown(int colour, int fallback) { return colour >= 0 && colour < 16 ? colour : fallback; }

// These three characters would be read as markup inside a text element.
std::string Escaped(char32_t c) {
  switch (c) {
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    default: return Utf8(c);
  }
}

// Neighbouring cells of one colour become one rectangle: columns 3 to 5 of row 2 give x 18, y 18
// and width 27.
void Backgrounds(const VtermSession& session, int row, std::ostream& out) {
  for (int column = 1; column <= session.ColumnCount();) {
    const int colour = Shown(session.Background(row, column), 0);
    int end = column;
    while (end <= session.ColumnCount() && Shown(session.Background(row, end), 0) == colour) ++end;
    // Black is left out because the sheet under everything is black already.
    if (colour != 0)
      out << "<rect x=\"" << (column - 1) * CellWidth << "\" y=\"" << (row - 1) * CellHeight << "\" width=\""
          << (end - column) * CellWidth << "\" height=\"" << CellHeight << "\" fill=\"" << Palette[colour] << "\"/>\n";
    // The first cell matches its own colour, so end has moved at least one column and the loop
    // ends.
    column = end;
  }
}

// One text element per run of cells in one colour; blanks between runs are left out.
void Texts(const VtermSession& session, int row, std::ostream& out) {
  const int baseline = (row - 1) * CellHeight + CellHeight - 5;
  for (int column = 1; column <= session.ColumnCount();) {
    const CellView first = session.Cell(row, column);
    // A run starts on a visible character, so its x is that of a glyph and its colour is one that
    // shows.
    if (first.code == ' ' || BoxEdges(first.code) != 0) {
      ++column;
      continue;
    }
    const int colour = Shown(first.foreground, 7);
    std::string text;
    int end = column;
    for (; end <= session.ColumnCount(); ++end) {
      const CellView cell = session.Cell(row, end);
      // A blank shows no foreground, so its colour does not break the run.
      if (BoxEdges(cell.code) != 0 || (cell.code != ' ' && Shown(cell.foreground, 7) != colour)) break;
      // One blank stays inside the run and two end it: "Yes No  Quit" in one colour gives "Yes No"
      // and "Quit".
      if (cell.code == ' ' && end + 1 <= session.ColumnCount() && session.Cell(row, end + 1).code == ' ') break;
      text += cell.code == UnknownGlyph ? std::string("?")
                                        : Escaped(Cp437ToUnicode(static_cast<std::uint8_t>(cell.code)));
    }
    // textLength makes the run exactly as wide as its cells, whatever font the viewer picks: six
    // cells are 54 pixels.
    out << "<text x=\"" << (column - 1) * CellWidth << "\" y=\"" << baseline << "\" fill=\"" << Palette[colour]
        << "\" textLength=\"" << (end - column) * CellWidth << "\" lengthAdjust=\"spacingAndGlyphs\">" << text
        << "</text>\n";
    column = end;
  }
}

// The strokes are gathered by colour over the whole screen, so each colour in use needs a single
// path element.
void BoxLines(const VtermSession& session, std::ostream& out) {
  std::array<std::string, 16> paths;  // by colour
  for (int row = 1; row <= session.RowCount(); ++row)
    for (int column = 1; column <= session.ColumnCount(); ++column) {
      const CellView cell = session.Cell(row, column);
      const int edges = BoxEdges(cell.code);
      if (edges == 0) continue;
      const int left = (column - 1) * CellWidth, top = (row - 1) * CellHeight;
      // The half pixel lets a stroke of width 1 fill one whole pixel line instead of straddling
      // two.
      const std::string centreX = std::to_string(left + CellWidth / 2) + ".5";
      const std::string centreY = std::to_string(top + CellHeight / 2) + ".5";
      std::string& d = paths[static_cast<std::size_t>(Shown(cell.foreground, 7))];
      // Each edge is a stroke of its own between the cell's border and its centre. Left in the top
      // left cell is "M0 9.5H4.5", and Right goes on from 4.5 to 9, where the next cell's Left
      // begins.
      if (edges & Left) d += 'M' + std::to_string(left) + ' ' + centreY + 'H' + centreX;
      if (edges & Right) d += "M" + centreX + " " + centreY + "H" + std::to_string(left + CellWidth);
      if (edges & Up) d += "M" + centreX + " " + std::to_string(top) + "V" + centreY;
      if (edges & Down) d += "M" + centreX + " " + centreY + "V" + std::to_string(top + CellHeight);
    }
  for (std::size_t colour = 0; colour < paths.size(); ++colour)
    if (!paths[colour].empty())
      out << "<path fill=\"none\" stroke=\"" << Palette[colour] << "\" stroke-width=\"1\" d=\"" << paths[colour]
          << "\"/>\n";
}

}  // namespace

std::string ScreenSvg(const VtermSession& session) {
  const int width = session.ColumnCount() * CellWidth, height = session.RowCount() * CellHeight;
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << Palette[0] << "\"/>\n";
  for (int row = 1; row <= session.RowCount(); ++row) Backgrounds(session, row, out);
  out << "<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\" font-size=\"" << FontSize
      << "\" xml:space=\"preserve\">\n";
  for (int row = 1; row <= session.RowCount(); ++row) Texts(session, row, out);
  out << "</g>\n";
  BoxLines(session, out);
  const CursorState cursor = session.Cursor();
  if (cursor.visible) {
    // An underline cursor, or a lower half block in insert mode.
    const int tall = cursor.shape == 2 ? 2 : CellHeight / 2;
    // cursor.row * CellHeight is the bottom of the cell, and one pixel stays free below the
    // cursor. In row 1 the underline starts at y 15 and the half block at y 8.
    out << "<rect x=\"" << (cursor.column - 1) * CellWidth << "\" y=\"" << cursor.row * CellHeight - tall - 1
        << "\" width=\"" << CellWidth << "\" height=\"" << tall << "\" fill=\"" << Palette[7] << "\"/>\n";
  }
  out << "</svg>\n";
  return out.str();
}

}  // namespace tolvek::e2e
