#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/StringConfig.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/JsonFileProvider.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "role/GameData.h"
#include "role/IGameMain.h"
#include "role/RoleTalentSelectHelper.h"

// Serves table files from memory: table name -> the rows of its "data" array as JSON text.
class MemoryTables : public config::export_::excel::JsonFileProvider {
public:
    explicit MemoryTables(std::map<std::string, std::string> rows) : rows(std::move(rows)) {}

    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override
    {
        const auto found = rows.find(jsonFileName);
        if (found == rows.end()) {
            return std::nullopt;
        }
        return "{\"data\":[" + found->second + "]}";
    }

private:
    std::map<std::string, std::string> rows;
};

// Loads every table the role model reads from `rows` (tables not named are left empty).
inline void LoadRoleTables(const std::map<std::string, std::string>& rows)
{
    using namespace config::export_::excel;
    const MemoryTables tables(rows);
    RoleTalent::LoadConfigs(tables);
    RoleState::LoadConfigs(tables);
    RoleSpiritRoot::LoadConfigs(tables);
    HeaderImage::LoadConfigs(tables);
    VarTmpl::LoadConfigs(tables);
    SurName::LoadConfigs(tables);
    MaleName::LoadConfigs(tables);
    FemaleName::LoadConfigs(tables);
}

// Records what the role tells the main screen; like the main screen it pushes the game-over
// line when the role dies.
class RecordingMain : public IGameMain {
public:
    void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader) override
    {
        messages.push_back(content);
        headers.push_back(header);
        forcedAgeHeaders.push_back(isForceSetAgeHeader);
    }
    void OnEventBreakSuccess() override { calls.push_back("success"); }
    void OnEventBreakFailed() override { calls.push_back("failed"); }
    void OnGameRoleDying(bool isExcessDying) override
    {
        calls.push_back(isExcessDying ? "excess-dying" : "dying");
    }
    void OnGameRoleDead(bool) override
    {
        calls.push_back("dead");
        messages.push_back("<color=red>游戏结束!</color>");
    }

    std::vector<std::string> messages;
    std::vector<std::string> headers;
    std::vector<bool> forcedAgeHeaders;
    std::vector<std::string> calls;
};

// Each case starts from empty tables, a fresh settings store in a temporary folder, replayable
// random draws and a new role model.
class RoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("lotus-role-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::SettingsStore::Instance().Open((folder / "settings.json").string());
        // Every draw of a case is replayable, so the counts of the distribution cases are fixed.
        engine::Random::SeedAll(20261223);
        LoadRoleTables({});
        StringConfig::Clear();
        RoleTalentSelectHelper::allTalentList.clear();
        RoleTalentSelectHelper::allTalentListBuilt = false;
        GameData::ResetInstance();
    }

    void TearDown() override
    {
        GameData::Instance().SetGameMain(nullptr);
        engine::Random::SeedFromClock();
        std::filesystem::remove_all(folder);
    }

    // Loads tables and makes a fresh role model that sees them.
    static GameData& Data() { return GameData::Instance(); }

    // A created role: surname 李, given name 逍遥, male, no talents.
    static GameData& CreateRole(int32_t sex = 1, const std::vector<RoleAttributes::TalentRow>& ts = {})
    {
        const auto refused = Data().InitRoleData("李", "逍遥", sex, ts);
        EXPECT_FALSE(refused.has_value()) << *refused;
        return Data();
    }

    std::filesystem::path folder;
};
