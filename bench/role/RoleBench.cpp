// Placeholder expansion, key resolution and variable conditions: the role model's share of
// every press of the main screen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/StringConfig.h"
#include "config/tables/FemaleName.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/SurName.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
#include "role/TextFormator.h"

namespace {

using namespace config::export_::excel;

// A created role with a realm, a spirit root, a few variables and a constant group.
GameData& BenchRole()
{
    // The static's initialiser runs once, on the first call, so the benchmarks share one role and
    // pay for its setup outside their timed loops. Changes stay: what BM_Statements and
    // BM_YearWithoutEvents do to the role is still there for whatever runs after them.
    static GameData* data = [] {
        const auto folder = std::filesystem::temp_directory_path() / "lotus-role-bench";
        std::filesystem::create_directories(folder);
        engine::SettingsStore::Instance().Open((folder / "settings.json").string());
        RoleState::AddConfigsByJson(std::string(
            R"({"data":[{"id":0,"stateName":"练气","life":60,"breachProbability":2000,"exp":300,"forceValue":10}]})"));
        RoleSpiritRoot::AddConfigsByJson(
            std::string(R"({"data":[{"id":1,"name":"金灵根","expAdd":5,"basePro":1}]})"));
        // Four variables, each with its own varType: 宗门 holds text, 次数 starts at 3, 特性列表 is a list
        // of three and 心情 starts at 7. The conditions and statements below are written against
        // these values.
        VarTmpl::AddConfigsByJson(std::string(
            R"({"data":[{"name":"宗门","varType":2,"initValue":"青云门"},{"name":"次数","varType":1,"initValue":"3"},
                        {"name":"特性列表","varType":3,"initValue":"[鲁莽,勇敢,机敏]"},{"name":"心情","varType":0,"initValue":"7"}]})"));
        // The first line names the group after the variable 宗门 and the numbered lines give its
        // values in order: 青云门 at 0, 天音寺 at 1, 焚香谷 at 2.
        StringConfig::LoadFromFile(
            std::string("VAL_12:宗门\nVAL_12_0:青云门\nVAL_12_1:天音寺\nVAL_12_2:焚香谷\n"));
        GameData& role = GameData::Instance();
        role.InitRoleData("李", "逍遥", 1, {});
        role.age = 17;
        return &role;
    }();
    return *data;
}

// Four placeholders in one sentence: three att_ keys and one VAR_ variable. The formator and the
// text are made before the loop, so only Format is timed.
void BM_FormatEventText(benchmark::State& state)
{
    GameData& data = BenchRole();
    TextFormator formator;
    const std::string text = "{att_102}那年,你拜入{VAR_宗门},师父说你的根骨{att_104}尚可,境界{att_103}。";
    for (auto _ : state) {
        benchmark::DoNotOptimize(formator.Format(text, &data, "<sprite=165/>"));
    }
}
BENCHMARK(BM_FormatEventText);

// The same call on a text without braces, so the gap to BM_FormatEventText is the price of the
// placeholders.
void BM_FormatPlainText(benchmark::State& state)
{
    GameData& data = BenchRole();
    TextFormator formator;
    const std::string text = "你在山中采药,偶遇一只受伤的白鹤,细心照料后它振翅飞去。";
    for (auto _ : state) {
        benchmark::DoNotOptimize(formator.Format(text, &data, "<sprite=165/>"));
    }
}
BENCHMARK(BM_FormatPlainText);

void BM_EscapePlainValue(benchmark::State& state)
{
    GameData& data = BenchRole();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.EscapeValue("鲁莽"));
    }
}
BENCHMARK(BM_EscapePlainValue);

void BM_EscapeAttributeKey(benchmark::State& state)
{
    GameData& data = BenchRole();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.EscapeValue("att_102"));
    }
}
BENCHMARK(BM_EscapeAttributeKey);

// 鲁莽 is in the list's initial value and 懦弱 is not, so the two halves ask about a present and an
// absent entry.
void BM_ListCondition(benchmark::State& state)
{
    GameData& data = BenchRole();
    const GameVarContext& vars = data.GetVarContext();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars.MatchVarsCondition("特性列表>鲁莽&&特性列表<懦弱"));
    }
}
BENCHMARK(BM_ListCondition);

// With 次数 at 3 or more, 次数>=3 holds and 次数==1 does not; 缺少 is not among the four variables
// declared in BenchRole, so this also covers a name without a template.
void BM_MixedCondition(benchmark::State& state)
{
    GameData& data = BenchRole();
    const GameVarContext& vars = data.GetVarContext();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars.MatchVarsCondition("次数>=3&&宗门==青云门&&心情<10&&缺少==0||次数==1"));
    }
}
BENCHMARK(BM_MixedCondition);

