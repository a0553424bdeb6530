/*
 * Runs statement and condition texts against the variables of a role and checks the messages, the
 * values left behind and the errors logged. Tests that need templates call LoadRoleTables before
 * CreateRole, since creating the role is what gives the variables their initial values. SetVar
 * runs one statement and SetVars a list; both return nullopt on success and a message on failure.
 * MatchVarsCondition evaluates a text through groups that the shared GameVarConditionParser keeps.
 */
#include <gtest/gtest.h>

#include "engine/services/LogCapture.h"
#include "script/GameVarConditionParser.h"
#include "script/GameVarContext.h"
#include "tests/role/RoleTestFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using Text = std::optional<std::string>;

class GameVarContextTest : public RoleTest {
protected:
    GameVarContext& Vars() { return Data().GetVarContext(); }

    Text Written(const std::string& name)
    {
        const GameVar* var = Vars().GetVar(name);
        return var == nullptr ? Text("<none>") : var->ValueString();
    }
};

TEST_F(GameVarContextTest, TheProgramsStatementList)
{
    StringConfig::LoadFromFile(
        std::string("VAL_12_0:青云门\nVAL_12_1:天音寺\nVAL_12_2:焚香谷\nVAL_12_3:合欢派\n"
                    "VAL_12_4:鬼王宗\nVAL_12_5:万毒门\nVAL_12_6:长生堂\nVAL_12_7:天书院\n"));
    // The closing ";" leaves an empty last statement, which fails and gives the message. The two
    // statements before it have already taken effect, as the checks below show.
    EXPECT_EQ(Vars().SetVars("正道宗门列表=randomConstantValueList_12_7;我的宗门=randomConstantValue_12;"),
              Text("[无法解析!]"));
    const GameVar* list = Vars().GetVar("正道宗门列表");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->varType, GameVar::VarType::_auto);
    ASSERT_TRUE(list->ListValue().has_value());
    // Seven of the eight names loaded above are drawn.
    EXPECT_EQ(list->ListValue()->size(), 7u);
    const GameVar* mine = Vars().GetVar("我的宗门");
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->StrValue().has_value());
    // The draw is random, so the test only asks that the value occurs in the joined names.
    EXPECT_NE(std::string("青云门天音寺焚香谷合欢派鬼王宗万毒门长生堂天书院").find(*mine->StrValue()),
              std::string::npos);
}

TEST_F(GameVarContextTest, Statements)
{
    LoadRoleTables({{"VarTmpl", R"({"name":"n","varType":1,"initValue":"1"})"}});
    CreateRole();
    // The cases share one role and run in order, so n goes 1, 1, 1, 5, 7. An operator reaches from
    // the first operator character to the last: "x=a-b" has the value "b", which is no integer. "n
    // -=2" makes a new variable whose name ends in a space, counting from 0 to -2. A failed
    // statement leaves no new variable behind.
    const struct {
        std::string statement;
        Text message;
        std::string name;
        Text written;
    } cases[] = {
        {"n=-5", "整形变量赋值操作不支持[=-]!", "n", "1"},
        {"n=+5", "整形变量赋值操作不支持[=+]!", "n", "1"},
        {"n=5", std::nullopt, "n", "5"},
        {"n+=2", std::nullopt, "n", "7"},
        {"n -=2", std::nullopt, "n ", "-2"},
        {"计数+=1", std::nullopt, "计数", "1"},
        {"新*=1", std::nullopt, "新*", "1"},
        {"坏=+x", "值[x]转换整形失败!", "坏", "<none>"},
        {"新名=+1", "整形变量赋值操作不支持[=+]!", "新名", "<none>"},
        {"无操作符", "无法解析!", "无操作符", "<none>"},
        {"", "无法解析!", "", "<none>"},
        {"x=a-b", "值[b]转换整形失败!", "x", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vars().SetVar(c.statement), c.message) << c.statement;
        EXPECT_EQ(Written(c.name), c.written) << c.statement;
    }
}

