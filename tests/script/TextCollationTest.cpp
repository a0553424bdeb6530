/*
 * Checks the order TextCollation::Compare gives to pairs of texts, either of which may be absent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "script/TextCollation.h"

namespace {

// Reduces a result to -1, 0 or 1, so the table fixes the direction and not the size.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

}  // namespace

TEST(TextCollation, OrdersTextsAndPutsAbsentFirst)
{
    using Text = std::optional<std::string_view>;
    // Lowercase a sorts before uppercase B, the opposite of their byte order.
    const struct {
        Text a;
        Text b;
        int order;
    } cases[] = {
        {"a", "b", -1},         {"c", "b", 1},
        {"b", "b", 0},          {"", "", 0},
        {"", "a", -1},          {"宗门", "宗门", 0},
        {std::nullopt, "", -1}, {std::nullopt, "a", -1},
        {"a", std::nullopt, 1}, {std::nullopt, std::nullopt, 0},
        {"a", "B", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(TextCollation::Compare(c.a, c.b)), c.order)
            << c.a.value_or("<absent>") << " vs " << c.b.value_or("<absent>");
    }
}
