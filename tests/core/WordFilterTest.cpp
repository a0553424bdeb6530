/*
 * Checks the word filter from its tree nodes up to the shared chat configuration. Words are stored
 * as a tree of UTF-16 units; at each position the shortest word that matches is masked, and the
 * scan goes on behind it. Results are signed 16-bit units, one for each unit of the input, so the
 * helpers turn them back into UTF-8 for comparison. ChatFilterConfig keeps its words between
 * calls, whereas the other tests build their own filter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChatFilterConfig.h"
#include "core/Utf16.h"
#include "core/WordFilter.h"

using kiln::CoreModule::ChatFilterConfig;
using kiln::CoreModule::Utf16;
using kiln::CoreModule::WordFilter;

namespace {

// The masked result as a UTF-8 text, for readable comparisons.
std::string Text(const std::vector<std::int16_t>& units)
{
    std::u16string text;
    for (std::int16_t unit : units) {
        // The units are signed, so -255 goes back to 0xFF01 by way of the unsigned type before it
        // becomes a character.
        text += static_cast<char16_t>(static_cast<std::uint16_t>(unit));
    }
    return Utf16::ToUtf8(text);
}

std::string Mask(const WordFilter& filter, std::string_view content)
{
    return Text(filter.FilterToUnicode(content, u'*'));
}

// Adds the words in the order given, which matters to tests that add a prefix before or after the
// longer word.
WordFilter FilterWith(const std::vector<std::string>& words)
{
    WordFilter filter;
    for (const std::string& word : words) {
        filter.AddWord(word);
    }
    return filter;
}

}  // namespace

TEST(WordFilter, Masking)
{
    struct Case {
        const char* name;
        std::vector<std::string> words;  // added in this order
        std::string content;
        std::string expected;
    };
    // In "xabcx" with "ab" and "abc", the match ends at b, so c stays visible whichever word was
    // added first. With "ab" and "bc", the scan resumes at c after masking "ab", so "bc" no longer
    // fits. The "<size=" tag is masked even with no words added: six marks, and "3>b" remains.
    const std::vector<Case> cases = {
        {"shorter word first", {"ab", "abc"}, "xabcx", "x**cx"},
        {"shorter word added later still first", {"abc", "ab"}, "ab abc", "** **c"},
        {"longer word alone", {"abc"}, "xabcx", "x***x"},
        {"text ends inside a partial match", {"abc"}, "xab", "xab"},
        {"one-character word wins", {"a", "ab"}, "ab", "*b"},
        {"matches never overlap", {"ab", "bc"}, "abc", "**c"},
        {"a failed match restarts one unit later", {"abc"}, "aabc", "a***"},
        {"letter case matters", {"Ab"}, "ab Ab", "ab **"},
        {"built-in size tag", {}, "a<size=3>b", "a******3>b"},
        {"partial size tag", {}, "<size", "<size"},
        {"CJK word", {"你好"}, "说你好呀", "说**呀"},
        {"outside the basic plane: two units, two marks", {"😀"}, "a😀b", "a**b"},
        {"astral text without match is unchanged", {"😁"}, "😀😀", "😀😀"},
        {"empty text", {"a"}, "", ""},
        {"empty and repeated words change nothing", {"", "ab", "ab"}, "abab", "****"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mask(FilterWith(c.words), c.content), c.expected) << c.name;
    }
}

TEST(WordFilter, ResultKeepsTheLengthInCodeUnits)
{
    // The last word is a four-byte UTF-8 sequence cut short, so ill-formed bytes are tried both as
    // a word and inside the content.
    const WordFilter filter = FilterWith({"😀", "ab", "\xF0\x90\x80"});
    for (const std::string text : {"😀", "😀😀a😀", "𝄞ab𝄞", "x\xF0\x90\x80y", "\xFF\xFE ab", "ab😀"}) {
        // Length is counted in UTF-16 units, not bytes or characters: 😀 is four bytes but two
        // units, and needs two marks.
        const std::u16string units = Utf16::FromUtf8(text);
        EXPECT_EQ(filter.FilterToUnicode(text, u'*').size(), units.size()) << text;
        EXPECT_EQ(filter.FilterToUnicode(std::u16string_view(units), u'#').size(), units.size()) << text;
    }
}

TEST(WordFilter, UnitsAboveThe7FFFRangeAreNegative)
{
    const WordFilter filter;
    const std::vector<std::int16_t> units =
        filter.FilterToUnicode(std::u16string_view(u"\xFF01\xD83D\xDE00"), u'*');
    ASSERT_EQ(units.size(), 3u);
    // Units from 0x8000 up wrap by 65536: 0xFF01 is 65281 and gives -255, 0xD83D is 55357 and
    // gives -10179.
    EXPECT_EQ(units[0], static_cast<std::int16_t>(-255));
    EXPECT_EQ(units[1], static_cast<std::int16_t>(-10179));
    EXPECT_EQ(units[2], static_cast<std::int16_t>(-8704));
}

TEST(WordFilter, TestHitGivesTheShortestMatchAtAPosition)
{
    const WordFilter filter = FilterWith({"abc", "bc", "b"});
    const std::u16string_view content = u"abcbc";
    // At 0 only "abc" fits, giving 3. At 1 and 3 both "b" and "bc" could match and the shorter
    // gives 1. No word starts with c, hence 0.
    const std::vector<std::int32_t> expected = {3, 1, 0, 1, 0};
    for (std::int32_t pos = 0; pos < 5; ++pos) {
        EXPECT_EQ(filter.TestHit(content, pos), expected[static_cast<size_t>(pos)]) << pos;
    }
    // Positions before the start or at the end are no hit rather than an error.
    EXPECT_EQ(filter.TestHit(content, -1), 0);
    EXPECT_EQ(filter.TestHit(content, 5), 0);
}

TEST(WordFilter, AddingAPrefixMarksTheExistingNodeAsAnEnd)
{
    // The node stands for the first unit of the word and builds the chain a, b, c below itself.
    WordFilter::TreeItem a(u"abc");
    // The index names the unit to place below this node: 1 is the b of "ab", which exists already
    // and only gains its end mark.
    a.TryAddChild(u"ab", 1);
    const WordFilter::TreeItem* b = a.Childs().Find(u'b');
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsEnd());
    EXPECT_EQ(b->Depth(), 1);
    const WordFilter::TreeItem* c = b->Childs().Find(u'c');
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsEnd()) << "the longer word still ends at c";
    EXPECT_EQ(c->Depth(), 2);
    EXPECT_FALSE(a.IsEnd());
    // The result is the length of the whole match counted from a, and the search stops at b, the
    // first end mark.
    EXPECT_EQ(a.HitChild(u"abc", 1), 2);
}

TEST(WordFilter, DumpListsChildrenInTheOrderAdded)
{
    WordFilter::TreeItem a(u"ac");
    a.TryAddChild(u"ab", 1);
    EXPECT_EQ(a.ToFormatString("\t"),
              "\tisEnd = False\n"
              "\tc= {\n"
              "\t\tisEnd = True\n"
              "\n"
              "\t}\n"
              "\tb= {\n"
              "\t\tisEnd = True\n"
              "\n"
              "\t}\n");

    WordFilter filter;
    filter.AddWord("x");
    const std::string dump = filter.ToString();
    // A new filter already holds the "<size=" tag, so its first node comes before the added "x".
    EXPECT_EQ(dump.rfind("<=\tisEnd = False\n\ts= {\n\t\tisEnd = False\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n\nx=\tisEnd = True\n\n"), std::string::npos) << dump;
}

TEST(WordFilter, WordListLinesAreTrimmedAndBlankLinesSkipped)
{
    WordFilter filter;
    const std::string before = filter.ToString();
    filter.AddWords("");
    filter.AddWords(" \r\n\t\n\r");
    EXPECT_EQ(filter.ToString(), before) << "blank lists add nothing";

    // The byte order mark stands in a literal of its own because a and b are hex digits and would
    // be read as part of the escape. The list mixes all three line endings, and its last word is
    // wrapped in ideographic spaces (U+3000), which are trimmed as well.
    filter.AddWords(
        "\xEF\xBB\xBF"
        "ab  \r\n\r\n  cd\n\tef\t\rgh\r\n\xE3\x80\x80坏\xE3\x80\x80");
    EXPECT_EQ(Mask(filter, "ab cd ef gh 坏 a b"), "** ** ** ** * a b");
    EXPECT_EQ(Mask(filter, " ab "), " ** ") << "the spaces were not part of the word";
}

TEST(WordFilter, VeryLongWordNeedsNoDeepRecursion)
{
    // Each unit is one level of the tree, so adding, matching or freeing this word by recursion
    // would need 200000 nested calls.
    const std::u16string word(200000, u'x');
    {
        WordFilter filter;
        filter.AddWord(std::u16string_view(word));
        filter.AddWord(std::u16string_view(word).substr(0, 150000));
        // The content has 150001 x: the shorter word covers indexes 0 to 149999, which leaves one
        // x and the y unmasked.
        const std::u16string content = word.substr(0, 150001) + u"y";
        const std::vector<std::int16_t> masked = filter.FilterToUnicode(std::u16string_view(content), u'*');
        ASSERT_EQ(masked.size(), content.size());
        EXPECT_EQ(masked.front(), '*');
        EXPECT_EQ(masked[149999], '*');
        EXPECT_EQ(masked[150000], 'x') << "a single x is shorter than any word";
        EXPECT_EQ(masked[150001], 'y');
    }  // destroying the 200000-node chain must not exhaust the stack
}

TEST(ChatFilterConfig, LoadsListsAndMasksWithAStar)
{
    EXPECT_EQ(ChatFilterConfig::kFileName, "textFilter.txt");
    // An absent list and a blank one are both accepted and add no words, so only the built-in tag
    // is masked afterwards.
    ChatFilterConfig::LoadFromFile(std::nullopt);
    ChatFilterConfig::LoadFromFile("   \n ");
    EXPECT_EQ(Text(ChatFilterConfig::FilterToUnicode("聊天词 <size=")), "聊天词 ******");

    ChatFilterConfig::LoadFromFile(std::string("聊天词\n"));
    // A second load adds to the first instead of replacing it, so both words are masked.
    ChatFilterConfig::LoadFromFile(std::optional<std::string>("另一个\r\n"));
    EXPECT_EQ(Text(ChatFilterConfig::FilterToUnicode("说聊天词和另一个")), "说***和***")
        << "earlier words remain";
    const std::vector<std::int16_t> units = ChatFilterConfig::FilterToUnicode("聊天词");
    // 42 is the code of '*', one for each of the three characters.
    EXPECT_EQ(units, std::vector<std::int16_t>(3, 42));
}
