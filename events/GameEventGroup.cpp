#include "events/GameEventGroup.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/CompositeFormat.h"
#include "role/GameData.h"
#include "script/GameVarConditionGroup.h"
#include "script/GameVarConditionParser.h"

std::vector<const GameEventGroup::EventPtr*> GameEventGroup::_cache_evtList;

GameEventGroup::GameEventGroup(int evtGroupId) : evtGroupId(evtGroupId) {}

void GameEventGroup::AddEvent(EventPtr e)
{
    evtList.push_back(std::move(e));
    varConditions.push_back(nullptr);
    varConditionKnown.push_back(false);
}

GameEventGroup::EventPtr GameEventGroup::RandomSelect(GameData& gameData)
{
    _cache_evtList.clear();
    int64_t totalWeight = 0;
    for (size_t i = 0; i < evtList.size(); ++i) {
        const EventPtr& evt = evtList[i];
        if (gameData.MatchAttrCondition(*evt) && MatchVarCondition(i, gameData) &&
            gameData.MatchTalentCondition(*evt)) {
            _cache_evtList.push_back(&evt);
            totalWeight += (*evt).eventGroupIdWeight;
        }
    }
    if (_cache_evtList.empty()) {
        return nullptr;
    }
    if (_cache_evtList.size() == 1) {
        return *_cache_evtList.front();
    }
    if (totalWeight < 0 || totalWeight > std::numeric_limits<int>::max()) {
        throw std::runtime_error(kiln::CoreModule::CompositeFormat::Format(
            "事件组[{0}] 权重配置错误! {1}", evtGroupId, totalWeight));
    }
    // The "at least" walk: the first candidate takes the draws 0 to its weight, a middle one
    // exactly its weight, the last one fewer than its weight.
    int64_t r = random.Next(static_cast<int>(totalWeight));
    for (const EventPtr* evt : _cache_evtList) {
        if ((*evt)->eventGroupIdWeight >= r) {
            return *evt;
        }
        r -= (*evt)->eventGroupIdWeight;
    }
    return *_cache_evtList.back();
}

bool GameEventGroup::MatchVarCondition(size_t index, GameData& gameData)
{
    if (!varConditionKnown[index]) {
        const std::optional<std::string>& text = evtList[index]->varCdt;
        varConditions[index] = text && !text->empty() ? GameVarConditionParser::Instance().Parse(*text) : nullptr;
        varConditionKnown[index] = true;
    }
    const GameVarConditionGroup* condition = varConditions[index];
    return condition == nullptr || condition->MatchCondition(gameData.GetVarContext());
}
