#pragma once

#include <memory>

#include "screens/GameScreen.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

namespace UIKit {
class ScrollItemsView;
}

// The achievements, opened from the start screen: how many are unlocked over a grid of every
// achievement of the table in its order (AchievementCell); the back button (or Escape) returns
// to the start screen.
// Layout type name "GameAchievements": "count" (Text) and "grid" (a list view).
class GameAchievements : public GameScreen {
public:
    // Registers the type "GameAchievements" and its method "GameAchievements.OnBackClicked".
    static void Register(engine::ComponentRegistry& registry);

    GameAchievements() = default;
    GameAchievements(const GameAchievements& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Makes the screen visible with the achievements as they stand.
    void Show() override;
    // The back button: returns to the start screen.
    void OnBackClicked();

    engine::Text* count = nullptr;
    UIKit::ScrollItemsView* grid = nullptr;
};
