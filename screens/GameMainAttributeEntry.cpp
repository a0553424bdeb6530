/*
 * Shows one role value in a label, asking GameData for the text afresh at every refresh, so the
 * entry keeps no copy that could go stale.
 */
#include "screens/GameMainAttributeEntry.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"

void GameMainAttributeEntry::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameMainAttributeEntry>(
        "GameMainAttributeEntry", [](GameMainAttributeEntry& entry, const engine::LayoutSettings& settings) {
            // Without the setting, attrType keeps its default, none.
            int32_t kind = 0;
            if (settings.Read("attrType", kind)) {
                entry.attrType = static_cast<AttrEntryShowType>(kind);
            }
        });
}

std::unique_ptr<engine::Component> GameMainAttributeEntry::Clone() const
{
    return std::make_unique<GameMainAttributeEntry>(*this);
}

void GameMainAttributeEntry::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mText", &GameMainAttributeEntry::mText);
}

void GameMainAttributeEntry::OnEnable()
{
    Refresh();
}

void GameMainAttributeEntry::Refresh()
{
    // A failed lookup leaves mText null, so the next refresh tries again.
    if (mText == nullptr) {
        mText = GetComponent<engine::Text>();
    }
    if (mText != nullptr) {
        // A kind for which the role has no text blanks the label instead of leaving the previous
        // text.
        mText->SetText(GameData::Instance().GetAttrText(attrType).value_or(std::string()));
    }
}
