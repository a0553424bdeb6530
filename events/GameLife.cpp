/*
 * Plays a life by turning each press into a pending event or a new year, and passes the outcome to
 * the message sink and the journal. A press goes to the executor first; if that has nothing to
 * show, NextYear ages the role, tries the breakthrough and rolls the year's triggers. The executor
 * calls back here for rewards and texts, and the role model reports breakthroughs, dying and
 * death. Begin expects a role already created, while Continue creates one and replays the recorded
 * presses on it.
 */
#include "events/GameLife.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "config/tables/RoleTalent.h"
#include "engine/services/Log.h"
#include "events/GameEventHelper.h"
#include "events/GameEventObserver.h"
#include "role/ChatMsg.h"
#include "role/ChatMsgSink.h"
#include "role/GameData.h"
#include "role/LifeSave.h"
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

GameLife::GameLife() = default;

GameLife::~GameLife()
{
    Unregister();
}

// ---- Playing ----

void GameLife::Begin()
{
    EventExecutor();
    if (messageSink != nullptr) {
        messageSink->ClearMessages();
    }
    // This life becomes the listener before the birth events run, so that notices caused by their
    // rewards arrive here.
    GameData::Instance().SetGameMain(this);
    LifeSave::Instance().OnPlayBegins(GameData::Instance());
    OnEventBorn();
}

bool GameLife::Continue()
{
    LifeSave& save = LifeSave::Instance();
    std::optional<LifeSave::Journal> journal = save.Read();
    if (!journal) {
        return false;
    }
    GameData& role = GameData::Instance();
    std::vector<RoleAttributes::TalentRow> talents;
    for (const int32_t id : journal->talents) {
        // A talent id without a row in the table is skipped, and the life is rebuilt without it.
        if (const auto& row = config::export_::excel::RoleTalent::Find(id)) {
            talents.push_back(row);
        }
    }
    // Begin and the presses below report to LifeSave again, and this flag marks those reports as a
    // replay.
    save.SetReplaying(true);
    // The random states are put back before InitRoleData, so that creation draws from the recorded
    // position.
    engine::Random::RestoreNamedStates(journal->creationRandoms);
    engine::Random::SetReplayPosition(journal->creationReplay);
    // InitRoleData returns something that tests true on failure, hence the negation.
    const bool made = !role.InitRoleData(journal->surname, journal->shortname, journal->sex, talents);
    if (made) {
        for (const auto& [kind, points] : journal->allocation) {
            role.roleAttr.AddInitAttrPoint(kind, points);
        }
        // What creation drew from unnamed sources, and the progress as play began.
        role.root = journal->root;
        role.roleAvatar.data = journal->avatar;
        role.SetProgress(journal->merits, journal->loop);
        // The executor is made before the states are restored, so its random source already exists
        // and Begin does not create a new one afterwards.
        EventExecutor();
        engine::Random::RestoreNamedStates(journal->beginRandoms);
        engine::Random::SetReplayPosition(journal->beginReplay);
        Begin();
        // A press of 0 is the next-year button and any other number is the option group clicked:
        // 0, 0, 1203 replays two next-year presses and then a click on group 1203. Group 0 means
        // no group, so the two cannot clash.
        for (const int32_t press : journal->presses) {
            if (press == 0) {
                OnNextYearClicked();
            } else {
                OnEventChatItemOptionClicked(press);
            }
        }
    }
    save.SetReplaying(false);
    if (made) {
        // The journal is moved away last, because everything above reads from it.
        save.Adopt(std::move(*journal));
    }
    return made;
}

GameLife::PressResult GameLife::OnNextYearClicked()
{
    if (GameData::Instance().IsLifeEnd()) {
        return PressResult::lifeEnded;
    }
    // With options open this is true without anything moving on, and the press is still recorded.
    if (EventExecutor().ExecuteToNextRecordEvent()) {
        LifeSave::Instance().OnPress(0);
        return PressResult::eventShown;
    }
    NextYear();
    // The press is recorded after the year has been played, so a year that throws leaves no entry.
    LifeSave::Instance().OnPress(0);
    return PressResult::yearPassed;
}

bool GameLife::OnEventChatItemOptionClicked(int clickedEvtId)
{
    if (eventExecutor == nullptr) {
        return false;
    }
    // The log marks the choice in the message that offered it, before what it leads to follows.
    const std::vector<int>& open = eventExecutor->currentOptionsEventId;
    // The list belongs to the executor and is emptied by the click below, so it is searched
    // beforehand.
    const bool isOpen =
        eventExecutor->currentEvent && std::find(open.begin(), open.end(), clickedEvtId) != open.end();
    if (isOpen && messageSink != nullptr) {
        messageSink->OnOptionChosen(clickedEvtId);
    }
    if (!eventExecutor->OnEventChatItemOptionClicked(clickedEvtId)) {
        return false;
    }
    LifeSave::Instance().OnPress(clickedEvtId);
    return true;
}

bool GameLife::HasOpenOptions() const
{
    return eventExecutor != nullptr && !eventExecutor->currentOptionsEventId.empty();
}

// ---- Messages ----

void GameLife::PushMessage(std::string header, std::string content, bool isForceSetAgeHeader)
{
    PushMessage(std::move(header), std::move(content), isForceSetAgeHeader, std::nullopt);
}

