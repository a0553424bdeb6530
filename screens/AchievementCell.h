#pragma once

#include <memory>
#include <optional>

#include "config/tables/Achievement.h"
#include "role/AchievementBook.h"
#include "uikit/ScrollItemsViewItem.h"

namespace engine {
class CanvasGroup;
class ComponentRegistry;
class Text;
}  // namespace engine

// One cell of the achievements grid: the achievement's name and description, and for an
// unlocked one the life and the day that unlocked it. A locked cell is dimmed; a locked hidden
// one shows "？？？" in place of its name and description.
// Layout type name "AchievementCell": "nameText", "describeText", "stateText" (Text) and "dim"
// (the CanvasGroup whose alpha dims a locked cell); a missing one is skipped.
class AchievementCell : public UIKit::ScrollItemsViewItem {
public:
    // The alpha of a locked cell.
    static constexpr float kLockedAlpha = 0.45f;

    // What a cell shows: the row and, once unlocked, its unlock.
    struct Item {
        std::shared_ptr<const config::export_::excel::Achievement> row;
        std::optional<AchievementBook::Unlock> unlock;
    };

    AchievementCell() = default;
    AchievementCell(const AchievementCell& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Registers the type name "AchievementCell".
    static void Register(engine::ComponentRegistry& registry);

    // Shows the newly bound achievement.
    void OnItemSourceChanged() override;

    engine::Text* nameText = nullptr;
    engine::Text* describeText = nullptr;
    engine::Text* stateText = nullptr;
    engine::CanvasGroup* dim = nullptr;
};
