# The benchmark's own checking code: the emulator screen it compares, and the scripted session
# with the program's grid for each step. (The benchmark itself is not run by the tests.)
if(WIN32)
  return()  # libvterm and the pty are POSIX's
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_VTERM REQUIRED IMPORTED_TARGET vterm)

tolvek_test(bench_harness_tests
  SOURCES unit/BenchHarnessTest.cpp ${PROJECT_SOURCE_DIR}/bench/VtScreen.cpp ${PROJECT_SOURCE_DIR}/bench/Cp437.cpp
    ${PROJECT_SOURCE_DIR}/bench/Session.cpp
  LIBS tolvek_driver tolvek_terminal PkgConfig::BENCH_VTERM)
