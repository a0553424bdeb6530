#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/EventTmpl.h"
#include "events/GameLife.h"
#include "role/ChatMsgSink.h"
#include "screens/GameScreen.h"

class GameEventObserver;
class GameMainAttributeEntry;

namespace engine {
class ComponentRegistry;
}

// The main screen, where a life is played. It holds the life (GameLife, the year loop and its
// rules), forwards the presses and option clicks to it, and shows what it reports: its messages
// in the attached message log, the role's values in the attribute panel after each year, and
// the game-over screen on the press after the life has ended. The year loop's own methods stay
// reachable here as one-line calls.
class GameMain : public GameScreen {
public:
    using EventTmpl = config::export_::excel::EventTmpl;

    // Registers the type "GameMain" with its layout setting "attrs" (objects carrying the
    // attribute panel's entries).
    static void Register(engine::ComponentRegistry& registry);

    GameMain();
    ~GameMain() override;

    // Engine hook: the first activation takes the controller and makes the life and its event
    // executor.
    void Awake() override;
    // A copy has whether its attribute entries were looked up; Instantiate then gives it the
    // (remapped) log and entries. The life and its executor belong to the original.
    GameMain(const GameMain& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Opens the screen for a new life: activates it, then the life begins (the log cleared, the
    // birth triggers rolled).
    void Show() override;

    // The next-year press (next-year button, a tap on the log, a click on a message text).
    void OnNextYearClicked();
    // The player clicked the option link of group `clickedEvtId`; false while there is no life
    // yet or when it is not an open option of the current event.
    bool OnEventChatItemOptionClicked(int clickedEvtId);

    // ---- The year loop's messages, rewards and notices (see GameLife) ----

    void PushMessage(std::string header, std::string content, bool isForceSetAgeHeader)
    {
        Life().PushMessage(std::move(header), std::move(content), isForceSetAgeHeader);
    }
    void PushMessage(int age, const std::string& content) { Life().PushMessage(age, content); }
    template <typename... Args>
    void PushMessageFormat(const std::string& header, std::string_view format, const Args&... args)
    {
        Life().PushMessageFormat(header, format, args...);
    }
    template <typename... Args>
    void PushMessageFormat(int age, std::string_view format, const Args&... args)
    {
        Life().PushMessageFormat(age, format, args...);
    }
    void PushMessageEvent(const EventTmpl& evt) { Life().PushMessageEvent(evt); }
    void OnGetEventReward(const EventTmpl& evt) { Life().OnGetEventReward(evt); }
    void PushGameOverMessage() { Life().PushGameOverMessage(); }
    void OnEventBreakSuccess() { Life().OnEventBreakSuccess(); }
    void OnEventBreakFailed() { Life().OnEventBreakFailed(); }
    void OnGameRoleDying(bool isExcessDying) { Life().OnGameRoleDying(isExcessDying); }
    void OnGameRoleDead(bool isExcessDying) { Life().OnGameRoleDead(isExcessDying); }
    void OnEventBorn() { Life().OnEventBorn(); }

    // ---- The life ----

    // The life played on this screen, made on first use.
    GameLife& Life();
    // Attaches the message log (not owned; null detaches: messages then go to the error log).
    void SetChatListPanel(ChatMsgSink* panel);
    // Watches the life (tests); not owned, may be null.
    void SetObserver(GameEventObserver* observer) { Life().SetObserver(observer); }
    // The life's event executor.
    GameEventExecutor& EventExecutor() { return Life().EventExecutor(); }
    // Whether the current event's option links are open (a press then does nothing).
    bool HasOpenOptions() const { return life != nullptr && life->HasOpenOptions(); }

    // The message log list, or null.
    ChatMsgSink* mChatListPanel = nullptr;
    // The attribute panel's entries; when the layout sets none, every entry under the screen
    // (inactive ones included), found on first use.
    std::vector<GameMainAttributeEntry*> attrs;

private:
    // Every attribute entry reloads its text.
    void Refresh();

    // The life; made the first time the screen is woken, then kept.
    std::unique_ptr<GameLife> life;
    bool attrsFound = false;
};
