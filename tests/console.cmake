tolvek_test(console_tests
  SOURCES unit/ScreenGridTest.cpp unit/TextConsoleTest.cpp unit/FileChannelsTest.cpp unit/ScreenFrameTest.cpp
  LIBS tolvek_console tolvek_test_support)
tolvek_test(driver_tests
  SOURCES unit/ApplicationMenuTest.cpp unit/CommandLineTest.cpp unit/PlainModeTest.cpp
  LIBS tolvek_driver tolvek_test_support)
