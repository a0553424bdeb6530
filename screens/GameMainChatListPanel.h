#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "role/ChatMsgSink.h"
#include "uikit/CustomListView.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine
class ChatMsgStore;

// The main screen's message log: a vertical list of ChatMsg items whose rows are as tall as
// their content. A message's height is first measured on the item template's content label
// (the template stays active far outside the viewport) and kept with the message in the log's
// packed store (ChatMsgStore: the texts and a small record a message); the row bound to the message measures
// its own content label one frame later, at the row's real width, and reports it through UpdateItemSpace,
// which lays the log out again when the height changed. The log follows new messages while the player is at
// its end; scrolled back, it keeps the message the player reads in place while messages arrive and heights
// are corrected. Layout type name "GameMainChatListPanel": the CustomListView settings ("direction",
// "padding", "spacing", "itemTemplate", "autoResetPivot", "keepReadingPosition", here true by
// default). The template (by default a copy of the content's first child) must carry a
// GameMainChatItem whose content label has the rows' width and text settings.
class GameMainChatListPanel : public UIKit::CustomListView, public ChatMsgSink {
public:
    GameMainChatListPanel();
    // A copy has the settings; the messages, the kept heights and the template found belong
    // to the original.
    GameMainChatListPanel(const GameMainChatListPanel& other);
    std::unique_ptr<engine::Component> Clone() const override;
    // Registers the type name "GameMainChatListPanel" with its settings.
    static void Register(engine::ComponentRegistry& registry);

    // The layout pass, after letting go of the messages that rows and callers released.
    void LateUpdate() override;

    // --- heights
    // A message's row height: the kept one, else the template's measure of its content (kept
    // when the message is in the log), else the list's default extent.
    float GetItemSpace(const UIKit::ItemData& itemSource) override;
    // Records a measured height of a message in the log; true when none was kept or it
    // differed (false for a message not in the log: nothing is kept for it). A changed height
    // makes the layout pass due; a first one takes effect at the next pass.
    bool UpdateItemSpace(const UIKit::ItemData& itemSource, float newSpace);
    // The height kept for the message at `index`, or absent (not measured yet, or no such one).
    std::optional<float> GetKeptItemSpace(int index) const;

    // --- the main screen's messages
    // Replaces the log by an empty one (a new life).
    void ClearMessages() override;
    // Appends a message; when the player is at the log's end the log scrolls to the new end.
    void AddMessage(std::shared_ptr<const ChatMsg> msg) override;
    // Marks the choice in the newest message that offers the option: the chosen link in the
    // accent colour, the others dimmed (the links themselves stay).
    void OnOptionChosen(int32_t optionGroup) override;

    // The template's content label, looked up at the first measurement; used only to measure.
    engine::Text* chatTemplateContentItem = nullptr;

protected:
    // The kept height of the message at `index`, else its measure on the template (then kept).
    float GetItemSpaceAt(int index) override;

private:
    // Makes the log keep its messages, and their heights, in a store of its own.
    void KeepMessagesPacked();
    // The height of a message's content on the template's content label; absent when it is
    // empty or there is no template label.
    std::optional<float> MeasureOnTemplate(std::string_view content);

    bool templateLookedUp = false;
    // The log's messages with their kept heights (the list's store, owned by the list).
    ChatMsgStore* messages = nullptr;
};
