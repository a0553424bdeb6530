/*
 * Checks the type names used in messages, both from real types and from plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/TypeName.h"

using kiln::CoreModule::ByteBuffer;
using kiln::CoreModule::TypeName;

TEST(TypeName, FullNameKeepsNamespacesShortNameDropsThem)
{
    EXPECT_EQ(TypeName::Full<ByteBuffer>(), "kiln::CoreModule::ByteBuffer");
    EXPECT_EQ(TypeName::Short<ByteBuffer>(), "ByteBuffer");
    EXPECT_EQ(TypeName::Short<int>(), "int");

    struct Case {
        std::string name, expected;
    };
    // Only a scope outside angle brackets is cut: "ns::Outer<a::B>::Inner" gives "Inner", while
    // the "kiln::" inside the vector's arguments stays.
    for (const Case& c :
         {Case{"a::b::C", "C"}, Case{"C", "C"},
          Case{"std::vector<kiln::X, std::allocator<kiln::X> >", "vector<kiln::X, std::allocator<kiln::X> >"},
          Case{"ns::Outer<a::B>::Inner", "Inner"}}) {
        EXPECT_EQ(TypeName::StripScopes(c.name), c.expected) << c.name;
    }
}
