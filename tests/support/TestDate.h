// Dates for the console's clock in tests, so that TodayText and the forms' date labels and
// defaults give a known day.
#pragma once

#include <ctime>

#include "console/Text.h"

namespace tolvek {

// The calendar day as the clock gives it; month 1 to 12.
inline std::tm Date(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return date;
}

// The day on which the unit tests' consoles run (a clock for TextConsole), and its TodayText.
inline std::tm TestDay() { return Date(1997, 5, 14); }
inline const Text TestDayText = "05-14-1997";

}  // namespace tolvek
