// Every one of the ten tables loads its own file ("<Table>.json") from a folder and from a
// provider, and reads its own members.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/FileSystem.h"
#include "tests/config/FixtureProvider.h"

using namespace config::export_::excel;

namespace {

// The path is built from the source directory fixed at compile time, so the tests do not depend on
// the working directory.
const std::string kFolder = std::string(LOTUS_SOURCE_DIR) + "/tests/config/fixtures/first";

// Puts tables of unrelated types behind one set of callables, so that a single loop can run over
// them. The tables keep their rows in static members, so a case holds no rows itself: size and
// checkFirstRow read whatever the latest load left behind, and a load has to come before them.
struct TableCase {
    std::string name;
    std::vector<std::string> configFiles;
    std::function<void(const std::string&)> loadFolder;
    std::function<void(const JsonFileProvider&)> loadProvider;
    std::function<size_t()> size;
    // Checks the fields of the fixture's first row.
    std::function<void()> checkFirstRow;
    size_t expectedRows;
};

// Binds the static members of Table to the callables of a TableCase. checkFirstRow dereferences
// twice, first the iterator and then the row pointer it yields, so the table must hold at least
// one row when it is called. The check is captured by value because it outlives this call.
template <typename Table>
TableCase Case(std::string name, size_t expectedRows, std::function<void(const Table&)> check)
{
    return TableCase{name,
                     Table::CONFIG_FILES,
                     [](const std::string& folder) { Table::LoadConfigs(folder); },
                     [](const JsonFileProvider& provider) { Table::LoadConfigs(provider); },
                     [] { return Table::configs.size(); },
                     [check] { check(**Table::configs.begin()); },
                     expectedRows};
}

// Row counts and field values mirror the files in kFolder, so a change to a fixture has to be
// repeated here. Each call builds a fresh list, but all lists act on the same static tables.
std::vector<TableCase> Cases()
{
    return {
        Case<EventTmpl>("EventTmpl", 3, [](const EventTmpl& row) { EXPECT_EQ(row.id, 7); }),
        Case<TriggerTmpl>("TriggerTmpl", 2, [](const TriggerTmpl& row) { EXPECT_EQ(row.eventGroupId, 100); }),
        Case<RoleTalent>("RoleTalent", 1,
                         [](const RoleTalent& row) {
                             EXPECT_EQ(row.id, 3);
                             EXPECT_EQ(row.name, "天生神力");
                             EXPECT_EQ(row.describe, "力大无穷");
                             EXPECT_EQ(row.costMerit, 2);
                             EXPECT_EQ(row.randomPro, 50);
                             // Vectors compare element by element, so the order of the numbers in
                             // the file has to be kept as well.
                             EXPECT_EQ(row.attrType, (std::vector<int32_t>{1, 2}));
                             EXPECT_EQ(row.attrValue, (std::vector<int32_t>{3, 4}));
                         }),
        Case<RoleState>("RoleState", 2,
                        [](const RoleState& row) {
                            EXPECT_EQ(row.id, 0);
                            EXPECT_EQ(row.stateName, "凡人");
                            EXPECT_EQ(row.life, 60);
                            EXPECT_EQ(row.breachProbability, 3000);
                            EXPECT_EQ(row.exp, 100);
                            EXPECT_EQ(row.forceValue, 1);
                        }),
        Case<RoleSpiritRoot>("RoleSpiritRoot", 1,
                             [](const RoleSpiritRoot& row) {
                                 EXPECT_EQ(row.id, 1);
                                 EXPECT_EQ(row.name, "金灵根");
                                 EXPECT_EQ(row.expAdd, 5);
                                 EXPECT_EQ(row.basePro, 100);
                                 EXPECT_EQ(row.destinyPro, 2);
                                 EXPECT_EQ(row.physicalPro, 3);
                             }),
        Case<HeaderImage>("HeaderImage", 1,
                          [](const HeaderImage& row) {
                              EXPECT_EQ(row.id, 11);
                              EXPECT_EQ(row.sex, 1);
                              EXPECT_EQ(row.minFaceScore, 0);
                              EXPECT_EQ(row.maxFaceScore, 10);
                              EXPECT_EQ(row.resId, 1001);
                              EXPECT_EQ(row.partId, 2);
                              EXPECT_EQ(row.weight, 5);
                          }),
        Case<SurName>("SurName", 2, [](const SurName& row) { EXPECT_EQ(row.surName, "李"); }),
        Case<MaleName>("MaleName", 1, [](const MaleName& row) { EXPECT_EQ(row.name, "逍遥"); }),
        Case<FemaleName>("FemaleName", 1, [](const FemaleName& row) { EXPECT_EQ(row.name, "灵儿"); }),
        Case<VarTmpl>("VarTmpl", 2,
                      [](const VarTmpl& row) {
                          EXPECT_EQ(row.name, "声望");
                          EXPECT_EQ(row.varType, 1);
                          // The initial value is a text even where it looks like a number, unlike
                          // varType.
                          EXPECT_EQ(row.initValue, "0");
                      }),
    };
}

}  // namespace

