#include "tools/lotusreach-sim/JsonString.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/services/Random.h"

namespace {

// What the JSON library writes for `text`: the reference the escaper must match byte for byte.
std::string LibraryText(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Escaped(const std::string& text)
{
    std::string out;
    JsonString::Append(out, text);
    return out;
}

TEST(JsonString, WritesWhatTheJsonLibraryWrites)
{
    const std::vector<std::string> cases{
        "",
        "这一年过的平平淡淡!",
        "<color=red>游戏结束!</color>",
        "quote \" backslash \\ slash /",
        "\b\f\n\r\t",
        std::string("nul \0 and \x01\x1f", 12),
        "delete \x7f stays",
        "𝄞 four bytes, ﹏ three, é two",
        "a well-formed \xEF\xBF\xBD stays",
        "cut \xE4\xB8",
        "lone continuation \x80 here",
        "overlong \xC0\xAF slash",
        "surrogate \xED\xA0\x80 half",
        "past the last code point \xF4\x90\x80\x80",
        "\xFF\xFE",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Escaped(text), LibraryText(text)) << text;
    }
}

TEST(JsonString, MatchesTheLibraryOnRandomBytes)
{
    // Short texts drawn from bytes that matter to either writer: ASCII, controls, quotes,
    // UTF-8 leads and continuations.
    static constexpr unsigned char kBytes[] = {'a',  ' ',  '"',  '\\', '\n', 0x01, 0x1f, 0x7f, 0x80, 0xbf,
                                               0xc2, 0xe4, 0xb8, 0xad, 0xed, 0xf0, 0x9f, 0xf4, 0xff};
    engine::Random random(42);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = random.Next(12);
        for (int i = 0; i < length; ++i) {
            text.push_back(static_cast<char>(kBytes[random.Next(static_cast<int>(sizeof kBytes))]));
        }
        ASSERT_EQ(Escaped(text), LibraryText(text)) << testing::PrintToString(text);
    }
}

TEST(JsonString, MatchesTheLibraryInsideLongChineseRuns)
{
    // Long Chinese runs are checked several characters at a time: a quote, a control character
    // or an ill-formed byte anywhere in one, or the run cut in the middle of a character, is
    // written as the library writes it.
    static constexpr unsigned char kBytes[] = {'"',  '\\', '\n', 'a',  0x80, 0xc2,
                                               0xe0, 0xe4, 0xed, 0xf0, 0xff};
    const std::string text = "<sprite=165/>父亲是十里八乡唯一的郎中，家里药香不断。（根骨+1）";
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (unsigned char byte : kBytes) {
            std::string changed = text;
            changed[at] = static_cast<char>(byte);
            ASSERT_EQ(Escaped(changed), LibraryText(changed)) << testing::PrintToString(changed);
        }
        const std::string cut = text.substr(0, at);
        ASSERT_EQ(Escaped(cut), LibraryText(cut)) << testing::PrintToString(cut);
    }
}

TEST(JsonString, AppendsToWhatIsThere)
{
    std::string out = "{\"content\":";
    JsonString::Append(out, "x\ny");
    EXPECT_EQ(out, "{\"content\":\"x\\ny\"");
}

}  // namespace
