# The terminal backend: key decoder, renderer (replayed through libvterm), the POSIX device with its
# tty input and signal handlers (on a pseudo-terminal), the Windows console's key events and cells.
if(WIN32)
  tolvek_test(terminal_tests
    SOURCES unit/KeyDecoderTest.cpp unit/AfterWordsTest.cpp unit/WindowsConsoleModelTest.cpp unit/WindowsConsoleTest.cpp
    LIBS tolvek_terminal)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

tolvek_test(terminal_tests
  SOURCES unit/KeyDecoderTest.cpp unit/TerminalRendererTest.cpp unit/PosixTerminalTest.cpp unit/AfterWordsTest.cpp
    unit/WindowsConsoleModelTest.cpp
  LIBS tolvek_terminal PkgConfig::VTERM util Threads::Threads)

# The device's files and the renderer compile without a warning when optimised: g++ 12 once
# warned falsely in PosixTerminal.cpp (-Wrestrict) at -O3 only.
foreach(file PosixTerminal TtyInput TerminalSignals TerminalRenderer)
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name ${file})
  string(TOLOWER ${name} name)
  foreach(level 2 3)
    add_test(NAME ${name}_compiles_clean_at_O${level}
      COMMAND ${CMAKE_CXX_COMPILER} -O${level} -std=c++20 -Wall -Wextra -Wpedantic -Werror -I${PROJECT_SOURCE_DIR}
        -c ${PROJECT_SOURCE_DIR}/terminal/${file}.cpp -o ${CMAKE_CURRENT_BINARY_DIR}/${file}-O${level}.o)
  endforeach()
endforeach()

# The backend in the real program, on the end-to-end session of tests/e2e (e2e.cmake).
if(TARGET tolvek_e2e_session)
  tolvek_test(terminal_e2e_tests E2E
    SOURCES e2e/TerminalE2eTest.cpp e2e/WindowAndModesE2eTest.cpp e2e/SignalsE2eTest.cpp
    LIBS tolvek_e2e_session)
  # Slows writes to regular files down, preloaded into the program (e2e/SlowWrites.cpp). Built
  # without the sanitizers, whose runtime the program loads itself.
  add_library(tolvek_slow_writes MODULE e2e/SlowWrites.cpp)
  target_link_libraries(tolvek_slow_writes PRIVATE ${CMAKE_DL_LIBS})
  target_compile_options(tolvek_slow_writes PRIVATE -fno-sanitize=all)
  target_link_options(tolvek_slow_writes PRIVATE -fno-sanitize=all)
  target_compile_definitions(terminal_e2e_tests PRIVATE TOLVEK_SLOW_WRITES="$<TARGET_FILE:tolvek_slow_writes>")
  add_dependencies(terminal_e2e_tests tolvek_slow_writes)
endif()