TEST_F(GameVarContextTest, AVariableKeyGivesWhatItsVariableHolds)
{
    // The integer variable t (starting at 1) and the auto variable u read a variable of each kind.
    LoadRoleTables({{"VarTmpl", R"({"name":"t","varType":1,"initValue":"1"},
                                   {"name":"n","varType":1,"initValue":"5"},
                                   {"name":"s","varType":2,"initValue":"12"},
                                   {"name":"l","varType":3,"initValue":"[甲,乙]"})"}});
    // The key is replaced after the statement is cut, so a negative value does not turn "=" into
    // "=-". The lowest integer is reached by subtraction because "n=-5" is refused as an operator.
    // A key without a variable stays as text and fails to convert for t.
    const struct {
        std::string setup;
        std::string statement;
        Text message;
        std::string name;
        Text written;
    } cases[] = {
        {"", "t+=VAR_n", std::nullopt, "t", "6"},
        {"n=0;n-=2147483647;n-=1", "t=VAR_n", std::nullopt, "t", "-2147483648"},
        {"a=7", "t-=VAR_a", std::nullopt, "t", "-6"},
        {"a=abc", "t=VAR_a", "值[abc]转换整形失败!", "t", "1"},
        {"", "t=VAR_s", std::nullopt, "t", "12"},
        {"", "t=VAR_l", "值[[甲,乙]]转换整形失败!", "t", "1"},
        {"", "t=VAR_无", "值[VAR_无]转换整形失败!", "t", "1"},
        {"", "u=VAR_n", std::nullopt, "u", "5"},
        {"", "u=VAR_l", std::nullopt, "u", "[甲,乙]"},
        {"u=3", "u+=VAR_n", std::nullopt, "u", "8"},
        {"u=abc", "u+=VAR_n", "字符串变量赋值操作不支持[+=]!", "u", "abc"},
        {"", "t=VAR_t", std::nullopt, "t", "1"},
    };
    for (const auto& c : cases) {
        // A new role puts the table's variables back to their initial values, so t starts each
        // case at 1: t-=VAR_a with a=7 gives -6.
        CreateRole();
        // An empty list is itself a failure, so a case without setup must skip SetVars.
        if (!c.setup.empty()) {
            ASSERT_EQ(Vars().SetVars(c.setup), std::nullopt) << c.setup;
        }
        EXPECT_EQ(Vars().SetVar(c.statement), c.message) << c.statement;
        EXPECT_EQ(Written(c.name), c.written) << c.statement;
    }
}

TEST_F(GameVarContextTest, AListStopsAtItsFirstFailingStatement)
{
    LoadRoleTables({{"VarTmpl", R"({"name":"n","varType":1})"}});
    CreateRole();
    // The message is the failing statement followed by its reason in brackets. Nothing is rolled
    // back: a keeps 1, and b is never reached.
    EXPECT_EQ(Vars().SetVars("a=1;n=x;b=2"), Text("n=x[值[x]转换整形失败!]"));
    EXPECT_EQ(Written("a"), Text("1"));
    EXPECT_EQ(Written("b"), Text("<none>"));
    EXPECT_EQ(Vars().SetVars("a+=1;b=2"), std::nullopt);
    EXPECT_EQ(Written("a"), Text("2"));
    EXPECT_EQ(Vars().SetVars(""), Text("[无法解析!]"));
}

TEST_F(GameVarContextTest, TemplatesMakeTheVariablesOfARole)
{
    // Capture starts before CreateRole, which logs the error for b's initial value.
    LogCapture log;
    LoadRoleTables({{"VarTmpl", R"({"name":"a","varType":1,"initValue":"1"},
                                   {"name":"b","varType":1,"initValue":"x"},
                                   {"name":"a","varType":2,"initValue":"second"},
                                   {"name":"c","varType":0,"initValue":"VAR_a"})"}});
    CreateRole();
    // Two rows named a make one variable: the later row decides type and value, while the first
    // keeps its place in the order checked below.
    EXPECT_EQ(Written("a"), Text("second"));
    EXPECT_EQ(Vars().GetVar("a")->varType, GameVar::VarType::_str);
    EXPECT_EQ(Written("b"), Text("0"));
    // c is reset after a, so it sees a's new value.
    EXPECT_EQ(Written("c"), Text("second"));
    ASSERT_EQ(Vars().Vars().size(), 3u);
    EXPECT_EQ(Vars().Vars()[0]->name, "a");
    EXPECT_EQ(Vars().Vars()[1]->name, "b");
    EXPECT_EQ(Vars().Vars()[2]->name, "c");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "变量[b]值初始化错误!值[x]转换整形失败!"));
}

TEST_F(GameVarContextTest, TheProgramsCondition)
{
    CreateRole();
    // On a list, ">" asks whether it contains the element and "<" whether it lacks it. [鲁莽,懦弱]
    // passes the first test and fails the second.
    const std::string condition = "特性列表>鲁莽&&特性列表<懦弱";
    const struct {
        std::string list;
        bool holds;
    } cases[] = {{"[鲁莽]", true}, {"[鲁莽,懦弱]", false}, {"[]", false}, {"[勇敢,鲁莽]", true}};
    for (const auto& c : cases) {
        ASSERT_EQ(Vars().SetVar("特性列表=" + c.list), std::nullopt);
        EXPECT_EQ(Vars().MatchVarsCondition(condition), c.holds) << c.list;
    }
}

TEST_F(GameVarContextTest, AChainTakesTheConnectiveOfItsFirstLink)
{
    CreateRole();
    ASSERT_EQ(Vars().SetVars("a=1;b=0;c=1"), std::nullopt);
    // The first connective decides for the whole chain, with no precedence: "a==1&&b==1||c==1"
    // needs all three and fails on b. A missing variable fails every comparison listed here, even
    // "<". A leading connective becomes part of the name, so "&&a" is not found; a trailing one
    // adds nothing.
    const struct {
        std::string condition;
        bool holds;
    } cases[] = {
        {"a==1&&b==1||c==1", false},
        {"a==0||b==0&&c==0", true},
        {"a==0||b==1&&c==1", true},
        {"a==1&&c==1", true},
        {"a==1&&b==1", false},
        {"a==0||b==1", false},
        {"缺==1||c==1", true},
        {"缺==1&&c==1", false},
        {"缺==1", false},
        {"缺<1", false},
        {"&&a==1", false},
        {"||a==1", false},
        {"a==1&&", true},
        {"a=1", false},
        {"", true},
        {"a>=1&&a<=1&&a>0&&a<2", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vars().MatchVarsCondition(c.condition), c.holds) << c.condition;
    }
}

TEST_F(GameVarContextTest, ChainsAreCutAtTheFirstConnective)
{
    // bOr describes the connective after a comparison and is true for the last one, which has
    // none. A text that starts with a connective is not cut any further: "&&a>1||b<2" stays one
    // comparison, with everything from the first operator character to the last as its operator.
    const struct {
        std::string text;
        std::vector<std::string> names;
        std::vector<std::string> ops;
        std::vector<bool> bOrs;
    } cases[] = {
        {"a>1&&b<2||c==3", {"a", "b", "c"}, {">", "<", "=="}, {false, true, true}},
        {"a>1||b<2", {"a", "b"}, {">", "<"}, {true, true}},
        {"&&a>1||b<2", {"&&a"}, {">1||b<"}, {true}},
        {"a>1&&||b<2", {"a", "||b"}, {">", "<"}, {false, true}},
        {"x>=5", {"x"}, {">="}, {true}},
    };
    for (const auto& c : cases) {
        const GameVarConditionGroup group(c.text);
        std::vector<std::string> names, ops;
        std::vector<bool> bOrs;
        for (const GameVarCondition& cdt : group.cdts) {
            names.push_back(cdt.name);
            ops.push_back(cdt.op);
            bOrs.push_back(cdt.bOr);
        }
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_EQ(ops, c.ops) << c.text;
        EXPECT_EQ(bOrs, c.bOrs) << c.text;
    }
}

TEST_F(GameVarContextTest, UncutComparisonsAreLoggedOnceAndLeftOut)
{
    CreateRole();
    ASSERT_EQ(Vars().SetVar("a=1"), std::nullopt);
    LogCapture log;
    const std::string condition = "坏的比较&&a==1&&a>0";
    // The same text is evaluated three times but parsed into a group once, so the error appears
    // once. The two comparisons that remain both hold for a=1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Vars().MatchVarsCondition(condition));
    }
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"[坏的比较]VarCondition无法解析!"});
    // Equal pointers show that the parser returns the group it kept.
    EXPECT_EQ(GameVarConditionParser::Instance().Parse(condition),
              GameVarConditionParser::Instance().Parse(condition));
    EXPECT_EQ(GameVarConditionParser::Instance().Parse(""), nullptr);
}

