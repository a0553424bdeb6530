#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "core/CompositeFormat.h"
#include "events/GameEventExecutor.h"
#include "role/IGameMain.h"
#include "role/TextFormator.h"
#include "screens/AgeRecord.h"
#include "screens/ChatMsgSink.h"
#include "screens/GameScreen.h"

class GameData;
class GameEventObserver;
class GameMainAttributeEntry;
class ITextFormatorProvider;

namespace engine {
class ComponentRegistry;
}

// The main screen, where a life is played. One action drives everything, the next-year press:
// it shows the next pending event of the current year, or, when nothing is pending, makes the
// role a year older, attempts a breakthrough and rolls the new year's events; after the life has
// ended it opens the game-over screen. The screen owns the event executor and the year record,
// applies event rewards and turns events and notices into log messages, which go to whichever
// message log is attached (the log list in the window, a printer in the simulator). It is a
// component on the screen's object and, each time it opens, tells the role model that it is the main
// screen.
class GameMain : public GameScreen, public IGameMain {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // Registers the type "GameMain" with its layout setting "attrs" (objects carrying the
    // attribute panel's entries).
    static void Register(engine::ComponentRegistry& registry);

    GameMain();
    ~GameMain() override;

    // Engine hooks: the first activation takes the controller and makes the event executor;
    // destruction unregisters the screen from the role model.
    void Awake() override;
    void OnDestroy() override;
    // A copy has whether its attribute entries were looked up; Instantiate then gives it the
    // (remapped) log and entries. The executor and the life belong to the original.
    GameMain(const GameMain& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Opens the screen for a new life: becomes the role model's main screen, activates, clears
    // the log and rolls the birth triggers.
    void Show() override;

    // The next-year press (next-year button, a tap on the log, a click on a message text).
    void OnNextYearClicked();
    // The player clicked the option link of group `clickedEvtId`; false while there is no
    // executor or when it is not an open option of the current event.
    bool OnEventChatItemOptionClicked(int clickedEvtId);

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
    // Pushes an event's text, its placeholders expanded, under its header or the age header.
    void PushMessageEvent(const EventTmpl& evt);
    // Applies an event's rewards: attribute triples, variable statements, talent.
    void OnGetEventReward(const EventTmpl& evt);
    // Pushes the game-over line.
    void PushGameOverMessage();

    // Notices from the role: the year's breakthrough result, dying and death, birth.
    void OnEventBreakSuccess() override;
    void OnEventBreakFailed() override;
    void OnGameRoleDying(bool isExcessDying) override;
    void OnGameRoleDead(bool isExcessDying) override;
    void OnEventBorn();

    // Attaches the message log (not owned; null detaches: messages then go to the error log).
    void SetChatListPanel(ChatMsgSink* panel) { mChatListPanel = panel; }
    // Watches the life (the simulator's statistics); not owned, may be null.
    void SetObserver(GameEventObserver* observer);
    // The executor, made on first use.
    GameEventExecutor& EventExecutor();
    // Whether the current event's option links are open (a press then does nothing).
    bool HasOpenOptions() const;

    // The message log list, or null.
    ChatMsgSink* mChatListPanel = nullptr;
    // The event executor; made the first time the screen is shown, then kept.
    std::unique_ptr<GameEventExecutor> eventExecutor;
    // The record of the current year.
    AgeRecord currentAgeRecord;
    // The age whose age header was last written; kept across lives.
    int prevMessageAge = 0;
    // The attribute panel's entries; when the layout sets none, every entry under the screen
    // (inactive ones included), found on first use.
    std::vector<GameMainAttributeEntry*> attrs;

private:
    // Appends one message, marked with the event it shows when there is one.
    void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader,
                     std::optional<int> eventId);
    // One year passes: age and experience, breakthrough, the year's events.
    void NextYear();
    // Every attribute entry reloads its text.
    void Refresh();
    // Stops being the role model's main screen.
    void Unregister();
    // An event description with its placeholders expanded, behind the event icon.
    std::string Format(const std::string& formatStr, ITextFormatorProvider* provider);

    // The placeholder expansion of event texts, with its pattern and reused text builder.
    TextFormator formator;
    GameEventObserver* observer = nullptr;
    bool attrsFound = false;
};
