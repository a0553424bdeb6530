/*
 * Checks how TextFormator swaps a {key} for the text that a provider appends, and which text it
 * must copy unchanged. The provider's return value decides: true means the key is settled, even if
 * nothing was appended, and false keeps the placeholder, braces included. An optional prefix is
 * put in front of the result, with or without a provider.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "role/TextFormator.h"

namespace {

// Resolves keys from a fixed table; a key mapped to absent resolves to nothing.
class TableProvider : public ITextFormatorProvider {
public:
    explicit TableProvider(std::map<std::string, std::optional<std::string>> values)
        : values(std::move(values))
    {
    }

    // A key mapped to absent still returns true and leaves sb alone, so {att_103} disappears from
    // the text, whereas {unknown} stays.
    bool AppendValue(std::string_view key, std::string& sb) override
    {
        const auto found = values.find(std::string(key));
        if (found == values.end()) {
            return false;
        }
        if (found->second) {
            sb += *found->second;
        }
        return true;
    }

private:
    std::map<std::string, std::optional<std::string>> values;
};

}  // namespace

TEST(TextFormator, ExpandsPlaceholdersLeftToRight)
{
    TableProvider provider({{"att_102", "17岁"}, {"VAR_宗门", "青云门"}, {"att_103", std::nullopt}});
    TextFormator formator;
    // With doubled braces only the inner pair is a placeholder, and the outer pair is copied.
    // Braces that are empty, unclosed or hold a blank, # or - are plain text.
    const struct {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"没有占位符", "没有占位符"},
        {"你{att_102}了", "你17岁了"},
        {"{VAR_宗门}的{att_102}弟子", "青云门的17岁弟子"},
        {"境界:{att_103}.", "境界:."},
        {"{unknown}{att_102}", "{unknown}17岁"},
        {"{{att_102}}", "{17岁}"},
        {"{att 102}{#}{-}{}{att-102}", "{att 102}{#}{-}{}{att-102}"},
        {"{att_102", "{att_102"},
        {"a}{att_102}{", "a}17岁{"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formator.Format(c.text, &provider, "<sprite=165/>"), "<sprite=165/>" + c.expanded)
            << c.text;
        EXPECT_EQ(formator.Format(c.text, &provider), c.expanded) << c.text;
    }
}

TEST(TextFormator, WithoutProviderTextStaysAsWritten)
{
    TextFormator formator;
    EXPECT_EQ(formator.Format("{att_102}", nullptr, "<sprite=165/>"), "<sprite=165/>{att_102}");
    EXPECT_EQ(formator.Format("", nullptr), "");
}

TEST(TextFormator, WordCharactersOfAnyScriptFormKeys)
{
    // Letters of any script, digits, connector punctuation and combining marks are word characters.
    TableProvider provider({{"名字", "A"}, {"αβγ_1", "B"}, {"e\u0301", "C"}, {"a\u203fb", "D"}});
    TextFormator formator;
    EXPECT_EQ(formator.Format("{名字}{αβγ_1}{e\u0301}{a\u203fb}", &provider), "ABCD");
    // A blank or the full stop 。 is not a word character, so these braces hold no key and are
    // copied.
    EXPECT_EQ(formator.Format("{名 字}{名。字}", &provider), "{名 字}{名。字}");
}

TEST(TextFormator, BuilderIsReusedAcrossExpansions)
{
    TableProvider provider({{"x", "1234567890123456789012345678901234567890"}, {"y", "y"}});
    TextFormator formator;
    const std::string forty = "1234567890123456789012345678901234567890";
    // The same formator first yields 80 characters and then 3; the short result must hold nothing
    // left over from the long one.
    EXPECT_EQ(formator.Format("{x}{x}", &provider), forty + forty);
    EXPECT_EQ(formator.Format("[{y}]", &provider), "[y]");
}
