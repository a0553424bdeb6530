/*
 * Builds the event groups, the parsed variable statements and the trigger index from the loaded
 * tables, and answers draws by group id. Small ids are looked up in plain arrays, larger ones in
 * the map or through the parser. Each build raises the generation, which tells the executor to
 * drop its cached options.
 */
#include "events/GameEventHelper.h"

#include <string>

#include "config/ConfigsLoader.h"
#include "engine/services/Log.h"
#include "role/GameData.h"
#include "role/TableRows.h"
#include "script/GameVarStatementParser.h"

GameEventHelper& GameEventHelper::Instance()
{
    static GameEventHelper instance;
    return instance;
}

void GameEventHelper::LoadAllConfigs()
{
    ConfigsLoader& loader = ConfigsLoader::Instance();
    // The hook is set before the load starts, since that same load has to run it.
    loader.SetRebuildEventGroups([] { Instance().Init(); });
    loader.LoadAllConfigs();
}

void GameEventHelper::Init()
{
    evtGroupDic.clear();
    directGroups.clear();
    statements.clear();
    statementSlots.clear();
    for (const EventPtr& evt : EventTmpl::configs) {
        // Statements are collected before the group test, so events of group 0 get theirs too.
        if (evt->changeVar && !evt->changeVar->empty()) {
            AddStatements(*evt);
        }
        if (evt->eventGroupId == 0) {
            continue;
        }
        std::unique_ptr<GameEventGroup>& group = evtGroupDic[evt->eventGroupId];
        if (!group) {
            group = std::make_unique<GameEventGroup>(evt->eventGroupId);
        }
        group->AddEvent(evt);
    }
    // The array reaches only to the highest small id: groups 3 and 10 give 11 entries, nine of
    // them null. It borrows pointers owned by evtGroupDic, so both are cleared together.
    for (const auto& [id, group] : evtGroupDic) {
        if (id >= 0 && id < kDirectIds) {
            if (directGroups.size() <= static_cast<size_t>(id)) {
                directGroups.resize(static_cast<size_t>(id) + 1, nullptr);
            }
            directGroups[static_cast<size_t>(id)] = group.get();
        }
    }
    triggerIndex.Build();
    ++generation;
}

GameEventGroup* GameEventHelper::GetEventGroup(int egid)
{
    if (egid >= 0 && egid < kDirectIds) {
        return static_cast<size_t>(egid) < directGroups.size() ? directGroups[static_cast<size_t>(egid)]
                                                               : nullptr;
    }
    auto it = evtGroupDic.find(egid);
    return it == evtGroupDic.end() ? nullptr : it->second.get();
}

const GameVarStatementList& GameEventHelper::Statements(const EventTmpl& evt) const
{
    const auto id = static_cast<size_t>(evt.id);
    const size_t slot = evt.id >= 0 && id < statementSlots.size() ? statementSlots[id] : statements.size();
    // The address is compared because an event from elsewhere may carry the id of a table row.
    if (slot < statements.size() && statements[slot].evt == &evt) {
        return *statements[slot].statements;
    }
    return GameVarStatementParser::Instance().Parse(TableRows::TextOrEmpty(evt.changeVar));
}

void GameEventHelper::AddStatements(const EventTmpl& evt)
{
    if (evt.id < 0 || evt.id >= kDirectEventIds) {
        return;
    }
    const auto id = static_cast<size_t>(evt.id);
    if (id >= statementSlots.size()) {
        statementSlots.resize(id + 1, UINT32_MAX);
    }
    // If two rows share an id, the later one takes the slot and the earlier falls back to the
    // parser in Statements.
    statementSlots[id] = static_cast<uint32_t>(statements.size());
    // Only the address of the parser's list is kept, so that list must live as long as this entry.
    statements.push_back(EventStatements{&evt, &GameVarStatementParser::Instance().Parse(*evt.changeVar)});
}

GameEventHelper::EventPtr GameEventHelper::SelectEvent(int egid, GameData& gameData)
{
    if (egid == 0) {
        return nullptr;
    }
    GameEventGroup* group = GetEventGroup(egid);
    if (group == nullptr) {
        engine::Log::Error("select event failed!" + std::to_string(egid));
        return nullptr;
    }
    return group->RandomSelect(gameData);
}
