# The terminal backend: key decoder, renderer (replayed through libvterm), the POSIX device.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

tolvek_test(terminal_tests
  SOURCES unit/KeyDecoderTest.cpp unit/TerminalRendererTest.cpp unit/PosixTerminalTest.cpp
  LIBS tolvek_terminal PkgConfig::VTERM util)
