#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/tables/EventTmpl.h"
#include "config/tables/JsonFileProvider.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "engine/services/LogCapture.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"
#include "events/GameEventHelper.h"
#include "events/GameLife.h"
#include "role/ChatMsg.h"
#include "role/ChatMsgSink.h"
#include "role/GameData.h"
#include "role/LifeSave.h"

// Small data sets for the event and year loop tests: tables made from JSON rows, a role, a life
// played with no screen whose messages are recorded, and the log captured.
namespace eventworld {

using Json = nlohmann::json;

// Table files by base name.
class MapProvider : public config::export_::excel::JsonFileProvider {
public:
    std::optional<std::string> GetJsonFile(const std::string& jsonFileName) const override
    {
        auto it = files.find(jsonFileName);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> files;
};

// Keeps every message as (header, content).
class RecordingLog : public ChatMsgSink {
public:
    void ClearMessages() override { messages.clear(); }
    void AddMessage(std::shared_ptr<const ChatMsg> msg) override
    {
        messages.emplace_back(msg->header, msg->content);
    }
    std::vector<std::pair<std::string, std::string>> messages;
};

// An event row; `extra` adds or overrides members.
inline Json Event(int id, int group, const std::string& desc, Json extra = Json::object())
{
    Json row = {{"id", id}, {"eventGroupId", group}, {"eventGroupIdWeight", 1}, {"desc", desc}};
    row.update(extra);
    return row;
}

// A trigger row of `moment` for the ages [ageMin, ageMax] that always fires.
inline Json Trigger(int moment, int ageMin, int ageMax, int group, Json extra = Json::object())
{
    Json row = {{"triggerTime", moment}, {"ageMin", ageMin}, {"ageMax", ageMax}, {"eventGroupId", group},
                {"pro", 10000},          {"minState", 0},    {"maxState", 1000}};
    row.update(extra);
    return row;
}

// What an event message looks like: the event icon before the expanded text.
inline std::string Shown(const std::string& text)
{
    return "<sprite=165/>" + text;
}

inline const std::string kQuiet = "这一年过的平平淡淡!";
inline const std::string kGameOver = "<color=red>游戏结束!</color>";

class World : public testing::Test {
protected:
    void SetUp() override
    {
        engine::Random::SeedAll(20240601);
        storeFolder =
            std::filesystem::temp_directory_path() / ("lotus-events-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(storeFolder);
        engine::SettingsStore::Instance().Open((storeFolder / "settings.json").string());
        GameData::ResetInstance();
        // The rules' tests play up to a hundred thousand presses a life: the life in progress
        // is not kept for them (as the simulator keeps none), or every press would write it.
        LifeSave::Instance().SetKeeping(false);
        life.SetMessageSink(&log);
        Load({}, {});
    }

    void TearDown() override
    {
        LifeSave::Instance().SetKeeping(true);
        Load({}, {});
        std::error_code ignored;
        std::filesystem::remove_all(storeFolder, ignored);
        engine::Random::SeedFromClock();
    }

    // Loads the event and trigger rows (and optional other tables) and rebuilds the groups.
    void Load(const Json& events, const Json& triggers, const Json& states = Json::array(),
              const Json& talents = Json::array(), const Json& vars = Json::array())
    {
        using namespace config::export_::excel;
        MapProvider provider;
        provider.files["EventTmpl"] = Json{{"data", events.is_null() ? Json::array() : events}}.dump();
        provider.files["TriggerTmpl"] = Json{{"data", triggers.is_null() ? Json::array() : triggers}}.dump();
        provider.files["RoleState"] = Json{{"data", states}}.dump();
        provider.files["RoleTalent"] = Json{{"data", talents}}.dump();
        provider.files["VarTmpl"] = Json{{"data", vars}}.dump();
        EventTmpl::LoadConfigs(provider);
        TriggerTmpl::LoadConfigs(provider);
        RoleState::LoadConfigs(provider);
        RoleTalent::LoadConfigs(provider);
        RoleSpiritRoot::LoadConfigs(provider);
        VarTmpl::LoadConfigs(provider);
        GameEventHelper::Instance().Init();
    }

    // A new role aged 1 with life span `span`, and its life begun.
    void Born(int span = 100)
    {
        GameData& gameData = GameData::Instance();
        ASSERT_FALSE(gameData.InitRoleData("李", "白", 1, {}).has_value());
        gameData.SetAttrValue(AttrEntryShowType::role_life, span);
        life.Begin();
    }

    GameLife::PressResult Press() { return life.OnNextYearClicked(); }
    int Age() { return GameData::Instance().age; }

    engine::LogCapture capture;
    RecordingLog log;
    GameLife life;
    std::filesystem::path storeFolder;
};

}  // namespace eventworld
