#pragma once

#include <memory>
#include <string>

#include "role/LifeHistory.h"
#include "screens/GameScreen.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace UIKit {
class ScrollItemsView;
}

// The history of past lives, opened from the start screen: the totals of every life (lives,
// best realm, longest life, merits earned) over the list of the kept lives, newest first. A press
// on a row opens that life's summary over the list; the back button (or Escape) closes the
// summary, or else returns to the start screen.
// Layout type name "GameHistory": "totals" (Text), "historyList" (a list view), "summary" (the
// summary panel's object) and "summaryText" (Text).
class GameHistory : public GameScreen {
public:
    // Registers the type "GameHistory" and its method "GameHistory.OnBackClicked".
    static void Register(engine::ComponentRegistry& registry);

    GameHistory() = default;
    GameHistory(const GameHistory& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Makes the screen visible with the history as it stands, the summary closed.
    void Show() override;
    // Shows the summary of one life.
    void OpenSummary(const LifeHistory::Record& record);
    // The back button: closes the summary, or returns to the start screen.
    void OnBackClicked();

    engine::Text* totals = nullptr;
    UIKit::ScrollItemsView* historyList = nullptr;
    engine::GameObject* summary = nullptr;
    engine::Text* summaryText = nullptr;
};
