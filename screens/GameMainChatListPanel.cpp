#include "screens/GameMainChatListPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/OptionLinks.h"
#include "screens/GameMainChatItem.h"

GameMainChatListPanel::GameMainChatListPanel()
{
    keepReadingPosition = true;
}

// A copy measures on its own template and keeps its own heights.
GameMainChatListPanel::GameMainChatListPanel(const GameMainChatListPanel& other)
    : UIKit::CustomListView(other)
{
}

std::unique_ptr<engine::Component> GameMainChatListPanel::Clone() const
{
    return std::make_unique<GameMainChatListPanel>(*this);
}

void GameMainChatListPanel::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainChatListPanel>(
        "GameMainChatListPanel", [](GameMainChatListPanel& panel, const engine::LayoutSettings& settings) {
            ReadSettings(panel, settings);
        });
}

float GameMainChatListPanel::GetItemSpace(const UIKit::ItemData& itemSource)
{
    const int index = itemSource ? GetItemIndex(itemSource) : -1;
    if (index >= 0) {
        return GetItemSpaceAt(index);
    }
    return MeasureOnTemplate(itemSource).value_or(CustomListView::GetItemSpace(itemSource));
}

std::optional<float> GameMainChatListPanel::MeasureOnTemplate(const UIKit::ItemData& itemSource)
{
    const ChatMsg* msg = itemSource.As<ChatMsg>();
    if (msg == nullptr || msg->content.empty()) {
        return std::nullopt;
    }
    if (!templateLookedUp) {
        templateLookedUp = true;
        engine::RectTransform* itemTemplate = GetItemTemplate();
        const auto* item = itemTemplate == nullptr
                               ? nullptr
                               : itemTemplate->GetGameObject().GetComponent<GameMainChatItem>();
        chatTemplateContentItem = item == nullptr ? nullptr : item->GetChatContent();
    }
    if (chatTemplateContentItem == nullptr) {
        return std::nullopt;
    }
    chatTemplateContentItem->SetText(msg->content);
    return chatTemplateContentItem->PreferredHeight();
}

float GameMainChatListPanel::GetItemSpaceAt(int index)
{
    float& kept = itemSpaces[static_cast<size_t>(index)];
    if (!std::isnan(kept)) {
        return kept;
    }
    const UIKit::ItemData& itemSource = GetItemSource(index);
    if (const std::optional<float> measured = MeasureOnTemplate(itemSource)) {
        kept = *measured;
        return kept;
    }
    // Not kept: it follows the template.
    return CustomListView::GetItemSpace(itemSource);
}

std::optional<float> GameMainChatListPanel::GetKeptItemSpace(int index) const
{
    if (index < 0 || index >= ItemCount() || std::isnan(itemSpaces[static_cast<size_t>(index)])) {
        return std::nullopt;
    }
    return itemSpaces[static_cast<size_t>(index)];
}

void GameMainChatListPanel::OnItemsSpliced(int index, int removed, int inserted)
{
    const auto at = itemSpaces.begin() + index;
    itemSpaces.erase(at, at + removed);
    itemSpaces.insert(itemSpaces.begin() + index, static_cast<size_t>(inserted), std::nanf(""));
}

bool GameMainChatListPanel::UpdateItemSpace(const UIKit::ItemData& itemSource, float newSpace)
{
    const int index = itemSource ? GetItemIndex(itemSource) : -1;
    if (index < 0) {
        return false;
    }
    float& kept = itemSpaces[static_cast<size_t>(index)];
    if (kept == newSpace) {
        return false;
    }
    const bool first = std::isnan(kept);
    kept = newSpace;
    // The rows from the message's place on move; a first height waits for a pass that
    // something else makes due.
    if (first) {
        InvalidateItemsBound(index);
    } else {
        RefreshItemsLayoutFrom(index);
    }
    return true;
}

void GameMainChatListPanel::ClearMessages()
{
    SetItems(std::span<const UIKit::ItemData>());
}

void GameMainChatListPanel::OnOptionChosen(int32_t optionGroup)
{
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const ChatMsg* msg = GetItemSource(i).As<ChatMsg>();
        if (msg == nullptr) {
            continue;
        }
        const std::vector<int32_t> groups = OptionLinks::InText(msg->content);
        if (std::find(groups.begin(), groups.end(), optionGroup) == groups.end()) {
            continue;
        }
        // The message is put back in its place with its choice drawn; a reader at the end stays
        // at the end.
        const bool following = IsShowingEnd();
        auto marked = std::make_shared<const ChatMsg>(
            msg->header, OptionLinks::WithChoiceMarked(msg->content, optionGroup), msg->eventId);
        DeleteItem(i);
        InsertItem(i, std::move(marked));
        if (following) {
            SetScrollPosition(EndScrollPosition());
        }
        return;
    }
}

void GameMainChatListPanel::AddMessage(std::shared_ptr<const ChatMsg> msg)
{
    // Asked before the message joins: was the player reading the end?
    const bool following = IsShowingEnd();
    AddItem(std::move(msg));
    if (following) {
        SetScrollPosition(EndScrollPosition());
    }
}
