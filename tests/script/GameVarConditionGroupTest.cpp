#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigsLoader.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/LogCapture.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"
#include "script/GameVarContext.h"
#include "script/StatementText.h"
#include "tests/role/RoleTestFixture.h"

namespace {

using config::export_::excel::EventTmpl;
using config::export_::excel::TriggerTmpl;
using config::export_::excel::VarTmpl;

// A condition text tested the plain way, as the text reads: cut at each connective by searching
// the rest of the text, each comparison cut again and its variable looked up by name, a list
// searched element by element, every other comparison through the variable's text form.
class TextCondition {
public:
    static bool Match(const GameVarContext& vars, std::string_view text)
    {
        if (text.empty()) {
            return true;
        }
        std::vector<bool> results;
        std::optional<bool> chainOr;
        while (!text.empty()) {
            const size_t a = text.find("&&");
            const size_t o = text.find("||");
            std::string_view comparison = text;
            bool bOr = true;
            if (a != std::string_view::npos && a >= 1 && a < o) {
                comparison = text.substr(0, a);
                bOr = false;
                text.remove_prefix(a + 2);
            } else if (o != std::string_view::npos && o >= 1 && o < a) {
                comparison = text.substr(0, o);
                text.remove_prefix(o + 2);
            } else {
                text = std::string_view();
            }
            const auto parts = StatementText::Cut(comparison, "=><");
            if (!parts) {
                continue;
            }
            chainOr = chainOr.value_or(bOr);
            results.push_back(MatchOne(vars, *parts));
        }
        if (!chainOr) {
            return true;
        }
        return *chainOr ? std::count(results.begin(), results.end(), true) > 0
                        : std::count(results.begin(), results.end(), false) == 0;
    }

private:
    static bool MatchOne(const GameVarContext& vars, const StatementText::Parts& parts)
    {
        const GameVar* var = vars.GetVar(std::string(parts.name));
        if (var == nullptr) {
            return false;
        }
        const bool holdsList = var->varType == GameVar::VarType::_list ||
                               (var->varType == GameVar::VarType::_auto && var->ListValue().has_value());
        const bool listTest = parts.op == ">" || parts.op == "<";
        if (!holdsList || !listTest || IVarValueEscaper::HasKeyPrefix(parts.value)) {
            return var->MatchCondition(parts.op, parts.value);
        }
        const auto& list = var->ListValue();
        const bool contains = list && std::find(list->begin(), list->end(), parts.value) != list->end();
        return parts.op == ">" ? contains : !contains;
    }
};

class GameVarConditionGroupTest : public RoleTest {
protected:
    GameVarContext& Vars() { return Data().GetVarContext(); }
};

TEST_F(GameVarConditionGroupTest, ALongChainIsCutInOnePass)
{
    constexpr int kComparisons = 20000;
    const struct {
        const char* name;
        std::string last;
        bool lastOr;
    } cases[] = {
        {"only &&", "a==1", false},
        {"&& then one || at the end", "a==1||a==2", true},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < kComparisons; ++i) {
            text += "a==1&&";
        }
        text += c.last;
        const GameVarConditionGroup group(text);
        ASSERT_EQ(group.cdts.size(), static_cast<size_t>(kComparisons) + (c.lastOr ? 2 : 1)) << c.name;
        EXPECT_FALSE(group.cdts[kComparisons - 1].bOr) << c.name;
        EXPECT_EQ(group.cdts.back().value, c.lastOr ? "2" : "1") << c.name;
        // Searching the rest of the text for "||" at each "&&" would go over it 20,000 times.
        EXPECT_LE(group.SearchedBytes(), 2 * text.size() + 4) << c.name;
    }
}

TEST_F(GameVarConditionGroupTest, AnElementNumberedAfterItEnteredAListIsFound)
{
    LoadRoleTables({{"VarTmpl", R"({"name":"名单","varType":3,"initValue":"[先到者,旁人]"})"}});
    CreateRole();
    // No condition or statement named the element when the list took it.
    EXPECT_FALSE(GameVar::ElementIds().Find("先到者").has_value());
    EXPECT_TRUE(Vars().MatchVarsCondition("名单>先到者"));
    EXPECT_FALSE(Vars().MatchVarsCondition("名单<先到者"));
    EXPECT_EQ(Vars().SetVars("名单-=先到者"), std::nullopt);
    EXPECT_FALSE(Vars().MatchVarsCondition("名单>先到者"));
    EXPECT_TRUE(Vars().MatchVarsCondition("名单>旁人"));
    EXPECT_EQ(Vars().SetVars("名单+=先到者;名单+=先到者;名单-=先到者"), std::nullopt);
    EXPECT_TRUE(Vars().MatchVarsCondition("名单>先到者"));
}

