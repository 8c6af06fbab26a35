# Line input: the pure line editor, its drawing on the grid, and InputLine on the console model.
tolvek_test(lineinput_tests
  SOURCES unit/LineEditorTest.cpp unit/LineOnGridTest.cpp unit/InputLineTest.cpp
  LIBS tolvek_console tolvek_test_support)