TEST(ConfigTableTest, EachTableListsItsOwnNameAsItsOnlyFile)
{
    for (const TableCase& table : Cases()) {
        // The listed name has no extension; a folder load reads "<name>.json", while a provider is
        // asked for the bare name.
        EXPECT_EQ(table.configFiles, std::vector<std::string>{table.name});
    }
}

TEST(ConfigTableTest, EachTableLoadsItsFileFromAFolder)
{
    for (const TableCase& table : Cases()) {
        table.loadFolder(kFolder);
        EXPECT_EQ(table.size(), table.expectedRows) << table.name;
        // The checks in checkFirstRow do not say which table they belong to; the trace adds its
        // name to their failures until this iteration ends.
        SCOPED_TRACE(table.name);
        table.checkFirstRow();
    }
}

TEST(ConfigTableTest, EachTableAsksTheProviderForItsBaseName)
{
    FixtureProvider provider;
    for (const TableCase& table : Cases()) {
        // All the texts go into one provider before the first load, so each table has to pick its
        // own by name.
        provider.files[table.name] = *engine::FileSystem::ReadAllText(kFolder + "/" + table.name + ".json");
    }
    for (const TableCase& table : Cases()) {
        table.loadProvider(provider);
        EXPECT_EQ(table.size(), table.expectedRows) << table.name;
        // A provider without the file is no error and leaves the table empty. This also shows that
        // a load replaces the earlier rows: a load that only appended would keep the old count
        // here.
        table.loadProvider(FixtureProvider{});
        EXPECT_EQ(table.size(), 0u) << table.name;
    }
}

// One faulty text, the table that has to refuse it, and the complete error message expected.
struct LoadErrorCase {
    std::string table;
    std::string text;
    std::string message;
};

TEST(ConfigTableTest, ALoadErrorNamesTheFileAndTheRow)
{
    // Rows count from 1, and the id is added only where the row has one: the second RoleTalent row
    // gives "row 2 (id 5)", while a SurName row without an id and a row that is the bare number 5
    // give the row number alone. A wrong element inside an array is reported under the name of its
    // member, as 2.5 in attrCdt shows.
    const std::vector<LoadErrorCase> cases{
        {"RoleTalent", R"({"data": [{"id": 3}, {"id": 5, "costMerit": "x"}]})",
         R"(RoleTalent.json, row 2 (id 5): invalid JSON: member "costMerit" is not a 32-bit integer)"},
        {"SurName", R"({"data": [{"surName": 7}]})",
         R"(SurName.json, row 1: invalid JSON: member "surName" is not a text)"},
        {"EventTmpl", R"({"data": [{"id": 1}, 5]})",
         R"(EventTmpl.json, row 2: invalid JSON: a row of "data" is not an object)"},
        {"EventTmpl", R"({"data": [{"id": 1, "attrCdt": [1, 2.5, 3]}]})",
         R"(EventTmpl.json, row 1 (id 1): invalid JSON: member "attrCdt" is not a 32-bit integer)"},
    };
    const std::map<std::string, TableCase> tables = [] {
        std::map<std::string, TableCase> byName;
        for (TableCase& table : Cases()) {
            // std::move is only a cast here; the key is copied from the name before the value
            // takes over the rest, because a pair initializes its first member before its second.
            byName.emplace(table.name, std::move(table));
        }
        return byName;
    }();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("configtable-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const LoadErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TableCase& table = tables.at(c.table);
        FixtureProvider provider;
        provider.files[c.table] = c.text;
        engine::FileSystem::WriteAllText((folder / (c.table + ".json")).string(), c.text);
        // Both ways of loading must give the same message, so the folder path may not show up in
        // it. The lambdas refer to locals of this iteration and are used up within it.
        for (const auto& load : std::vector<std::function<void()>>{
                 [&] { table.loadProvider(provider); }, [&] { table.loadFolder(folder.string()); }}) {
            try {
                load();
                // Reached only if the load did not throw; the failure is recorded and the
                // remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), c.message);
            }
        }
    }
    // A text that is no JSON at all names the file.
    FixtureProvider provider;
    // The text breaks off inside the array, before any row, so the message has a comma after the
    // file name and no row number.
    provider.files["VarTmpl"] = R"({"data": [)";
    try {
        VarTmpl::LoadConfigs(provider);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        // Only the start is compared, as the rest of the message describes the syntax error
        // itself.
        EXPECT_TRUE(std::string(error.what()).starts_with("VarTmpl.json, invalid JSON: ")) << error.what();
    }
    std::filesystem::remove_all(folder);
}
