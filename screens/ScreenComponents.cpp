#include "screens/ScreenComponents.h"

#include "screens/AddTimesButton.h"
#include "screens/AttrNameText.h"
#include "screens/AutoAdvanceToggle.h"
#include "screens/CreateRoleTalentItem.h"
#include "screens/GameCreateRole.h"
#include "screens/GameInitAttribute.h"
#include "screens/GameInitAttributeEntry.h"
#include "screens/GameMain.h"
#include "screens/GameMainAttributeEntry.h"
#include "screens/GameMainChatItem.h"
#include "screens/GameMainChatItemContent.h"
#include "screens/GameMainChatListPanel.h"
#include "screens/GameMainChatView.h"
#include "screens/GameOver.h"
#include "screens/GameStart.h"
#include "screens/Tipping.h"

void ScreenComponents::Register(engine::ComponentRegistry& registry)
{
    GameStart::Register(registry);
    GameCreateRole::Register(registry);
    CreateRoleTalentItem::Register(registry);
    GameInitAttribute::Register(registry);
    GameInitAttributeEntry::Register(registry);
    AddTimesButton::Register(registry);
    GameMain::Register(registry);
    GameMainAttributeEntry::Register(registry);
    GameMainChatItemContent::Register(registry);
    GameMainChatView::Register(registry);
    GameMainChatListPanel::Register(registry);
    GameMainChatItem::Register(registry);
    GameOver::Register(registry);
    Tipping::Register(registry);
    AttrNameText::Register(registry);
    AutoAdvanceToggle::Register(registry);
}
