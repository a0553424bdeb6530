#pragma once

#include "config/tables/EventTmpl.h"
#include "config/tables/TriggerTmpl.h"

// Watches a life as GameLife and its event executor play it: the life simulator's
// statistics. Every notice defaults to nothing; the rules never depend on an observer.
class GameEventObserver {
public:
    using EventTmpl = config::export_::excel::EventTmpl;
    using TriggerTmpl = config::export_::excel::TriggerTmpl;

    virtual ~GameEventObserver() = default;

    // A year has passed (the age went up by one on a press).
    virtual void OnYearPassed() {}
    // A trigger row fired and was put on the pending list.
    virtual void OnTriggerFired(const TriggerTmpl& /*trigger*/) {}
    // An event with a text was shown.
    virtual void OnEventShown(const EventTmpl& /*evt*/) {}
    // A silent event ran (its rewards applied, nothing shown).
    virtual void OnEventSilent(const EventTmpl& /*evt*/) {}
    // A year passed with no event: the quiet-year message was pushed.
    virtual void OnQuietYear() {}
};
