/*
 * Links one attribute of the current role to a label and two buttons. The row stores no points: it
 * reads them from GameData at each Refresh, and a press changes them there. An accepted press
 * redraws the whole screen through RefreshPanel, because the points left change along with the
 * row.
 */
#include "screens/GameInitAttributeEntry.h"

#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "screens/GameInitAttribute.h"

void GameInitAttributeEntry::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameInitAttributeEntry>(
        "GameInitAttributeEntry", [](GameInitAttributeEntry& row, const engine::LayoutSettings& settings) {
            int32_t kind = 0;
            // Without the setting, attrType keeps its default of none.
            if (settings.Read("attrType", kind)) {
                row.attrType = static_cast<AttrEntryShowType>(kind);
            }
        });
    registry.RegisterMethod<GameInitAttributeEntry>("GameInitAttributeEntry", "OnAddAttrPoint",
                                                    &GameInitAttributeEntry::OnAddAttrPoint);
    registry.RegisterMethod<GameInitAttributeEntry>("GameInitAttributeEntry", "OnReduceAttrPoint",
                                                    &GameInitAttributeEntry::OnReduceAttrPoint);
}

// mPanel stays null in the copy, which may sit under another screen and has to look up its own.
GameInitAttributeEntry::GameInitAttributeEntry(const GameInitAttributeEntry& other)
    : engine::Component(other), attrType(other.attrType)
{
}

std::unique_ptr<engine::Component> GameInitAttributeEntry::Clone() const
{
    return std::make_unique<GameInitAttributeEntry>(*this);
}

void GameInitAttributeEntry::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mText", &GameInitAttributeEntry::mText);
}

void GameInitAttributeEntry::Refresh()
{
    if (mText == nullptr) {
        return;
    }
    const RoleAttributes& attributes = GameData::Instance().roleAttr;
    const int32_t kind = static_cast<int32_t>(attrType);
    // The two values are shown side by side, not summed. Placed 3 with bonus -2 takes the form
    // without a plus and gives "3-2"; a bonus of 0 takes the plus form and gives "3+0".
    const int32_t placed = attributes.GetInitAttrValue(kind);
    const int32_t bonus = attributes.GetTalentAttrValue(kind);
    // A negative bonus brings its own minus sign.
    mText->SetText(
        kiln::CoreModule::CompositeFormat::Format(bonus >= 0 ? "{0}+{1}" : "{0}{1}", placed, bonus));
}

void GameInitAttributeEntry::OnAddAttrPoint()
{
    // The result tells whether the point was placed; a refusal also leaves the screen's pending
    // Enter question as it was.
    if (GameData::Instance().roleAttr.AddInitAttrPoint(static_cast<int32_t>(attrType), 1)) {
        RefreshPanel();
    }
}

void GameInitAttributeEntry::OnReduceAttrPoint()
{
    if (GameData::Instance().roleAttr.ReduceInitAttrPoint(static_cast<int32_t>(attrType), 1)) {
        RefreshPanel();
    }
}

void GameInitAttributeEntry::RefreshPanel()
{
    // Only a successful search is remembered. A row with no allocation screen above it searches
    // again at each press and redraws nothing.
    if (mPanel == nullptr) {
        mPanel = GetComponentInParent<GameInitAttribute>(true);
    }
    if (mPanel != nullptr) {
        mPanel->RefreshAttrs();
    }
}
