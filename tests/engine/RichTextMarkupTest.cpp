/*
 * Checks what the label markup parser makes of good, nested, crossed, unknown and ill-formed
 * input, and that stripping markup agrees with parsing it. The tags table turns each parsed
 * document into one string through Describe, so styles, links and sprites are compared together.
 * Stripping is checked twice: against fixed texts, and against the text rebuilt from a parse of
 * thousands of random markups, where the parse serves as the reference. The last test covers color
 * names and hex texts by themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Random.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"

using engine::Color;
using engine::RichTextChar;
using engine::RichTextDocument;
using engine::RichTextMarkup;
using engine::Utf8;

namespace {

// A compact picture of a parsed document: each unit as one token, so a table can compare a
// whole parse at once. A character shows as itself, a sprite as [N]; a style change opens a
// brace: {c=RRGGBBAA s=N b i l=ID}.
std::string Describe(const RichTextDocument& document)
{
    std::string out;
    std::string lastStyle;
    for (const RichTextChar& unit : document.chars) {
        std::string style;
        if (unit.color) {
            char hex[16];
            // Adding 0.5 before the cast rounds to the nearest byte; plain truncation could turn a
            // channel stored as 165 / 255 into a4 instead of a5. For channels from 0 to 1 the text
            // takes 10 characters and the terminator, so 16 bytes are enough.
            std::snprintf(hex, sizeof hex, "c=%02x%02x%02x%02x", static_cast<int>(unit.color->r * 255 + 0.5f),
                          static_cast<int>(unit.color->g * 255 + 0.5f),
                          static_cast<int>(unit.color->b * 255 + 0.5f),
                          static_cast<int>(unit.color->a * 255 + 0.5f));
            style += hex;
        }
        // 10 is the base size the tags table passes to Parse, so only a size changed by a tag
        // shows up. The leading space stays even when no color comes before it, which is why the
        // expected texts read "{ s=20}".
        if (unit.size != 10.0f) {
            style += " s=" + std::to_string(static_cast<int>(unit.size));
        }
        if (unit.bold) {
            style += " b";
        }
        if (unit.italic) {
            style += " i";
        }
        if (unit.link >= 0) {
            style += " l=" + document.links[static_cast<std::size_t>(unit.link)];
        }
        // A brace is written just before the first unit that has the new style. Going back to no
        // style gives "{}", as in "{ s=20}big{}n", while a tag closed after the last unit leaves
        // no trace.
        if (style != lastStyle) {
            out += "{" + style + "}";
            lastStyle = style;
        }
        out += unit.IsSprite() ? "[" + std::to_string(unit.spriteIndex) + "]"
                               : engine::Utf8::Encode(unit.codePoint);
    }
    return out;
}

}  // namespace

TEST(RichTextMarkup, ParsesTagsTable)
{
    struct Case {
        const char* markup;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"plain", "plain"},
        {"<color=red>游戏结束!</color>", "{c=ff0000ff}游戏结束!"},
        {"a<color=#00FF00>b</color>c", "a{c=00ff00ff}b{}c"},
        {"<color=#11223344>x</color>", "{c=11223344}x"},
        {"<color=\"orange\">x</color>", "{c=ffa500ff}x"},
        {"<size=20>big</size>n", "{ s=20}big{}n"},
        {"<size=50%>h</size>", "{ s=5}h"},
        {"<b>B<i>BI</i></b>", "{ b}B{ b i}BI"},
        {"<link=evt:12>go</link>!", "{ l=evt:12}go{}!"},
        {"<link=\"evt:3\">q</link>", "{ l=evt:3}q"},
        {"a<sprite=3/>b<sprite=0>c", "a[3]b[0]c"},
        {"<SPRITE=2 />", "[2]"},
        // nested: the inner tag of a kind wins and closing returns to the outer one
        {"<color=red>r<color=blue>b</color>r</color>", "{c=ff0000ff}r{c=0000ffff}b{c=ff0000ff}r"},
        {"<link=a>x<link=b>y</link>z</link>", "{ l=a}x{ l=b}y{ l=a}z"},
        // kinds close independently, even when crossed
        {"<b><color=red>x</b>y</color>z", "{c=ff0000ff b}x{c=ff0000ff}y{}z"},
        // unclosed tags last to the end; closing tags with nothing open are dropped
        {"<color=red>to the end", "{c=ff0000ff}to the end"},
        {"</color>x</b></link></size>", "x"},
        // unknown tags and bad values stay text
        {"<u>x</u>", "<u>x</u>"},
        {"<color=nothing>x", "<color=nothing>x"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"<size=-3>x", "<size=-3>x"},
        {"<sprite=a/>", "<sprite=a/>"},
        {"<b=1>x", "<b=1>x"},
        {"a < b > c", "a < b > c"},
        {"<<b>x", "<{ b}x"},
        {"1<2", "1<2"},
        {"<color=red", "<color=red"},
        {"<>", "<>"},
        {"</>", "</>"},
    };
    // The base size has to match the 10 that Describe leaves out. It is also what percentages are
    // taken from: "<size=50%>" gives 5.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(RichTextMarkup::Parse(c.markup, 10.0f)), c.expected) << c.markup;
    }
}

TEST(RichTextMarkup, RecordsSourceOffsetsAndOneLinkPerOpening)
{
    RichTextDocument document = RichTextMarkup::Parse("<link=x>a</link><link=x>b</link>", 10.0f);
    ASSERT_EQ(document.chars.size(), 2u);
    EXPECT_EQ(document.links, (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(document.chars[0].link, 0);
    EXPECT_EQ(document.chars[1].link, 1);
    // Offsets count bytes of the markup, tags included. The opening tag takes bytes 0 to 7, so "a"
    // is at 8; its closing tag ends at 15 and the second opening tag at 23, which puts "b" at 24.
    EXPECT_EQ(document.chars[0].sourceOffset, 8u);
    EXPECT_EQ(document.chars[1].sourceOffset, 24u);
}

TEST(RichTextMarkup, IllFormedUtf8ReadsAsReplacementCharacters)
{
    // E4 B8 is the start of a three-byte character, cut off by the tag. The two bytes together
    // read as one replacement, and the "<" after them still opens a tag, so the lone FF comes out
    // bold.
    RichTextDocument document = RichTextMarkup::Parse("a\xE4\xB8<b>\xFF", 10.0f);
    ASSERT_EQ(document.chars.size(), 3u);
    EXPECT_EQ(document.chars[0].codePoint, U'a');
    EXPECT_EQ(document.chars[1].codePoint, engine::Utf8::kReplacement);
    EXPECT_EQ(document.chars[2].codePoint, engine::Utf8::kReplacement);
    EXPECT_TRUE(document.chars[2].bold);
}

TEST(RichTextMarkup, HugeSizesAreClamped)
{
    RichTextDocument document = RichTextMarkup::Parse("<size=1e30>x", 10.0f);
    ASSERT_EQ(document.chars.size(), 1u);
    // An oversized value still counts as a tag and is limited, unlike the negative size in the
    // tags table, which stays in the text.
    EXPECT_EQ(document.chars[0].size, RichTextMarkup::kMaxSize);
}

TEST(RichTextMarkup, StripMarkupKeepsWhatAReaderSees)
{
    struct Case {
        const char* markup;
        const char* plain;
    };
    // EF BF BD is the replacement character in UTF-8. Ill-formed bytes turn into it only in text
    // that is kept: in the link case the C3 inside the tag goes away with the tag, and the one
    // after "b" is replaced.
    const std::vector<Case> cases{
        {"<color=red>游戏结束!</color>", "游戏结束!"},
        {"选择:<link=evt:1>修炼</link> <link=evt:2>游历</link>", "选择:修炼 游历"},
        {"icon<sprite=1/>here", "iconhere"},
        {"<b><size=30>x</size></b>", "x"},
        {"<unknown>a</unknown>", "<unknown>a</unknown>"},
        {"bad\xC3", "bad\xEF\xBF\xBD"},
        {"<link=\xC3>a</link>b\xC3", "ab\xEF\xBF\xBD"},  // an ill-formed byte in a tag's value
        {"<b>中文</b>\x80", "中文\xEF\xBF\xBD"},         // in the last run only
        {"x<b>", "x"},                                   // a tag at the very end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichTextMarkup::StripMarkup(c.markup), c.plain) << c.markup;
    }
}

// The reader's text as the parse sees it: every unit but the sprites.
std::string ReaderTextFromParse(std::string_view markup)
{
    std::string plain;
    // The base size can be 0 because only code points are read here. StripMarkup is given no size
    // at all, so whether a tag such as "<size=50%>" is recognised must not depend on it.
    for (const RichTextChar& unit : RichTextMarkup::Parse(markup, 0.0f).chars) {
        if (!unit.IsSprite()) {
            plain += Utf8::Encode(unit.codePoint);
        }
    }
    return plain;
}

TEST(RichTextMarkup, StripMarkupAgreesWithTheParseOnRandomMarkup)
{
    // Texts pieced together from tags (known, unknown, bad, cut), text and stray bytes.
    const std::vector<std::string> pieces{
        "<color=red>",
        "</color>",
        "<color=#12345678>",
        "<color=nope>",
        "<size=30>",
        "<size=50%>",
        "</size>",
        "<size=-1>",
        "<b>",
        "</b>",
        "<b=1>",
        "<i>",
        "</i>",
        "<link=evt:7>",
        "<link='a b'>",
        "</link>",
        "</link=x>",
        "<sprite=165/>",
        "<sprite=x/>",
        "</sprite>",
        "<unknown>",
        "<",
        ">",
        "<<b>",
        "< b>",
        "文字",
        "text ",
        "\xC3",
        "\x80",
        "\xEF\xBF\xBD",
        "</>",
        "<=1>",
    };
    // The fixed seed makes each run try the same markups, so a failure can be repeated.
    engine::Random random(7);
    for (int round = 0; round < 5000; ++round) {
        std::string markup;
        const int count = random.Next(10);
        for (int i = 0; i < count; ++i) {
            // Neighbouring pieces can combine into something neither is alone: C3 followed by 80
            // is a valid two-byte character, and "<" before "<b>" is a stray bracket in front of a
            // real tag.
            markup += pieces[static_cast<size_t>(random.Next(static_cast<int>(pieces.size())))];
        }
        ASSERT_EQ(RichTextMarkup::StripMarkup(markup), ReaderTextFromParse(markup)) << markup;
    }
}

TEST(Color, ParsesNamesAndHtmlTexts)
{
    EXPECT_EQ(Color::Parse("RED"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::Parse("#FF000080"), Color::FromRgba(0xFF000080u));
    EXPECT_EQ(Color::Parse("#ff0000"), (Color{1, 0, 0, 1}));
    // The hex texts fail for having no digits, four digits, a digit outside hex, or ten digits;
    // six and eight are the lengths accepted above.
    for (const char* bad : {"", "#", "#ff00", "#gg0000", "#ff0000ff00", "rose"}) {
        EXPECT_FALSE(Color::Parse(bad).has_value()) << bad;
    }
}
