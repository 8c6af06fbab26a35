# The terminal backend: code page 437 glyphs, key decoding, rendering, the POSIX terminal device.
add_library(tolvek_terminal Cp437.cpp KeyDecoder.cpp TerminalRenderer.cpp PosixTerminal.cpp)
target_link_libraries(tolvek_terminal PUBLIC tolvek_console)
