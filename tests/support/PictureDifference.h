// Comparing two pictures and saying where they first differ.
#ifndef UIANIM_TESTS_SUPPORT_PICTUREDIFFERENCE_H
#define UIANIM_TESTS_SUPPORT_PICTUREDIFFERENCE_H

#include <cstdint>
#include <string>

#include "support/TestSupport.h"

namespace testing_support {

// Empty when the pictures are equal; otherwise the first differing pixel, as
// "(column, row): got ..., expected ..." for a picture width pixels wide, and how many differ.
std::string FirstDifference(const Picture& actual, const Picture& expected, int32_t width);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_PICTUREDIFFERENCE_H