// Plays the shipped statements on a role in random order and, after each, tests every shipped
// condition and random ones both as parsed and as text.
TEST_F(GameVarConditionGroupTest, ParsedAndTextConditionsAgreeOnShippedAndRandomData)
{
    ConfigsLoader::Instance().LoadAllConfigsFromFolder(std::string(LOTUS_SOURCE_DIR) + "/resources/configs");
    std::vector<std::string> statements;
    std::set<std::string> conditions;
    std::set<std::string> names;
    std::set<std::string> values = {
        "0", "1", "3", "-2", "", "VAR_好友", "att_1", "att_101", "randomConstantValue_1"};
    for (const auto& row : VarTmpl::configs) {
        names.insert(row->name.value_or(""));
    }
    for (const auto& evt : EventTmpl::configs) {
        if (evt->changeVar && !evt->changeVar->empty()) {
            statements.push_back(*evt->changeVar);
            GameVarStatementList list(*evt->changeVar);
            for (const auto& statement : list.statements) {
                names.insert(statement.name);
                values.insert(statement.value.text);
            }
        }
        if (evt->varCdt && !evt->varCdt->empty()) {
            conditions.insert(*evt->varCdt);
        }
    }
    // The silent events every year begins with (the groups a yearly row always fires, and the
    // silent events they chain to), whose statements reset what the year counts.
    std::vector<std::vector<std::string>> yearStart;
    std::set<int> yearGroups;
    for (const auto& row : TriggerTmpl::configs) {
        if (row->triggerTime == 0 && row->pro >= 10000) {
            for (int group = row->eventGroupId; group != 0 && yearGroups.insert(group).second;) {
                std::vector<std::string> silent;
                int next = 0;
                for (const auto& evt : EventTmpl::configs) {
                    if (evt->eventGroupId == group && (!evt->desc || evt->desc->empty()) && evt->changeVar) {
                        silent.push_back(*evt->changeVar);
                        next = evt->nextEventGroupId;
                    }
                }
                if (!silent.empty()) {
                    yearStart.push_back(silent);
                }
                group = next;
            }
        }
    }
    ASSERT_GT(statements.size(), 100u);
    ASSERT_GT(conditions.size(), 100u);
    const std::vector<std::string> nameList(names.begin(), names.end());
    // A drawn value (a random name or constant) is drawn anew by every evaluation, so two
    // evaluations of one comparison with it need not agree: only the one drawn value above is
    // compared, the shipped statements' draws are left out.
    std::erase_if(values, [](const std::string& value) {
        return (value.starts_with("randomConstantValue") || value.starts_with("randomRoleName")) &&
               value != "randomConstantValue_1";
    });
    const std::vector<std::string> valueList(values.begin(), values.end());
    const std::vector<std::string> ops = {"==", ">", "<", ">=", "<=", "=", "=>", "<>"};
    std::mt19937 random(20261225);
    const auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    std::vector<std::string> randomConditions;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        const int comparisons = 1 + static_cast<int>(random() % 4);
        const char* connective = random() % 2 == 0 ? "&&" : "||";
        for (int k = 0; k < comparisons; ++k) {
            if (k > 0) {
                text += connective;
            }
            text +=
                (random() % 20 == 0 ? std::string("无此变量") : pick(nameList)) + pick(ops) + pick(valueList);
        }
        randomConditions.push_back(text);
    }

    engine::LogCapture log;
    int tested = 0;
    int held = 0;
    for (int life = 0; life < 3; ++life) {
        CreateRole();
        for (int step = 0; step < 60; ++step) {
            for (const std::vector<std::string>& group : yearStart) {
                Vars().SetVars(pick(group));
            }
            Vars().SetVars(pick(statements));
            const auto check = [&](const std::string& text) {
                const GameVarConditionGroup* group = GameVarConditionParser::Instance().Parse(text);
                const bool parsed = group == nullptr || group->MatchCondition(Vars());
                ASSERT_EQ(parsed, TextCondition::Match(Vars(), text)) << text << " at step " << step;
                ++tested;
                held += parsed ? 1 : 0;
            };
            for (const std::string& text : conditions) {
                check(text);
            }
            for (const std::string& text : randomConditions) {
                check(text);
            }
        }
    }
    // Both outcomes were met often.
    EXPECT_GT(held, tested / 10);
    EXPECT_LT(held, tested - tested / 10);
}

}  // namespace
