#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unicode/regex.h>

#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"
#include "engine/services/Random.h"

class GameEventObserver;
class GameLife;

// Turns moments of a life into shown events. Each moment (a year passed, a breakthrough
// succeeded or failed, birth, dying) rolls its trigger rows and keeps the ones that fire as
// pending triggers, a stack whose top is the end of the list. Each press then shows the next
// event: it continues the current event's chain, or takes the next pending trigger and draws
// from its group; silent events in between run at once. While the current event's option links
// are open the executor waits for one of them to be clicked. Owned by the life being played,
// which applies the rewards and pushes the texts. The options of an event text are found once per
// event row and kept until the event groups are rebuilt.
class GameEventExecutor {
public:
    using EventTmpl = config::export_::excel::EventTmpl;
    using TriggerTmpl = config::export_::excel::TriggerTmpl;
    using EventPtr = std::shared_ptr<const EventTmpl>;
    using TriggerPtr = std::shared_ptr<const TriggerTmpl>;

    // The moments, compared with TriggerTmpl::triggerTime.
    static constexpr int kTrigTimeType_AddAge = 0;
    static constexpr int kTrigTimeType_BreakSucess = 1;
    static constexpr int kTrigTimeType_BreakFailed = 2;
    static constexpr int kTrigTimeType_Born = 3;
    static constexpr int kTrigTimeType_Dying = 4;
    static constexpr int kTrigTimeType_ExcessDying = 5;

    // The option links in an event text, "<link=evt:(?<evtId>(\d+))>", compiled once (OptionLinks).
    static const icu::RegexPattern& REG_EVT_MATCH_LINK();

    // An event without a text runs its rewards and chain without being shown.
    static bool IsSilent(const EventTmpl& evt) { return !evt.desc.has_value() || evt.desc->empty(); }

    explicit GameEventExecutor(GameLife& gameMain);

    // No pending trigger and no current event.
    bool IsEmpty() const;
    // A year has passed: rolls its triggers and shows the first event, or the quiet-year message.
    void OnAddAge();
    // A breakthrough succeeded or failed: rolls that moment; nothing is shown yet.
    void OnBreakSuccess();
    void OnBreakFailed();
    // The role was born: rolls the birth triggers and shows the first event, if any.
    void OnBorn();
    // The age reached the life span (or the span was cut): rolls that moment only.
    void OnDying(bool isExcessDying);
    // Shows the next event; true when one was shown or the current event's options are open.
    bool ExecuteToNextRecordEvent();
    // The player clicked option `clickedEvtId`; false when it is not an open option.
    bool OnEventChatItemOptionClicked(int clickedEvtId);
    // Drops all pending triggers, the current event and its options.
    void Clear();

    // Watches triggers and events (the simulator's statistics); may be null.
    void SetObserver(GameEventObserver* observer) { this->observer = observer; }

    // Pending triggers; the top is the end.
    std::vector<TriggerPtr> triggerList;
    // The last event shown whose chain is not yet continued, or null.
    EventPtr currentEvent;
    // Group ids of the options open in the current event's text, from the last link to the first.
    std::vector<int> currentOptionsEventId;

private:
    void AddTriggers(int trigTimeType);
    bool _Start(const EventPtr& evt);
    bool StartToNextRecordEvent(EventPtr evt);
    bool StartToNextRecordEvent();
    void InitCurrentEventOptions();
    void OnFinish();
    // The option group ids of an event text, from its last link to its first.
    static std::vector<int> ParseOptions(std::string_view desc);

    // The life that owns the executor; it applies the rewards and pushes the texts.
    GameLife& gameMain;
    engine::Random random;
    GameEventObserver* observer = nullptr;

    // Options by event row (the row kept alive with them), valid for one build of the groups.
    struct EventOptions {
        EventPtr evt;
        std::vector<int> options;
    };
    std::unordered_map<const EventTmpl*, EventOptions> optionCache;
    int optionCacheGeneration = -1;
};
