# The terminal backend: key decoder, renderer (replayed through libvterm), the POSIX device.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

tolvek_test(terminal_tests
  SOURCES unit/KeyDecoderTest.cpp unit/TerminalRendererTest.cpp unit/PosixTerminalTest.cpp
  LIBS tolvek_terminal PkgConfig::VTERM util Threads::Threads)

# The backend in the real program, on the end-to-end session of tests/e2e (e2e.cmake).
if(TARGET tolvek_e2e_session)
  tolvek_test(terminal_e2e_tests
    SOURCES e2e/TerminalE2eTest.cpp
    LIBS tolvek_e2e_session)
endif()
