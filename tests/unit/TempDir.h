// A test fixture that runs each test in a fresh empty working directory, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tolvek {

// Gives each test its own working directory, so files named by relative paths stay apart; setup
// remembers the old directory and teardown returns to it before deleting.
class InTempDir : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
#ifdef _WIN32
    std::random_device random;
    for (int tries = 0; tries < 100 && dir_.empty(); ++tries) {
      const auto candidate = std::filesystem::temp_directory_path() / ("tolvek-test-" + std::to_string(random()));
      // False means the directory already exists, so another name is tried and no existing files
      // are picked up.
      if (std::filesystem::create_directory(candidate)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
#else
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tolvek-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
#endif
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A file that cannot be opened reads as an empty string.
  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace tolvek
