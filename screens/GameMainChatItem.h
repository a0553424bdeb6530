#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/scene/Routine.h"
#include "uikit/ScrollItemsViewItem.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class GameMainChatListPanel;

// One row of the main screen's message log: shows a message's header and content, and one
// frame after each binding reports the height its content label takes at the row's width to
// the log (GameMainChatListPanel::UpdateItemSpace), which corrects the row when it differs from
// the template's estimate.
// Layout type name "GameMainChatItem": "chatHeader" and "chatContent", the paths of the two
// labels (Text); a missing label is skipped.
class GameMainChatItem : public UIKit::ScrollItemsViewItem {
public:
    GameMainChatItem() = default;
    // A copy has the settings; Instantiate then gives it the (remapped) labels. The item bound and
    // the panel found belong to the original.
    GameMainChatItem(const GameMainChatItem& other);
    std::unique_ptr<engine::Component> Clone() const override;
    // The references: "chatHeader" and "chatContent".
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Registers the type name "GameMainChatItem" with its settings.
    static void Register(engine::ComponentRegistry& registry);

    // A height check asked for while the row was inactive runs when it becomes active.
    void OnEnable() override;
    // Shows the newly bound message and starts the height check.
    void OnItemSourceChanged() override;

    // The content label (null when the row has none).
    engine::Text* GetChatContent() const { return chatContent; }
    // The colour of a 0xRRGGBBAA value, each byte times 1/255.
    static engine::Color ConvertIntToColor(std::uint32_t rgba);

    engine::Text* chatHeader = nullptr;
    engine::Text* chatContent = nullptr;
    // The log among the row's ancestors, looked up at the first binding.
    GameMainChatListPanel* mChatListPanel = nullptr;

private:
    // Waits one frame, then reports the content label's height for the current message.
    engine::Routine CheckHeight();
    void StartHeightCheck();

    bool panelLookedUp = false;
    bool heightCheckDue = false;
};
