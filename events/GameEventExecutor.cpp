/*
 * Rolls the trigger rows of a moment onto a pending stack and plays events from it until one with
 * a text is shown. AddTriggers only fills the stack; StartToNextRecordEvent empties it, drawing an
 * event from each trigger's group and following nextEventGroupId through silent events. An event
 * with a text becomes currentEvent and stops the walk until the next press, or a click on one of
 * its options, finishes it. The trigger rolls use the executor's own random source, while a draw
 * inside a group uses that group's.
 */
#include "events/GameEventExecutor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/CompositeFormat.h"
#include "engine/services/Log.h"
#include "events/GameEventHelper.h"
#include "events/GameEventObserver.h"
#include "events/GameLife.h"
#include "events/OptionLinks.h"
#include "role/GameData.h"

namespace {

constexpr std::string_view kQuietYear = "这一年过的平平淡淡!";
// Silent events run within one press before the chain is taken for a loop in the data.
constexpr int kMaxSilentChain = 10000;

int Age(GameData& gameData)
{
    return gameData.GetAttrValue(AttrEntryShowType::role_age);
}

int Realm(GameData& gameData)
{
    return gameData.GetAttrValue(AttrEntryShowType::role_realm);
}

}  // namespace

const icu::RegexPattern& GameEventExecutor::REG_EVT_MATCH_LINK()
{
    return OptionLinks::LinkInText();
}

GameEventExecutor::GameEventExecutor(GameLife& gameMain) : gameMain(gameMain), random(std::string("events"))
{
}

bool GameEventExecutor::IsEmpty() const
{
    return triggerList.empty() && currentEvent == nullptr;
}

void GameEventExecutor::OnAddAge()
{
    AddTriggers(kTrigTimeType_AddAge);
    // The life is tested after the events have run, so a life that ended during them gets no
    // quiet-year line.
    if (!ExecuteToNextRecordEvent() && !GameData::Instance().IsLifeEnd()) {
        if (observer != nullptr) {
            observer->OnQuietYear();
        }
        gameMain.PushMessage(std::string(), std::string(kQuietYear), true);
    }
}

void GameEventExecutor::OnBreakSuccess()
{
    // When this comes from the breakthrough in GameLife::NextYear, OnAddAge follows and pushes the
    // year's triggers on top, so these rows are taken after them.
    AddTriggers(kTrigTimeType_BreakSucess);
}

void GameEventExecutor::OnBreakFailed()
{
    AddTriggers(kTrigTimeType_BreakFailed);
}

void GameEventExecutor::OnBorn()
{
    AddTriggers(kTrigTimeType_Born);
    ExecuteToNextRecordEvent();
}

void GameEventExecutor::OnDying(bool isExcessDying)
{
    AddTriggers(isExcessDying ? kTrigTimeType_ExcessDying : kTrigTimeType_Dying);
}

bool GameEventExecutor::ExecuteToNextRecordEvent()
{
    while (true) {
        if (StartToNextRecordEvent()) {
            return true;
        }
        if (IsEmpty()) {
            return false;
        }
    }
}

bool GameEventExecutor::OnEventChatItemOptionClicked(int clickedEvtId)
{
    if (currentEvent == nullptr || std::find(currentOptionsEventId.begin(), currentOptionsEventId.end(),
                                             clickedEvtId) == currentOptionsEventId.end()) {
        return false;
    }
    // Finishing first closes the options, so a second click on the same link is refused. The click
    // counts even if the group draws nothing or only silent events run; pending triggers then wait
    // for the next press.
    OnFinish();
    if (EventPtr evt = GameEventHelper::Instance().SelectEvent(clickedEvtId, GameData::Instance())) {
        StartToNextRecordEvent(std::move(evt));
    }
    return true;
}

void GameEventExecutor::Clear()
{
    // The option cache stays, since it depends on the tables and not on the life.
    triggerList.clear();
    currentOptionsEventId.clear();
    currentEvent.reset();
}

void GameEventExecutor::AddTriggers(int trigTimeType)
{
    GameData& gameData = GameData::Instance();
    const int age = Age(gameData);
    const std::vector<GameTriggerIndex::Roll>& rolls =
        GameEventHelper::Instance().triggerIndex.RowsAt(trigTimeType, age);
    // From the last row to the first, so that the rows of one moment are taken in table order.
    for (auto it = rolls.rbegin(); it != rolls.rend(); ++it) {
        const int64_t draw = random.Next(10000);
        const int64_t bonus = it->hasBonus ? gameData.GetTriggerProbabilityAdd(*it->row) : 0;
        // The comparison is inclusive and the bonus widens it: with pro 2500 and a bonus of 500,
        // draws up to and including 3000 fire and 3001 does not.
        if (draw - bonus > it->pro) {
            continue;
        }
        const TriggerPtr& row = it->row;
        // A row that fires again while pending moves to the top instead of being queued twice:
        // with A below B, a new hit on A leaves B below A.
        auto pending = std::find(triggerList.begin(), triggerList.end(), row);
        if (pending != triggerList.end()) {
            triggerList.erase(pending);
        }
        triggerList.push_back(row);
        if (observer != nullptr) {
            observer->OnTriggerFired(*row);
        }
    }
}

