/*
 * Hosts the running life and redraws the role's attributes as years pass. The life is a GameLife
 * made on first use by Life(), which also hands it the panel for its messages. Show either
 * continues a kept life or begins a new one, and OnNextYearClicked acts on the outcome of each
 * press.
 */
#include "screens/GameMain.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "role/LifeSave.h"
#include "screens/GameMainAttributeEntry.h"
#include "screens/IGameApp.h"

void GameMain::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMain>("GameMain");
    registry.RegisterMethod<GameMain>("GameMain", "OnNextYearClicked", &GameMain::OnNextYearClicked);
}

GameMain::GameMain() = default;

GameMain::~GameMain() = default;

void GameMain::Awake()
{
    GameScreen::Awake();
    EventExecutor();
}

// The life is not copied; the copy makes its own when Life() is first called.
GameMain::GameMain(const GameMain& other) : GameScreen(other), attrsFound(other.attrsFound) {}

std::unique_ptr<engine::Component> GameMain::Clone() const
{
    return std::make_unique<GameMain>(*this);
}

void GameMain::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mChatListPanel", &GameMain::mChatListPanel);
    fields.List("attrs", &GameMain::attrs);
}

void GameMain::Show()
{
    // The sink is set first, so that messages from Continue or Begin have the current panel to go
    // to.
    Life().SetMessageSink(mChatListPanel);
    // A kept life is rebuilt before the screen shows its role.
    const bool continued = LifeSave::Instance().TakeContinueRequest() && Life().Continue();
    GameScreen::Show();
    // Reached both when no continuation was requested and when Continue failed, so the screen
    // still gets a life.
    if (!continued) {
        Life().Begin();
    }
    Refresh();
}

void GameMain::OnNextYearClicked()
{
    switch (Life().OnNextYearClicked()) {
        case GameLife::PressResult::lifeEnded:
            if (IGameApp* app = App()) {
                app->ShowGameOver();
            }
            break;
        case GameLife::PressResult::yearPassed:
            Refresh();
            break;
        case GameLife::PressResult::eventShown:
            break;
    }
}

bool GameMain::OnEventChatItemOptionClicked(int clickedEvtId)
{
    // Reads the member instead of calling Life(), so a click without a life returns false and does
    // not create one.
    return life != nullptr && life->OnEventChatItemOptionClicked(clickedEvtId);
}

GameLife& GameMain::Life()
{
    if (!life) {
        life = std::make_unique<GameLife>();
        life->SetMessageSink(mChatListPanel);
    }
    return *life;
}

void GameMain::SetChatListPanel(ChatMsgSink* panel)
{
    // Stored before Life() runs, because a life created by that call takes its sink from this
    // member; the next line covers a life that already exists.
    mChatListPanel = panel;
    Life().SetMessageSink(panel);
}

void GameMain::Refresh()
{
    if (!attrsFound) {
        // Entries named by the layout take precedence. Only an empty list is filled from the
        // children, inactive ones included, and only once.
        if (attrs.empty()) {
            attrs = GetComponentsInChildren<GameMainAttributeEntry>(true);
        }
        attrsFound = true;
    }
    for (GameMainAttributeEntry* entry : attrs) {
        entry->Refresh();
    }
}