TEST_F(GameVarContextTest, ASingleEqualsSignIsNoEqualityTest)
{
    LoadRoleTables(
        {{"VarTmpl",
          R"({"name":"n","varType":1,"initValue":"3"},{"name":"s","varType":2,"initValue":"x"})"}});
    CreateRole();
    LogCapture log;
    // "=" gets through parsing as an operator; the variable then refuses it by its type, logs an
    // error and the condition fails.
    EXPECT_FALSE(Vars().MatchVarsCondition("n=3"));
    EXPECT_TRUE(Vars().MatchVarsCondition("n==3"));
    EXPECT_FALSE(Vars().MatchVarsCondition("s=x"));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"整形变量条件不支持的操作[=]!", "字符串变量条件不支持的操作[=]!"}));
}

TEST_F(GameVarContextTest, StatementMadeVariablesSurviveANewRoleAtZero)
{
    CreateRole();
    ASSERT_EQ(Vars().SetVar("见过=[a]"), std::nullopt);
    EXPECT_TRUE(Vars().MatchVarsCondition("见过>a"));
    CreateRole();
    // The list is gone but the variable remains, now at 0. That differs from a missing variable,
    // for which "==0" would fail.
    EXPECT_EQ(Written("见过"), Text("0"));
    EXPECT_TRUE(Vars().MatchVarsCondition("见过==0"));
}
