/*
 * Shows the lives kept by PlayerRecords, read anew at each Show. Every record becomes one list
 * item, and OpenSummary puts a single record's text on a panel over the list. Whether that panel
 * is active is the state OnBackClicked goes by.
 */
#include "screens/GameHistory.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/PlayerRecords.h"
#include "screens/IGameApp.h"
#include "uikit/ScrollItemsView.h"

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
        totals->SetText(LifeHistory::TotalsText(history.GetTotals()));
    }
    if (historyList != nullptr) {
        // The list grows upwards from the oldest life, so the newest is on top.
        std::vector<UIKit::ItemData> items;
        for (const LifeHistory::Record& record : history.Records()) {
            // Each item owns a copy of its record, so the rows do not depend on the history
            // staying unchanged while they are shown.
            items.emplace_back(std::make_shared<const LifeHistory::Record>(record));
        }
        historyList->SetItems(items);
        // Set after SetItems so that the position applies to the new rows.
        historyList->SetScrollPosition({0.0f, 1.0f});
    }
    if (summary != nullptr) {
        // A summary left open would otherwise cover the list and use up the first press of the
        // back button.
        summary->SetActive(false);
    }
}

void GameHistory::OpenSummary(const LifeHistory::Record& record)
{
    // The text is replaced before the panel appears, so the previous life's summary does not show.
    if (summaryText != nullptr) {
        summaryText->SetText(LifeHistory::SummaryText(record));
    }
    if (summary != nullptr) {
        summary->SetActive(true);
    }
}

void GameHistory::OnBackClicked()
{
    // With a summary open, the first press closes it and the second leaves the screen.
    if (summary != nullptr && summary->ActiveSelf()) {
        summary->SetActive(false);
        return;
    }
    if (IGameApp* app = App()) {
        app->ShowGameStart();
    }
}
