/*
 * Enters the component types of the screens into one registry by calling each type's own static
 * Register in turn. Names, layout settings and methods stay with the types, and nothing is kept
 * here between calls.
 */
#include "screens/ScreenComponents.h"

#include "screens/AchievementCell.h"
#include "screens/AddTimesButton.h"
#include "screens/AttrNameText.h"
#include "screens/AutoAdvanceToggle.h"
#include "screens/ChatNewestControl.h"
#include "screens/CreateRoleTalentItem.h"
#include "screens/GameInitAttributeEntry.h"
#include "screens/GameMainAttributeEntry.h"
#include "screens/GameMainChatItem.h"
#include "screens/GameMainChatItemContent.h"
#include "screens/GameMainChatListPanel.h"
#include "screens/GameMainChatView.h"
#include "screens/GameScreen.h"
#include "screens/HistoryRow.h"
#include "screens/OptionKeys.h"
#include "screens/TalentsPanel.h"
#include "screens/Tipping.h"

// What a call enters differs by type: OptionKeys enters just its type name, while TalentsPanel
// adds the methods Toggle and Close. A new component type needs its include above and a call in
// this list.
void ScreenComponents::Register(engine::ComponentRegistry& registry)
{
    GameScreen::Register(registry);
    CreateRoleTalentItem::Register(registry);
    GameInitAttributeEntry::Register(registry);
    AddTimesButton::Register(registry);
    GameMainAttributeEntry::Register(registry);
    GameMainChatItemContent::Register(registry);
    GameMainChatView::Register(registry);
    ChatNewestControl::Register(registry);
    GameMainChatListPanel::Register(registry);
    GameMainChatItem::Register(registry);
    Tipping::Register(registry);
    AttrNameText::Register(registry);
    AutoAdvanceToggle::Register(registry);
    OptionKeys::Register(registry);
    HistoryRow::Register(registry);
    AchievementCell::Register(registry);
    TalentsPanel::Register(registry);
}
