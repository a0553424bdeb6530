#include "screens/GameHistory.h"

#include <vector>

#include "config/tables/Achievement.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "role/PlayerRecords.h"
#include "screens/IGameApp.h"
#include "uikit/ScrollItemsView.h"

using kiln::CoreModule::CompositeFormat;

namespace {

// Texts joined by "、".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts) {
        out += (out.empty() ? "" : "、") + text;
    }
    return out;
}

}  // namespace

void GameHistory::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameHistory>("GameHistory");
    registry.RegisterMethod<GameHistory>("GameHistory", "OnBackClicked", &GameHistory::OnBackClicked);
}

std::unique_ptr<engine::Component> GameHistory::Clone() const
{
    return std::make_unique<GameHistory>(*this);
}

void GameHistory::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("totals", &GameHistory::totals);
    fields.Field("historyList", &GameHistory::historyList);
    fields.Field("summary", &GameHistory::summary);
    fields.Field("summaryText", &GameHistory::summaryText);
}

void GameHistory::Show()
{
    GameScreen::Show();
    const LifeHistory& history = PlayerRecords::Instance().History();
    if (totals != nullptr) {
        totals->SetText(TotalsText(history.GetTotals()));
    }
    if (historyList != nullptr) {
        // The list grows upwards from the oldest life, so the newest is on top.
        std::vector<UIKit::ItemData> items;
        for (const LifeHistory::Record& record : history.Records()) {
            items.emplace_back(std::make_shared<const LifeHistory::Record>(record));
        }
        historyList->SetItems(items);
        historyList->SetScrollPosition({0.0f, 1.0f});
    }
    if (summary != nullptr) {
        summary->SetActive(false);
    }
}

void GameHistory::OpenSummary(const LifeHistory::Record& record)
{
    if (summaryText != nullptr) {
        summaryText->SetText(SummaryText(record));
    }
    if (summary != nullptr) {
        summary->SetActive(true);
    }
}

void GameHistory::OnBackClicked()
{
    if (summary != nullptr && summary->ActiveSelf()) {
        summary->SetActive(false);
        return;
    }
    if (IGameApp* app = App()) {
        app->ShowGameStart();
    }
}

std::string GameHistory::DetailLine(const LifeHistory::Record& record)
{
    return CompositeFormat::Format("{0}　享年{1}岁　功德+{2}", record.realmName, record.age, record.merits);
}

std::string GameHistory::SummaryText(const LifeHistory::Record& record)
{
    std::string text =
        CompositeFormat::Format("第{0}世　{1}（{2}）\n", record.life, record.name,
                                GameData::kSexStrs[record.sex >= 1 && record.sex <= 2 ? record.sex : 0]);
    text += CompositeFormat::Format("境界：{0}\n享年：{1}岁\n此生功德：{2}\n", record.realmName, record.age,
                                    record.merits);
    text += "天赋：" + (record.talentNames.empty() ? std::string("无") : Joined(record.talentNames)) + "\n";
    std::vector<std::string> unlocked;
    for (const int32_t id : record.achievements) {
        const auto& row = config::export_::excel::Achievement::Find(id);
        unlocked.push_back(row && row->name ? *row->name : std::to_string(id));
    }
    if (!unlocked.empty()) {
        text += "解锁成就：" + Joined(unlocked) + "\n";
    }
    if (!record.lastEvent.empty()) {
        text += "最后一事：" + record.lastEvent + "\n";
    }
    text += "寿终于" + record.date;
    return text;
}

std::string GameHistory::TotalsText(const LifeHistory::Totals& totals)
{
    if (totals.lives == 0) {
        return "尚无前世。";
    }
    return CompositeFormat::Format("已历{0}世　最高境界：{1}\n最长寿命：{2}岁　累计功德：{3}", totals.lives,
                                   totals.bestRealmName, totals.longestAge, totals.merits);
}
