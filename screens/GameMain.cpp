#include "screens/GameMain.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/Log.h"
#include "events/GameEventObserver.h"
#include "role/GameData.h"
#include "screens/GameMainAttributeEntry.h"
#include "screens/IGameApp.h"
#include "script/WrappingInt.h"

using kiln::CoreModule::CompositeFormat;

namespace {

constexpr std::string_view kGameOver = "<color=red>游戏结束!</color>";
constexpr std::string_view kAgeHeader = "{0}岁";
constexpr std::string_view kEventIcon = "<sprite=165/>";

// Reward operations of an attribute triple.
constexpr int kRewardSet = 0;
constexpr int kRewardAdd = 1;
constexpr int kRewardSubtract = 2;

}  // namespace

void GameMain::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMain>("GameMain");
    registry.RegisterMethod<GameMain>("GameMain", "OnNextYearClicked", &GameMain::OnNextYearClicked);
}

GameMain::GameMain() = default;

GameMain::~GameMain()
{
    Unregister();
}

void GameMain::Awake()
{
    GameScreen::Awake();
    EventExecutor();
}

void GameMain::OnDestroy()
{
    Unregister();
}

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
    GameData::Instance().SetGameMain(this);
    GameScreen::Show();
    EventExecutor();
    if (mChatListPanel != nullptr) {
        mChatListPanel->ClearMessages();
    }
    OnEventBorn();
}

void GameMain::OnNextYearClicked()
{
    if (GameData::Instance().IsLifeEnd()) {
        if (IGameApp* app = App()) {
            app->ShowGameOver();
        }
        return;
    }
    if (EventExecutor().ExecuteToNextRecordEvent()) {
        return;
    }
    NextYear();
}

bool GameMain::OnEventChatItemOptionClicked(int clickedEvtId)
{
    if (!eventExecutor) {
        return false;
    }
    return eventExecutor->OnEventChatItemOptionClicked(clickedEvtId);
}

void GameMain::PushMessage(std::string header, std::string content, bool isForceSetAgeHeader)
{
    PushMessage(std::move(header), std::move(content), isForceSetAgeHeader, std::nullopt);
}

void GameMain::PushMessage(std::string header, std::string content, bool isForceSetAgeHeader,
                           std::optional<int> eventId)
{
    if (mChatListPanel == nullptr) {
        engine::Log::Error(CompositeFormat::Format("{0} {1}", header, content));
        return;
    }
    if (isForceSetAgeHeader && header.empty()) {
        const int age = GameData::Instance().GetAttrValue(AttrEntryShowType::role_age);
        if (age != prevMessageAge) {
            prevMessageAge = age;
            header = CompositeFormat::Format(kAgeHeader, age);
        }
    }
    mChatListPanel->AddMessage(
        std::make_shared<const ChatMsg>(std::move(header), std::move(content), eventId));
}

void GameMain::PushMessage(int age, const std::string& content)
{
    if (age == prevMessageAge) {
        PushMessage(std::string(), content, true);
        return;
    }
    prevMessageAge = age;
    PushMessage(CompositeFormat::Format(kAgeHeader, age), content, true);
}

void GameMain::PushMessageEvent(const EventTmpl& evt)
{
    currentAgeRecord.eventRecord.push_back(evt.eventGroupId);
    static const std::string kNoText;
    const std::string& desc = evt.desc ? *evt.desc : kNoText;
    const std::string& header = evt.header ? *evt.header : kNoText;
    std::string text = Format(desc, &GameData::Instance());
    if (!desc.empty()) {
        GameData::Instance().NoteEventText(text);
    }
    PushMessage(header, std::move(text), true, evt.id);
}

void GameMain::OnGetEventReward(const EventTmpl& evt)
{
    GameData& gameData = GameData::Instance();
    if (evt.rewardAttr && !evt.rewardAttr->empty()) {
        const std::vector<int32_t>& triples = *evt.rewardAttr;
        if (triples.size() % 3 != 0) {
            throw std::runtime_error("触发器模板 属性奖励配置错误!");
        }
        for (size_t i = 0; i < triples.size(); i += 3) {
            const auto kind = static_cast<AttrEntryShowType>(triples[i]);
            const int32_t value = triples[i + 2];
            switch (triples[i + 1]) {
                case kRewardSet:
                    gameData.SetAttrValue(kind, value);
                    break;
                case kRewardAdd:
                    gameData.AddAttrValue(kind, value);
                    break;
                case kRewardSubtract:
                    gameData.AddAttrValue(kind, WrappingInt::Sub(0, value));
                    break;
                default:
                    break;
            }
        }
    }
    if (evt.changeVar && !evt.changeVar->empty()) {
        if (const std::optional<std::string> message = gameData.SetVarsValue(evt)) {
            engine::Log::Error(
                CompositeFormat::Format("Event[{0}] 修改变量[{1}]:{2}", evt.id, *evt.changeVar, *message));
        }
    }
    if (evt.rewardTalent != 0) {
        gameData.roleAttr.AddTalent(evt.rewardTalent);
    }
}

void GameMain::PushGameOverMessage()
{
    PushMessage(std::string(), std::string(kGameOver), true);
}

void GameMain::OnEventBreakSuccess()
{
    currentAgeRecord.breakRecord = AgeRecord::BreakRecord::success;
    EventExecutor().OnBreakSuccess();
}

void GameMain::OnEventBreakFailed()
{
    currentAgeRecord.breakRecord = AgeRecord::BreakRecord::failed;
    EventExecutor().OnBreakFailed();
}

void GameMain::OnGameRoleDying(bool isExcessDying)
{
    EventExecutor().OnDying(isExcessDying);
}

void GameMain::OnGameRoleDead(bool /*isExcessDying*/)
{
    PushGameOverMessage();
    EventExecutor().Clear();
}

void GameMain::OnEventBorn()
{
    EventExecutor().OnBorn();
}

void GameMain::SetObserver(GameEventObserver* observer)
{
    this->observer = observer;
    EventExecutor().SetObserver(observer);
}

GameEventExecutor& GameMain::EventExecutor()
{
    if (!eventExecutor) {
        eventExecutor = std::make_unique<GameEventExecutor>(*this);
        eventExecutor->SetObserver(observer);
    }
    return *eventExecutor;
}

void GameMain::NextYear()
{
    GameData& gameData = GameData::Instance();
    currentAgeRecord.Clear();
    gameData.AddAge();
    if (observer != nullptr) {
        observer->OnYearPassed();
    }
    if (!gameData.IsLifeEnd()) {
        gameData.TryBreakRealm(*this);
        EventExecutor().OnAddAge();
    }
    Refresh();
}

bool GameMain::HasOpenOptions() const
{
    return eventExecutor != nullptr && !eventExecutor->currentOptionsEventId.empty();
}

void GameMain::Refresh()
{
    if (!attrsFound) {
        if (attrs.empty()) {
            attrs = GetComponentsInChildren<GameMainAttributeEntry>(true);
        }
        attrsFound = true;
    }
    for (GameMainAttributeEntry* entry : attrs) {
        entry->Refresh();
    }
}

void GameMain::Unregister()
{
    GameData& gameData = GameData::Instance();
    if (gameData.GetGameMain() == this) {
        gameData.SetGameMain(nullptr);
    }
}

std::string GameMain::Format(const std::string& formatStr, ITextFormatorProvider* provider)
{
    return formator.Format(formatStr, provider, kEventIcon);
}