void GameLife::PushMessage(std::string header, std::string content, bool isForceSetAgeHeader,
                           std::optional<int> eventId)
{
    // Without a sink prevMessageAge stays as it is, so the age header is still due once a sink is
    // attached.
    if (messageSink == nullptr) {
        engine::Log::Error(CompositeFormat::Format("{0} {1}", header, content));
        return;
    }
    if (isForceSetAgeHeader && header.empty()) {
        const int age = GameData::Instance().GetAttrValue(AttrEntryShowType::role_age);
        // With 17 written last and the role at 18, this message gets the header 18岁 and later ones
        // at that age get none. A message with its own header skips this, leaving the age header
        // for the next one without.
        if (age != prevMessageAge) {
            prevMessageAge = age;
            header = CompositeFormat::Format(kAgeHeader, age);
        }
    }
    messageSink->AddMessage(std::make_shared<const ChatMsg>(std::move(header), std::move(content), eventId));
}

void GameLife::PushMessage(int age, const std::string& content)
{
    if (age == prevMessageAge) {
        PushMessage(std::string(), content, true);
        return;
    }
    // Set here because the call below passes a header, and so skips the branch that would update
    // it.
    prevMessageAge = age;
    PushMessage(CompositeFormat::Format(kAgeHeader, age), content, true);
}

void GameLife::PushMessageEvent(const EventTmpl& evt)
{
    // The year record keeps the group id, while the message is marked with the event's own id.
    currentAgeRecord.eventRecord.push_back(evt.eventGroupId);
    static const std::string kNoText;
    const std::string& desc = evt.desc ? *evt.desc : kNoText;
    const std::string& header = evt.header ? *evt.header : kNoText;
    std::string text = Format(desc, &GameData::Instance());
    if (!desc.empty()) {
        // The role is given the expanded text, not the raw one with placeholders.
        GameData::Instance().NoteEventText(text);
    }
    PushMessage(header, std::move(text), true, evt.id);
}

void GameLife::PushGameOverMessage()
{
    PushMessage(std::string(), std::string(kGameOver), true);
}

// ---- Rewards and notices ----

void GameLife::OnGetEventReward(const EventTmpl& evt)
{
    GameData& gameData = GameData::Instance();
    if (evt.rewardAttr && !evt.rewardAttr->empty()) {
        const std::vector<int32_t>& triples = *evt.rewardAttr;
        // The length is checked before the first triple is applied, so a malformed list changes no
        // attribute.
        if (triples.size() % 3 != 0) {
            throw std::runtime_error("触发器模板 属性奖励配置错误!");
        }
        // Each triple is attribute, operation, value: k, 2, 5 takes 5 from attribute k.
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
                    // Negating the smallest int32_t directly would overflow, so the sign is turned
                    // through WrappingInt.
                    gameData.AddAttrValue(kind, WrappingInt::Sub(0, value));
                    break;
                default:
                    break;
            }
        }
    }
    if (evt.changeVar && !evt.changeVar->empty()) {
        // A returned message means the statements failed; it is logged, and the talent below is
        // still granted.
        if (const std::optional<std::string> message =
                gameData.SetVarsValue(GameEventHelper::Instance().Statements(evt))) {
            engine::Log::Error(
                CompositeFormat::Format("Event[{0}] 修改变量[{1}]:{2}", evt.id, *evt.changeVar, *message));
        }
    }
    if (evt.rewardTalent != 0) {
        gameData.roleAttr.AddTalent(evt.rewardTalent);
    }
}

void GameLife::OnEventBreakSuccess()
{
    currentAgeRecord.breakRecord = AgeRecord::BreakRecord::success;
    EventExecutor().OnBreakSuccess();
}

void GameLife::OnEventBreakFailed()
{
    currentAgeRecord.breakRecord = AgeRecord::BreakRecord::failed;
    EventExecutor().OnBreakFailed();
}

void GameLife::OnGameRoleDying(bool isExcessDying)
{
    EventExecutor().OnDying(isExcessDying);
}

void GameLife::OnGameRoleDead(bool /*isExcessDying*/)
{
    PushGameOverMessage();
    // Dropping the pending triggers and the current event also closes its options, so a later
    // click on them is refused.
    EventExecutor().Clear();
}

void GameLife::OnEventBorn()
{
    EventExecutor().OnBorn();
}

void GameLife::NextYear()
{
    GameData& gameData = GameData::Instance();
    // The record is emptied before the role ages, because the breakthrough and the events of the
    // new year write into it.
    currentAgeRecord.Clear();
    gameData.AddAge();
    if (observer != nullptr) {
        observer->OnYearPassed();
    }
    // Ageing may itself end the life; then neither a breakthrough nor the year's triggers follow.
    if (!gameData.IsLifeEnd()) {
        // The breakthrough comes before the year's events, so their realm limits are tested
        // against its result.
        gameData.TryBreakRealm(*this);
        EventExecutor().OnAddAge();
    }
}

// ---- Attachments ----

void GameLife::SetObserver(GameEventObserver* observer)
{
    this->observer = observer;
    EventExecutor().SetObserver(observer);
}

GameEventExecutor& GameLife::EventExecutor()
{
    if (!eventExecutor) {
        eventExecutor = std::make_unique<GameEventExecutor>(*this);
        eventExecutor->SetObserver(observer);
    }
    return *eventExecutor;
}

// ---- Helpers ----

std::string GameLife::Format(const std::string& formatStr, ITextFormatorProvider* provider)
{
    return formator.Format(formatStr, provider, kEventIcon);
}

void GameLife::Unregister()
{
    GameData& gameData = GameData::Instance();
    // Another life may have become the listener since; only this life's own registration is
    // removed.
    if (gameData.GetGameMain() == this) {
        gameData.SetGameMain(nullptr);
    }
}
