/*
 * Checks CompositeFormat::Format on good and malformed texts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "core/CompositeFormat.h"

using kiln::CoreModule::CompositeFormat;

TEST(CompositeFormat, FillsPlaceholdersByIndex)
{
    EXPECT_EQ(CompositeFormat::Format("ObjectPool<{0}> is full!! capacity = {1}", "Foo", 4),
              "ObjectPool<Foo> is full!! capacity = 4");
    // An index may repeat and appear in any order, so index 1 is written twice here.
    EXPECT_EQ(CompositeFormat::Format("{1}{0}{1}", std::string("a"), -16), "-16a-16");
    EXPECT_EQ(CompositeFormat::Format("{0} {1}", true, std::optional<std::string>()), "True ");
    EXPECT_EQ(CompositeFormat::Format("没有占位符"), "没有占位符");
}

TEST(CompositeFormat, EscapedBracesAndAlignment)
{
    // "{{" gives one "{", "{0}" gives 7 and "}}" gives the closing brace.
    EXPECT_EQ(CompositeFormat::Format("{{{0}}}", 7), "{7}");
    // Width counts characters: 甲 is three UTF-8 bytes, yet gets three spaces to reach 4.
    EXPECT_EQ(CompositeFormat::Format("[{0,4}][{0,-4}]", "甲"), "[   甲][甲   ]");
    // The "D2" part is accepted but does not pad.
    EXPECT_EQ(CompositeFormat::Format("{0:D2}", 3), "3");
}

TEST(CompositeFormat, MalformedTextsThrow)
{
    for (const char* format : {"{", "}", "{x}", "{0", "{0,}", "a}b"}) {
        EXPECT_THROW(CompositeFormat::Format(format, 1), std::invalid_argument) << format;
    }
    EXPECT_THROW(CompositeFormat::Format("{2}", 1, 2), std::invalid_argument);
}
