/*
 * Pins down how a GameVar is filled, changed, read back and compared as an integer, text, list or
 * auto variable, and as a kind it does not know. Most tests build a variable, run InitValue to
 * apply its initial text, then feed operators and operands to SetValue or MatchCondition. RunSteps
 * changes one variable row by row, so a row starts from what the row before it left.
 * ExpectComparisons checks the answer and the logged errors of each comparison. TableEscaper
 * stands in for the role data where a test must see which keys are looked up.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/services/LogCapture.h"
#include "script/GameVar.h"
#include "tests/role/RoleTestFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using Type = GameVar::VarType;

class GameVarTest : public RoleTest {};

namespace {

using Text = std::optional<std::string>;

// One assignment and what follows from it.
struct Step {
    std::string op;
    std::string value;
    // No value means that SetValue accepted the assignment.
    Text message;
    // What ValueString returns after the step. No value and an empty text are different results:
    // an unset text variable gives the first, one assigned "" the second.
    Text written;
};

// Resolves only the keys it is given and records every key it is asked for.
class TableEscaper : public IVarValueEscaper {
public:
    explicit TableEscaper(std::map<std::string, Text> values) : values(std::move(values)) {}

    // Shows the three outcomes a variable must cope with: a key missing from the table is
    // unresolved, a key listed without a text is absent, and a key with a text is appended and
    // resolved. In the first two cases out stays as it was.
    EscapeResult AppendEscapedValue(std::string_view v, std::string& out) override
    {
        // Recorded before the lookup, so keys that turn out unresolved or absent are listed too.
        asked.emplace_back(v);
        const auto found = values.find(std::string(v));
        if (found == values.end()) {
            return EscapeResult::unresolved;
        }
        if (!found->second) {
            return EscapeResult::absent;
        }
        out += *found->second;
        return EscapeResult::resolved;
    }

    std::map<std::string, Text> values;
    std::vector<std::string> asked;
};

// Applies the steps in order to the same variable and reads the value back after each one, also
// after a refused one. That is how the tables show that a refusal leaves the earlier value in
// place.
void RunSteps(GameVar& var, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        EXPECT_EQ(var.SetValue(step.op, step.value), step.message)
            << var.name << " " << step.op << " " << step.value;
        EXPECT_EQ(var.ValueString(), step.written) << var.name << " " << step.op << " " << step.value;
    }
}

}  // namespace

TEST_F(GameVarTest, IntegerVariables)
{
    // Construction does not apply the initial text: the variable reads 0 until InitValue turns "5"
    // into the number 5.
    GameVar var("n", Type::_int, "5", &Data());
    EXPECT_EQ(var.ValueString(), Text("0"));
    EXPECT_EQ(var.InitValue(), std::nullopt);
    EXPECT_EQ(var.IntValue(), 5);
    // From 5, adding 3 gives 8 and subtracting 10 gives -2, which the refused steps then leave
    // alone. The operand is converted before the operator is judged, so *= with x reports the
    // failed conversion and not the operator. Adding 1 to 2147483647 wraps to -2147483648 without
    // a message.
    RunSteps(var, {
                      {"+=", "3", std::nullopt, "8"},
                      {"-=", "10", std::nullopt, "-2"},
                      {"=", "abc", "值[abc]转换整形失败!", "-2"},
                      {"*=", "2", "整形变量赋值操作不支持[*=]!", "-2"},
                      {"*=", "x", "值[x]转换整形失败!", "-2"},
                      {"=", " +7 ", std::nullopt, "7"},
                      {"=", "7.0", "值[7.0]转换整形失败!", "7"},
                      {"=", "", "值[]转换整形失败!", "7"},
                      {"=", "2147483647", std::nullopt, "2147483647"},
                      {"+=", "1", std::nullopt, "-2147483648"},
                      {"=", "att_101", std::nullopt, "0"},
                  });
}

// A plain = decides anew whether the content is a number, a list or a text, while += and -= work
// within the kind already there. So += x is refused with the integer message after 12 and with the
// text message after abc.
TEST_F(GameVarTest, AutoVariablesTakeTheKindOfTheirLastFullAssignment)
{
    CreateRole();
    GameVar var("a", Type::_auto, std::nullopt, &Data());
    EXPECT_EQ(var.InitValue(), std::nullopt);
    // With nothing assigned yet, += 2 counts from zero and gives 2. Assigning an empty text reads
    // back as 0 here, whereas an integer variable refuses it and a text variable keeps it empty.
    // The last step is judged by the resolved text 1岁, not by the key att_102.
    RunSteps(var, {
                      {"+=", "2", std::nullopt, "2"},
                      {"=", "[a,b]", std::nullopt, "[a,b]"},
                      {"+=", "c", std::nullopt, "[a,b,c]"},
                      {"-=", "a", std::nullopt, "[b,c]"},
                      {"=", "12", std::nullopt, "12"},
                      {"+=", "3", std::nullopt, "15"},
                      {"+=", "x", "值[x]转换整形失败!", "15"},
                      {"=", "abc", std::nullopt, "abc"},
                      {"+=", "x", "字符串变量赋值操作不支持[+=]!", "abc"},
                      {"=", "", std::nullopt, "0"},
                      {"=", "att_102", std::nullopt, "1岁"},
                  });
    EXPECT_EQ(var.StrValue(), Text("1岁"));
    EXPECT_FALSE(var.ListValue().has_value());
    // Changing from text to list drops the text, so StrValue has no value afterwards and IntValue
    // reads 0. The list is empty but present, hence "[]".
    var.SetValue("=", "[]");
    EXPECT_EQ(var.ValueString(), Text("[]"));
    EXPECT_FALSE(var.StrValue().has_value());
    EXPECT_EQ(var.IntValue(), 0);
}

// A text variable never interprets its operand: [a] and 12 stay plain texts. It accepts neither +=
// nor -=, and a refusal keeps the old text.
TEST_F(GameVarTest, TextVariables)
{
    GameVar var("s", Type::_str, std::nullopt, &Data());
    EXPECT_EQ(var.InitValue(), std::nullopt);
    EXPECT_EQ(var.ValueString(), std::nullopt);
    RunSteps(var, {
                      {"=", "", std::nullopt, ""},
                      {"=", "[a]", std::nullopt, "[a]"},
                      {"+=", "b", "字符串变量赋值操作不支持[+=]!", "[a]"},
                      {"-=", "b", "字符串变量赋值操作不支持[-=]!", "[a]"},
                      {"=", "12", std::nullopt, "12"},
                  });
}

TEST_F(GameVarTest, ListVariables)
{
    GameVar var("l", Type::_list, std::nullopt, &Data());
    EXPECT_EQ(var.InitValue(), std::nullopt);
    // A list that was never set reads as an empty text, while a list that is present without
    // elements reads as "[]".
    EXPECT_EQ(var.ValueString(), Text(""));
    // Assigning abc, which is no list text, is accepted without a message but changes nothing.
    // Appending [c,d] adds a single nested element instead of two. Removing b from [b,a,b] takes
    // out the first match alone and gives [a,b], and removing a missing element is no error.
    RunSteps(var, {
                      {"+=", "x", std::nullopt, "[x]"},
                      {"=", "abc", std::nullopt, "[x]"},
                      {"=", "[a,,b]", std::nullopt, "[a,b]"},
                      {"+=", "[c,d]", std::nullopt, "[a,b,[c,d]]"},
                      {"=", "[b,a,b]", std::nullopt, "[b,a,b]"},
                      {"-=", "b", std::nullopt, "[a,b]"},
                      {"-=", "z", std::nullopt, "[a,b]"},
                      {"=", "[ a ]", std::nullopt, "[ a ]"},
                      {"*=", "a", "列表变量赋值操作不支持[*=]!", "[ a ]"},
                      {"=", "[]", std::nullopt, "[]"},
                  });
    // A rejected operator on an absent list still leaves an empty one.
    GameVar fresh("f", Type::_list, std::nullopt, &Data());
    EXPECT_EQ(fresh.SetValue("*=", "a"), Text("列表变量赋值操作不支持[*=]!"));
    EXPECT_EQ(fresh.ValueString(), Text("[]"));
    // An initial value that is no list text gives a present empty list.
    GameVar odd("o", Type::_list, "abc", &Data());
    EXPECT_EQ(odd.InitValue(), std::nullopt);
    EXPECT_EQ(odd.ValueString(), Text("[]"));
}

// The brackets must be the very first and last characters, so a leading space or a lone bracket
// gives no value. That differs from "[]" and "[,,]", which are lists without elements. Empty
// pieces are dropped, spaces are kept, and just the outer pair is stripped: [[a]] holds the one
// element [a].
TEST_F(GameVarTest, ListTexts)
{
    using Elements = std::optional<std::vector<std::string_view>>;
    const struct {
        std::string text;
        Elements elements;
    } cases[] = {
        {"[a,b]", std::vector<std::string_view>{"a", "b"}},
        {"[a, b]", std::vector<std::string_view>{"a", " b"}},
        {"[a,,b]", std::vector<std::string_view>{"a", "b"}},
        {"[ a ]", std::vector<std::string_view>{" a "}},
        {"[]", std::vector<std::string_view>{}},
        {"[,,]", std::vector<std::string_view>{}},
        {"[[a]]", std::vector<std::string_view>{"[a]"}},
        {"", std::nullopt},
        {"[", std::nullopt},
        {"]", std::nullopt},
        {"a,b", std::nullopt},
        {"[a,b", std::nullopt},
        {" [a]", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameVar::ParseStringArray(c.text), c.elements) << c.text;
    }
}

TEST_F(GameVarTest, ListElementsAreResolvedOneByOne)
{
    CreateRole();
    // Empty pieces are dropped when the text is cut, before the elements are resolved. The empty
    // result of att_103 arises later and therefore stays, leaving three elements.
    GameVar var("l", Type::_list, "[att_102,x,att_103]", &Data());
    EXPECT_EQ(var.InitValue(), std::nullopt);
    // An absent element value is kept as an empty element.
    EXPECT_EQ(var.ValueString(), Text("[1岁,x,]"));
}

TEST_F(GameVarTest, UnknownKindsRejectEverything)
{
    // Opened before the variable exists, so that a message from building, assigning or comparing
    // would be caught. The unknown kind reports through return values and logs nothing.
    LogCapture log;
    GameVar var("bad", static_cast<Type>(9), "1", &Data());
    EXPECT_EQ(var.InitValue(), Text("varType error!"));
    EXPECT_EQ(var.SetValue("=", "1"), Text("varType error!"));
    for (const char* op : {"==", ">", "<", ">=", "<="}) {
        EXPECT_FALSE(var.MatchCondition(op, "1"));
    }
    EXPECT_EQ(var.ValueString(), Text(""));
    EXPECT_TRUE(log.Entries().empty());
}

namespace {

struct Comparison {
    std::string op;
    std::string value;
    bool holds;
    // The one error expected in the log; no value means that no error may be logged.
    Text logged;
};

void ExpectComparisons(const GameVar& var, const std::vector<Comparison>& comparisons)
{
    for (const Comparison& c : comparisons) {
        // A new capture for each comparison keeps the errors of one row out of the next.
        LogCapture log;
        EXPECT_EQ(var.MatchCondition(c.op, c.value), c.holds) << var.name << " " << c.op << " " << c.value;
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        // Compares the whole list of errors, so a second, unexpected one fails the row as well.
        EXPECT_EQ(errors, c.logged ? std::vector<std::string>{*c.logged} : std::vector<std::string>{})
            << var.name << " " << c.op << " " << c.value;
    }
}

}  // namespace

// The variable stands on the left: 3 > 2 holds. The operand is converted first, with the same
// tolerance for signs and spaces as in assignments, so = with x logs the failed conversion and =
// with 3 logs the unsupported operator. Both answer false.
TEST_F(GameVarTest, IntegerComparisons)
{
    GameVar var("n", Type::_int, "3", &Data());
    var.InitValue();
    ExpectComparisons(var, {
                               {"==", "3", true, std::nullopt},
                               {"==", " 3", true, std::nullopt},
                               {"==", "+3", true, std::nullopt},
                               {"==", "3.0", false, "==只能用于整数!, 值[3.0]转换失败!"},
                               {">", "2", true, std::nullopt},
                               {">", "3", false, std::nullopt},
                               {"<", "4", true, std::nullopt},
                               {">=", "3", true, std::nullopt},
                               {">=", "4", false, std::nullopt},
                               {"<=", "3", true, std::nullopt},
                               {"<=", "2", false, std::nullopt},
                               {"=", "3", false, "整形变量条件不支持的操作[=]!"},
                               {"==", "x", false, "==只能用于整数!, 值[x]转换失败!"},
                               {"=", "x", false, "=只能用于整数!, 值[x]转换失败!"},
                           });
}

TEST_F(GameVarTest, TextComparisonsPutTheValueOnTheLeft)
{
    // The order is the reverse of integer variables: for a variable holding b, the test > c asks
    // whether c is greater than b, which is true.
    GameVar var("s", Type::_str, "b", &Data());
    var.InitValue();
    ExpectComparisons(var, {
                               {">", "c", true, std::nullopt},
                               {">", "a", false, std::nullopt},
                               {"<", "a", true, std::nullopt},
                               {"<", "c", false, std::nullopt},
                               {"==", "b", true, std::nullopt},
                               {"==", "B", false, std::nullopt},
                               {">=", "b", true, std::nullopt},
                               {"<=", "b", true, std::nullopt},
                               {"=", "b", false, "字符串变量条件不支持的操作[=]!"},
                           });
    // An unset text ranks below every operand tried here, even the empty one, so > "" holds. Yet
    // == "" holds too, because equality does not tell an unset text from an empty one.
    GameVar empty("e", Type::_str, std::nullopt, &Data());
    empty.InitValue();
    ExpectComparisons(empty, {
                                 {">", "a", true, std::nullopt},
                                 {">=", "a", true, std::nullopt},
                                 {"<", "a", false, std::nullopt},
                                 {"<=", "a", false, std::nullopt},
                                 {"==", "", true, std::nullopt},
                                 {">", "", true, std::nullopt},
                             });
}

// For a list, > means that it contains the operand and < that it does not. Whole elements are
// compared, so 鲁 does not match 鲁莽. The other operators tried here answer false and log an error.
TEST_F(GameVarTest, ListComparisonsTestMembership)
{
    GameVar var("l", Type::_list, "[鲁莽,勇敢]", &Data());
    var.InitValue();
    ExpectComparisons(var, {
                               {">", "鲁莽", true, std::nullopt},
                               {">", "懦弱", false, std::nullopt},
                               {"<", "懦弱", true, std::nullopt},
                               {"<", "勇敢", false, std::nullopt},
                               {">", "鲁", false, std::nullopt},
                               {"==", "鲁莽", false, "列表变量条件不支持的操作[==]!"},
                               {">=", "鲁莽", false, "列表变量条件不支持的操作[>=]!"},
                               {"<=", "鲁莽", false, "列表变量条件不支持的操作[<=]!"},
                           });
    // An unset list behaves like an empty one: nothing is contained, so < holds and > does not.
    GameVar absent("a", Type::_list, std::nullopt, &Data());
    absent.InitValue();
    ExpectComparisons(absent, {{"<", "x", true, std::nullopt}, {">", "x", false, std::nullopt}});
}

TEST_F(GameVarTest, MembershipFollowsEveryChangeOfTheList)
{
    // Each step changes the list, then the membership of "a" and "b" is asked.
    struct Step {
        const char* op;
        const char* value;
        bool holdsA;
        bool holdsB;
    };
    // Duplicates count one by one. Starting from [b], two additions of a give [b,a,a]; the first
    // removal leaves [b,a], so a is still found, and the second leaves [b]. A third removal finds
    // nothing and must not upset later answers.
    const std::vector<Step> steps = {
        {"+=", "a", true, true},   {"+=", "a", true, true},       {"-=", "a", true, true},
        {"-=", "a", false, true},  {"-=", "a", false, true},      {"-=", "b", false, false},
        {"+=", "b", false, true},  {"=", "[a,a,c]", true, false}, {"-=", "a", true, false},
        {"=", "[]", false, false},
    };
    GameVar var("l", Type::_list, "[b]", &Data());
    var.InitValue();
    // Asks before the first change, so an answer remembered from here would show as wrong once b
    // is removed in the sixth step.
    ExpectComparisons(var, {{">", "b", true, std::nullopt}});
    for (const Step& step : steps) {
        EXPECT_EQ(var.SetValue(step.op, step.value), std::nullopt) << step.op << step.value;
        EXPECT_EQ(var.MatchCondition(">", "a"), step.holdsA) << step.op << step.value;
        EXPECT_EQ(var.MatchCondition(">", "b"), step.holdsB) << step.op << step.value;
    }
    // A new start forgets what the list held.
    var.SetValue("+=", "a");
    var.InitValue();
    EXPECT_FALSE(var.MatchCondition(">", "a"));
    EXPECT_TRUE(var.MatchCondition(">", "b"));
}

// The rules of the current content apply, but what a typed variable would log stays silent: == on
// the list, = on the text and the unconvertible x on the number just answer false.
TEST_F(GameVarTest, AutoComparisonsFollowTheContentAndNeverLog)
{
    GameVar var("a", Type::_auto, "[a,b]", &Data());
    var.InitValue();
    ExpectComparisons(var, {
                               {">", "a", true, std::nullopt},
                               {"<", "c", true, std::nullopt},
                               {"==", "a", false, std::nullopt},
                           });
    var.SetValue("=", "b");
    ExpectComparisons(var, {{">", "c", true, std::nullopt}, {"=", "b", false, std::nullopt}});
    var.SetValue("=", "4");
    ExpectComparisons(var, {{">=", "4", true, std::nullopt}, {"==", "x", false, std::nullopt}});
}

TEST_F(GameVarTest, ComparisonValuesAreResolvedAtEveryTest)
{
    GameData& data = CreateRole();
    GameVar var("n", Type::_int, "10", &Data());
    var.InitValue();
    EXPECT_FALSE(var.MatchCondition("<", "att_101"));
    // This attribute is what att_101 reads. The same comparison turns from false to true, 10 < 11,
    // although the variable itself was not touched.
    data.SetAttrValue(AttrEntryShowType::role_exp, 11);
    EXPECT_TRUE(var.MatchCondition("<", "att_101"));
}

TEST_F(GameVarTest, ValuesResolveThroughTheEscaperTheVariableWasMadeWith)
{
    // The role model is never asked: its attribute 101 would read 0.
    TableEscaper escaper({{"att_101", Text("7")}, {"VAR_x", std::nullopt}, {"att_9", Text("[p,att_101]")}});
    // The variable keeps using the escaper after construction, in InitValue and in comparisons, so
    // the escaper has to outlive it.
    GameVar number("n", Type::_int, "att_101", &escaper);
    EXPECT_EQ(number.InitValue(), std::nullopt);
    EXPECT_EQ(number.IntValue(), 7);
    EXPECT_TRUE(number.MatchCondition("==", "att_101"));
    // A text without a key's prefix stands for itself and is not looked up.
    EXPECT_TRUE(number.MatchCondition("<", "8"));
    // One lookup comes from InitValue and one from the == comparison. Reading IntValue causes
    // none, and neither does the operand 8.
    EXPECT_EQ(escaper.asked, (std::vector<std::string>{"att_101", "att_101"}));

    GameVar text("s", Type::_str, "VAR_x", &escaper);
    text.InitValue();
    EXPECT_EQ(text.ValueString(), std::nullopt);
    // An unresolved key stands for itself; list elements resolve one by one.
    GameVar list("l", Type::_list, "[att_2,att_101]", &escaper);
    list.InitValue();
    EXPECT_EQ(list.ValueString(), Text("[att_2,7]"));
    // Resolution happens in two stages: att_9 first yields the text [p,att_101], which is then cut
    // into elements, and its att_101 becomes 7.
    EXPECT_EQ(list.SetValue("=", "att_9"), std::nullopt);
    EXPECT_EQ(list.ValueString(), Text("[p,7]"));

    // Without an escaper every text stands for itself.
    GameVar plain("p", Type::_auto, "att_101", nullptr);
    plain.InitValue();
    EXPECT_EQ(plain.ValueString(), Text("att_101"));
}

TEST_F(GameVarTest, MadeFromATemplateRow)
{
    // The row's varType 1 becomes Type::_int, and its initial value is carried over as text.
    // IntValue still reads 0 below because InitValue has not run.
    LoadRoleTables({{"VarTmpl", R"({"name":"次数","varType":1,"initValue":"2"})"}});
    const GameVar var(*config::export_::excel::VarTmpl::configs[0], &Data());
    EXPECT_EQ(var.name, "次数");
    EXPECT_EQ(var.varType, Type::_int);
    EXPECT_EQ(var.initValueStr, Text("2"));
    EXPECT_EQ(var.IntValue(), 0);
}
