# The benchmark's own checking code: the emulator screen it compares, and the scripted session
# with the program's grid for each step (bench/, tolvek_bench_harness). The benchmark itself is
# not run by the tests.
if(WIN32)
  return()  # libvterm and the pty are POSIX's
endif()
tolvek_test(bench_harness_tests
  SOURCES unit/BenchHarnessTest.cpp
  LIBS tolvek_bench_harness)