// The right-hand side is an attribute key instead of a literal, so its lookup is part of the timed
// work.
void BM_ConditionWithKeyValue(benchmark::State& state)
{
    GameData& data = BenchRole();
    const GameVarContext& vars = data.GetVarContext();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars.MatchVarsCondition("次数<att_101"));
    }
}
BENCHMARK(BM_ConditionWithKeyValue);

void BM_TextOrderCondition(benchmark::State& state)
{
    GameData& data = BenchRole();
    const GameVarContext& vars = data.GetVarContext();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars.MatchVarsCondition("宗门>天音寺"));
    }
}
BENCHMARK(BM_TextOrderCondition);

void BM_Statements(benchmark::State& state)
{
    GameData& data = BenchRole();
    GameVarContext& vars = data.GetVarContext();
    for (auto _ : state) {
        // 坚韧 is added and then removed, so the list does not grow with the iteration count. 次数
        // does go up on every pass and is not reset.
        benchmark::DoNotOptimize(vars.SetVars("次数+=1;心情=5;特性列表+=坚韧;特性列表-=坚韧"));
    }
}
BENCHMARK(BM_Statements);

void BM_YearWithoutEvents(benchmark::State& state)
{
    GameData& data = BenchRole();
    // The lifespan is put far above the age limit of 900000 used in the loop, so the age stays
    // below it however many iterations run.
    data.SetAttrValue(AttrEntryShowType::role_life, 1000000);
    for (auto _ : state) {
        // Wraps the age before it can near the lifespan: at 900001 it goes back to 1 and the years
        // count up again.
        if (data.age > 900000) {
            data.age = 1;
        }
        data.AddAge();
        benchmark::DoNotOptimize(data.GetAttrText(AttrEntryShowType::role_age));
    }
}
BENCHMARK(BM_YearWithoutEvents);

}  // namespace

namespace {

void BM_EscapeNumberKey(benchmark::State& state)
{
    GameData& data = BenchRole();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.EscapeValue("att_101"));
    }
}
BENCHMARK(BM_EscapeNumberKey);

void BM_AppendAgeKey(benchmark::State& state)
{
    GameData& data = BenchRole();
    std::string sb;
    for (auto _ : state) {
        // AppendValue adds to the caller's string, so without this the text would grow with each
        // iteration. Clearing keeps the capacity, and later passes reuse the buffer.
        sb.clear();
        benchmark::DoNotOptimize(data.AppendValue("att_102", sb));
    }
}
BENCHMARK(BM_AppendAgeKey);

// The shipped name tables, loaded once.
void LoadShippedNames()
{
    // Both name benchmarks call this, and the static keeps the tables from being added a second
    // time.
    static const bool loaded = [] {
        const auto read = [](const char* file) {
            std::ifstream in(std::string(LOTUS_SOURCE_DIR) + "/resources/configs/" + file);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        };
        SurName::AddConfigsByJson(read("SurName.json"));
        MaleName::AddConfigsByJson(read("MaleName.json"));
        FemaleName::AddConfigsByJson(read("FemaleName.json"));
        return true;
    }();
    // Marks the variable as used; it exists only for its initialiser.
    static_cast<void>(loaded);
}

// A person's full name drawn from the shipped tables, the given name kept apart from the role's
// and from the names the role's variables hold: the bench role (four variables), and a role of
// the shipped variables late in a long life (people met, 200 flags in its list of past deeds).
void BM_RandomPersonName(benchmark::State& state)
{
    LoadShippedNames();
    GameData& data = BenchRole();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.RandomRoleName(1));
    }
}
BENCHMARK(BM_RandomPersonName);

void BM_RandomPersonNameLateInALongLife(benchmark::State& state)
{
    LoadShippedNames();
    // Called for its setup, not its result: the realm, spirit root and constant group must be
    // loaded before the second role is made, and the bench role is created before the shipped
    // variable templates are added.
    BenchRole();
    static GameData* data = [] {
        std::ifstream in(std::string(LOTUS_SOURCE_DIR) + "/resources/configs/VarTmpl.json");
        std::ostringstream text;
        text << in.rdbuf();
        VarTmpl::AddConfigsByJson(text.str());
        // A role separate from GameData::Instance(), kept until the process ends, so filling its
        // variables leaves the bench role's alone.
        auto* role = new GameData();
        role->InitRoleData("李", "逍遥", 1, {});
        GameVarContext& vars = role->GetVarContext();
        for (const char* person :
             {"道侣=randomRoleName_3", "师父=randomRoleName_0", "仇敌=randomRoleName_1",
              "知己=randomRoleName_0", "徒弟=randomRoleName_2", "子女名=randomRoleName_7"}) {
            vars.SetVar(person);
        }
        // Adds 200 distinct entries, e1000 to e1199, one SetVar call each.
        for (int i = 0; i < 200; ++i) {
            vars.SetVar("往事+=e" + std::to_string(1000 + i));
        }
        return role;
    }();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->RandomRoleName(1));
    }
}
BENCHMARK(BM_RandomPersonNameLateInALongLife);

}  // namespace
