#include "events/OptionLinks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(OptionLinks, AnEventTextOpensTheGroupsOfItsLinksInTextOrder)
{
    struct Case {
        std::string text;
        std::vector<int32_t> groups;
    };
    const std::vector<Case> cases = {
        {"选<link=evt:12>甲</link>或<link=evt:7>乙</link>", {12, 7}},
        {"没有选项", {}},
        // A number too large for 32 bits, or no digits, opens nothing; the others still open.
        {"<link=evt:99999999999>x</link><link=evt:7>y</link>", {7}},
        {"<link=evt:>x</link><link=evt:1a>y</link>", {}},
        // Only links: a plain "evt:3" in the text is no option.
        {"evt:3 <link=evt:4>z</link>", {4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OptionLinks::InText(c.text), c.groups) << c.text;
    }
}

TEST(OptionLinks, AClickedLinkIdNamesItsFirstGroup)
{
    struct Case {
        std::string linkId;
        std::optional<int32_t> group;
    };
    const std::vector<Case> cases = {
        {"evt:12", 12},         {"evt:12x", 12},         {"note evt:5", 5},
        {"evt:", std::nullopt}, {"url:3", std::nullopt}, {"evt:99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OptionLinks::OfLinkId(c.linkId), c.group) << c.linkId;
    }
}

TEST(OptionLinks, AChoiceMadeIsMarkedAndTheOtherOptionsDimmedWithTheirLinksKept)
{
    struct Case {
        std::string text;
        int32_t chosen;
        std::string marked;
    };
    const std::vector<Case> cases = {
        {"你决定<link=evt:12>上山</link>还是<link=evt:7>回家</link>。", 7,
         "你决定<link=evt:12><color=#A89A8A>上山</color></link>还是"
         "<link=evt:7><b><color=#B0432F>回家</color></b></link>。"},
        {"没有选项", 3, "没有选项"},
        // An unclosed link is left as it stands.
        {"<link=evt:4>走", 4, "<link=evt:4>走"},
    };
    for (const Case& c : cases) {
        const std::string marked = OptionLinks::WithChoiceMarked(c.text, c.chosen);
        EXPECT_EQ(marked, c.marked) << c.text;
        // The links are what they were: the same groups, so old clicks are taken or refused as before.
        EXPECT_EQ(OptionLinks::InText(marked), OptionLinks::InText(c.text)) << c.text;
    }
}

}  // namespace
