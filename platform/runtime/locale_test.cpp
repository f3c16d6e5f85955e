/*
 * Switches LC_CTYPE between a plain and a UTF-8 locale and checks that the answer follows.
 */
#include "platform/runtime/locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace dos::runtime {
namespace {

TEST(Locale, UnicodeOnlyInAUtf8Locale) {
    // Copied into a string, as later setlocale calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_FALSE(localeIsUtf8());
    if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
        EXPECT_TRUE(localeIsUtf8());
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace dos::runtime