bool GameEventExecutor::_Start(const EventPtr& evt)
{
    if (IsSilent(*evt)) {
        if (observer != nullptr) {
            observer->OnEventSilent(*evt);
        }
        gameMain.OnGetEventReward(*evt);
        return false;
    }
    // InitCurrentEventOptions reads currentEvent, so it has to be set first.
    currentEvent = evt;
    InitCurrentEventOptions();
    if (observer != nullptr) {
        observer->OnEventShown(*evt);
    }
    // Rewards come before the text because PushMessageEvent expands placeholders from the role,
    // and so shows the values after the reward.
    gameMain.OnGetEventReward(*evt);
    gameMain.PushMessageEvent(*evt);
    return true;
}

bool GameEventExecutor::StartToNextRecordEvent(EventPtr evt)
{
    for (int silent = 0; evt != nullptr; ++silent) {
        if (_Start(evt)) {
            return true;
        }
        const int next = evt->nextEventGroupId;
        // A silent event that leads back to its own group ends the chain here. An event with a
        // text may do so, since it is continued by a later press.
        if (next == evt->eventGroupId) {
            return false;
        }
        // Catches longer cycles, such as group 5 to 6 and back. The count starts at 0, so the
        // chain stops at the 10001st silent event; the caller then goes on with the next trigger.
        if (silent >= kMaxSilentChain) {
            engine::Log::Error(kiln::CoreModule::CompositeFormat::Format(
                "event chain stopped: {0} silent events in a row, the last event {1}", silent + 1, evt->id));
            return false;
        }
        evt = GameEventHelper::Instance().SelectEvent(next, GameData::Instance());
    }
    return false;
}

bool GameEventExecutor::StartToNextRecordEvent()
{
    GameData& gameData = GameData::Instance();
    if (currentEvent != nullptr) {
        if (!currentOptionsEventId.empty()) {
            return true;
        }
        // The current event is finished before its next group is drawn: a malformed condition
        // in that group throws, and the event must not stay current to throw again every press.
        const int nextGroup = currentEvent->nextEventGroupId;
        // The group id was copied out above because this call releases currentEvent. Group 0 then
        // selects nothing, and the pending triggers take over.
        OnFinish();
        EventPtr next = GameEventHelper::Instance().SelectEvent(nextGroup, gameData);
        if (next != nullptr && StartToNextRecordEvent(std::move(next))) {
            return true;
        }
    }
    while (!triggerList.empty()) {
        const TriggerPtr trigger = std::move(triggerList.back());
        // The trigger is used up before its group is drawn, so one that fails the realm test or
        // draws nothing is not tried again.
        triggerList.pop_back();
        const int realm = Realm(gameData);
        // The realm is read when the trigger is taken, not when it was rolled, so changes made by
        // earlier events count. Both bounds are inclusive.
        if (realm < trigger->minState || realm > trigger->maxState) {
            continue;
        }
        EventPtr evt = GameEventHelper::Instance().SelectEvent(trigger->eventGroupId, gameData);
        if (evt != nullptr && StartToNextRecordEvent(std::move(evt))) {
            return true;
        }
    }
    return false;
}

void GameEventExecutor::InitCurrentEventOptions()
{
    const int generation = GameEventHelper::Instance().Generation();
    if (generation != optionCacheGeneration) {
        optionCache.clear();
        optionCacheGeneration = generation;
    }
    // The key is a bare address; the entry also holds the shared pointer, so that address cannot
    // pass to another row while the entry exists. The text needs no test, as _Start comes here
    // only for events that have one.
    auto cached = optionCache.find(currentEvent.get());
    if (cached == optionCache.end()) {
        cached =
            optionCache
                .emplace(currentEvent.get(), EventOptions{currentEvent, ParseOptions(*currentEvent->desc)})
                .first;
    }
    // A copy, so that OnFinish can clear the open options without emptying the cached list.
    currentOptionsEventId = cached->second.options;
}

std::vector<int> GameEventExecutor::ParseOptions(std::string_view desc)
{
    std::vector<int> found = OptionLinks::InText(desc);
    std::reverse(found.begin(), found.end());
    return found;
}

void GameEventExecutor::OnFinish()
{
    currentOptionsEventId.clear();
    currentEvent.reset();
}
