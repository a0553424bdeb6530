#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/tables/EventTmpl.h"
#include "core/CompositeFormat.h"
#include "events/AgeRecord.h"
#include "events/GameEventExecutor.h"
#include "role/IGameMain.h"
#include "role/TextFormator.h"

class ChatMsgSink;
class GameEventObserver;
class ITextFormatorProvider;

// The life being played, without any screen: the rules of the next-year press. Each press
// shows the next pending event of the current year, or, when nothing is pending, makes the
// role a year older, attempts a breakthrough and rolls the new year's events; after the life
// has ended a press only says so. It owns the event executor and the year record, applies event
// rewards and turns events and notices into log messages for whichever message sink is
// attached (the main screen's log list, the simulator's printer, a test's recorder). While a
// life is played it is the role model's listener for breakthroughs, dying and death. Everything
// a life keeps between presses (pending triggers, current event and options, year record, the
// last age header, the random source of the trigger rolls) is reachable from here.
class GameLife : public IGameMain {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // What a next-year press did.
    enum class PressResult {
        // The life had ended: nothing happened (the screen opens the game-over screen).
        lifeEnded,
        // A pending event was shown, or the current event's options are open.
        eventShown,
        // The year passed (the role aged, possibly to its death).
        yearPassed,
    };

    GameLife();
    ~GameLife() override;
    GameLife(const GameLife&) = delete;
    GameLife& operator=(const GameLife&) = delete;

    // ---- Playing ----

    // Starts playing the role just created: the log is emptied, this life becomes the role
    // model's listener and the birth triggers are rolled (the first birth event shown, if any).
    void Begin();
    // Rebuilds the life kept in the data folder (see LifeSave) by replaying its journal, and
    // plays on from there; false when there is none to continue (nothing then changed).
    bool Continue();
    // The next-year press.
    PressResult OnNextYearClicked();
    // The player clicked the option link of group `clickedEvtId`; false before the executor is
    // made or when it is not an open option of the current event.
    bool OnEventChatItemOptionClicked(int clickedEvtId);
    // Whether the current event's option links are open (a press then does nothing).
    bool HasOpenOptions() const;

    // ---- Messages ----

    // Appends one message to the log. With `isForceSetAgeHeader` a header-less message takes
    // the age header ("{0}岁") when the role's age differs from the age of the last one written.
    void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader) override;
    // Appends one message under the age header of `age` (empty when that age's header is out).
    void PushMessage(int age, const std::string& content);
    // Fills a composite format text with one to three arguments and pushes it under `header`.
    template <typename... Args>
    void PushMessageFormat(const std::string& header, std::string_view format, const Args&... args)
    {
        static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= 3, "one to three arguments");
        PushMessage(header, kiln::CoreModule::CompositeFormat::Format(format, args...), true);
    }
    // Fills a composite format text with one to three arguments and pushes it by age.
    template <typename... Args>
    void PushMessageFormat(int age, std::string_view format, const Args&... args)
    {
        static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= 3, "one to three arguments");
        PushMessage(age, kiln::CoreModule::CompositeFormat::Format(format, args...));
    }
    // Pushes an event's text, its placeholders expanded, under its header or the age header,
    // and records its group in the year record.
    void PushMessageEvent(const EventTmpl& evt);
    // Pushes the game-over line.
    void PushGameOverMessage();

    // ---- Rewards and notices ----

    // Applies an event's rewards: attribute triples, variable statements, talent.
    void OnGetEventReward(const EventTmpl& evt);
    // The year's breakthrough result, dying and death (from the role model), birth.
    void OnEventBreakSuccess() override;
    void OnEventBreakFailed() override;
    void OnGameRoleDying(bool isExcessDying) override;
    void OnGameRoleDead(bool isExcessDying) override;
    void OnEventBorn();
    // One year passes: age and experience, breakthrough, the year's events.
    void NextYear();

    // ---- Attachments ----

    // Where the messages go (not owned; null: they go to the error log).
    void SetMessageSink(ChatMsgSink* sink) { messageSink = sink; }
    ChatMsgSink* MessageSink() const { return messageSink; }
    // Watches the life (the simulator's statistics); not owned, may be null.
    void SetObserver(GameEventObserver* observer);
    // The executor, made on first use and then kept.
    GameEventExecutor& EventExecutor();

    // ---- State of the life ----

    // The event executor; null until first used.
    std::unique_ptr<GameEventExecutor> eventExecutor;
    // The record of the current year.
    AgeRecord currentAgeRecord;
    // The age whose age header was last written; kept across lives.
    int prevMessageAge = 0;

private:
    // Appends one message, marked with the event it shows when there is one.
    void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader,
                     std::optional<int> eventId);
    // An event description with its placeholders expanded, behind the event icon.
    std::string Format(const std::string& formatStr, ITextFormatorProvider* provider);
    // Stops being the role model's listener.
    void Unregister();

    // The placeholder expansion of event texts, with its pattern and reused text builder.
    TextFormator formator;
    ChatMsgSink* messageSink = nullptr;
    GameEventObserver* observer = nullptr;
};
