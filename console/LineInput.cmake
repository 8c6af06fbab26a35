# Line input: InputLine, the pure line editor and the line's place on the grid.
target_sources(tolvek_console PRIVATE InputLine.cpp LineEditor.cpp LineOnGrid.cpp)
