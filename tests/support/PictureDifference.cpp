/*
 * Compares two pictures and returns the result as text, so a test can expect an empty string and
 * have the difference printed when it fails.
 */
#include "support/PictureDifference.h"

#include <cstdio>

namespace testing_support {

std::string FirstDifference(const Picture& actual, const Picture& expected, int32_t width) {
  if (actual.size() != expected.size()) {
    return "sizes differ: " + std::to_string(actual.size()) + " vs " +
           std::to_string(expected.size());
  }
  size_t first = actual.size(), count = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return "";
  // Avoids dividing by zero; with 1, the column is 0 and the row is the index.
  const size_t w = width > 0 ? static_cast<size_t>(width) : 1;
  char text[200];
  std::snprintf(text, sizeof text, "(%zu, %zu): got 0x%08X, expected 0x%08X; %zu pixels differ",
                first % w, first / w, actual[first], expected[first], count);
  return text;
}

}  // namespace testing_support
