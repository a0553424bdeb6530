/*
 * Binds a message to a row in two steps: the texts are set at once, and a routine reads the
 * content label's preferred height a frame later and hands it to the log above. A row that is
 * inactive when bound only raises a flag, which OnEnable turns into the same routine.
 */
#include "screens/GameMainChatItem.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NextFrame.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/ChatMsg.h"
#include "screens/GameMainChatListPanel.h"

namespace {

// Maps a byte to the range 0 to 1: 255 gives about 1 and 128 about 0.502.
constexpr float kByteToUnit = 0.003921569f;

float Channel(std::uint32_t rgba, int shift)
{
    return static_cast<float>((rgba >> shift) & 0xFFu) * kByteToUnit;
}

}  // namespace

// A copy gets its labels through the declared references; its log is looked up where it is bound.
GameMainChatItem::GameMainChatItem(const GameMainChatItem& other) : UIKit::ScrollItemsViewItem(other) {}

std::unique_ptr<engine::Component> GameMainChatItem::Clone() const
{
    return std::make_unique<GameMainChatItem>(*this);
}

void GameMainChatItem::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("chatHeader", &GameMainChatItem::chatHeader);
    fields.Field("chatContent", &GameMainChatItem::chatContent);
}

void GameMainChatItem::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainChatItem>("GameMainChatItem");
}

void GameMainChatItem::OnEnable()
{
    // However many bindings happened while the row was inactive, one check is started.
    if (heightCheckDue) {
        heightCheckDue = false;
        StartRoutine(CheckHeight());
    }
}

void GameMainChatItem::OnItemSourceChanged()
{
    // The flag rather than the pointer records the search, so a row without a log above it does
    // not search again at each binding.
    if (!panelLookedUp) {
        panelLookedUp = true;
        mChatListPanel = GetComponentInParent<GameMainChatListPanel>(true);
    }
    // A null message blanks both labels, so a reused row does not go on showing its former text.
    const ChatMsg* msg = ItemSource().As<ChatMsg>();
    if (chatHeader != nullptr) {
        chatHeader->SetText(msg != nullptr ? msg->header : std::string());
    }
    if (chatContent != nullptr) {
        chatContent->SetText(msg != nullptr ? msg->content : std::string());
    }
    StartHeightCheck();
}

engine::Color GameMainChatItem::ConvertIntToColor(std::uint32_t rgba)
{
    return engine::Color{Channel(rgba, 24), Channel(rgba, 16), Channel(rgba, 8), Channel(rgba, 0)};
}

void GameMainChatItem::StartHeightCheck()
{
    if (GetGameObject().ActiveInHierarchy()) {
        StartRoutine(CheckHeight());
    } else {
        heightCheckDue = true;
    }
}

engine::Routine GameMainChatItem::CheckHeight()
{
    // The item is read after the wait, so a row bound again within the frame reports the height of
    // its newer message, and one unbound by then reports nothing.
    co_await engine::NextFrame{};
    if (mChatListPanel != nullptr && chatContent != nullptr && ItemSource()) {
        mChatListPanel->UpdateItemSpace(ItemSource(), chatContent->PreferredHeight());
    }
}
