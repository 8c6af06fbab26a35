# End-to-end tests: the real tolvek binary on a pseudo-terminal, its screen read through libvterm.
if(WIN32)
  return()  # libvterm and the pty are POSIX's
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

# The driver that runs the binary on a pty and emulates the terminal.
add_library(tolvek_e2e_session STATIC e2e/VtermSession.cpp e2e/Cp437.cpp e2e/Screens.cpp
  e2e/Applicant.cpp e2e/ScreenSvg.cpp e2e/ExpectedFile.cpp)
target_include_directories(tolvek_e2e_session PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(tolvek_e2e_session PRIVATE TOLVEK_BINARY="$<TARGET_FILE:tolvek>")
target_link_libraries(tolvek_e2e_session PUBLIC PkgConfig::VTERM GTest::gtest)

tolvek_test(e2e_tests E2E
  SOURCES e2e/MenuE2eTest.cpp e2e/IntroductionE2eTest.cpp e2e/FormsE2eTest.cpp
    e2e/ExitPathsE2eTest.cpp e2e/CommandLineE2eTest.cpp e2e/EndingsE2eTest.cpp e2e/FilesAndDescriptorsE2eTest.cpp
    e2e/PlainModeE2eTest.cpp
  LIBS tolvek_e2e_session)

# Pictures of the real screens for the documentation (scripts/screenshots.sh runs it).
add_executable(tolvek_screenshots e2e/Screenshots.cpp)
target_link_libraries(tolvek_screenshots PRIVATE tolvek_e2e_session)
