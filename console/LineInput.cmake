target_sources(tolvek_console PRIVATE InputLine.cpp)
