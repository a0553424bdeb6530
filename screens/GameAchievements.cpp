/*
 * Builds the achievement list from the config table and the player's records when the screen is
 * shown, then hands it to the grid along with a count of those unlocked. The list is rebuilt from
 * scratch each time, so new unlocks appear at the next Show.
 */
#include "screens/GameAchievements.h"

#include <vector>

#include "config/tables/Achievement.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/PlayerRecords.h"
#include "screens/AchievementCell.h"
#include "screens/IGameApp.h"
#include "uikit/ScrollItemsView.h"

void GameAchievements::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameAchievements>("GameAchievements");
    registry.RegisterMethod<GameAchievements>("GameAchievements", "OnBackClicked",
                                              &GameAchievements::OnBackClicked);
}

std::unique_ptr<engine::Component> GameAchievements::Clone() const
{
    return std::make_unique<GameAchievements>(*this);
}

void GameAchievements::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("count", &GameAchievements::count);
    fields.Field("grid", &GameAchievements::grid);
}

void GameAchievements::Show()
{
    GameScreen::Show();
    const AchievementBook& book = PlayerRecords::Instance().Book();
    std::vector<UIKit::ItemData> items;
    int unlocked = 0;
    for (const auto& row : config::export_::excel::Achievement::configs) {
        auto item = std::make_shared<AchievementCell::Item>();
        item->row = row;
        // Locked rows get an item too, with `unlock` left as it was created. Only ids in the table
        // are counted, so the first number shown never exceeds the second, as in 3 / 40.
        if (const AchievementBook::Unlock* unlock = book.Find(row->id)) {
            item->unlock = *unlock;
            ++unlocked;
        }
        items.emplace_back(std::shared_ptr<const AchievementCell::Item>(std::move(item)));
    }
    if (count != nullptr) {
        count->SetText(kiln::CoreModule::CompositeFormat::Format("已解锁 {0} / {1}", unlocked, items.size()));
    }
    if (grid != nullptr) {
        grid->SetItems(items);
        // Set after the items, so each showing starts the new list from the same position.
        grid->SetScrollPosition({0.0f, 1.0f});
    }
}

void GameAchievements::OnBackClicked()
{
    if (IGameApp* app = App()) {
        app->ShowGameStart();
    }
}
