/*
 * Turns a bound achievement item into three texts and a transparency. Binding an item triggers the
 * whole refresh, and both the locked and the unlocked state write every field, so a reused cell
 * keeps nothing from its previous achievement. Labels that the layout leaves out are skipped.
 */
#include "screens/AchievementCell.h"

#include <string>

#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kHiddenText = "？？？";

void SetText(engine::Text* label, const std::string& text)
{
    if (label != nullptr) {
        label->SetText(text);
    }
}

}  // namespace

std::unique_ptr<engine::Component> AchievementCell::Clone() const
{
    return std::make_unique<AchievementCell>(*this);
}

void AchievementCell::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("nameText", &AchievementCell::nameText);
    fields.Field("describeText", &AchievementCell::describeText);
    fields.Field("stateText", &AchievementCell::stateText);
    fields.Field("dim", &AchievementCell::dim);
}

void AchievementCell::Register(engine::ComponentRegistry& registry)
{
    registry.Register<AchievementCell>("AchievementCell");
}

void AchievementCell::OnItemSourceChanged()
{
    const Item* item = ItemSource().As<Item>();
    // Without an item or a row the cell keeps what it showed before.
    if (item == nullptr || !item->row) {
        return;
    }
    // Hiding ends with the unlock: a row with hidden = 1 shows its real name once an unlock is
    // present.
    const bool concealed = !item->unlock && item->row->hidden != 0;
    SetText(nameText, concealed ? kHiddenText : item->row->name.value_or(""));
    SetText(describeText, concealed ? kHiddenText : item->row->describe.value_or(""));
    SetText(stateText, item->unlock ? kiln::CoreModule::CompositeFormat::Format(
                                          "第{0}世　{1}", item->unlock->life, item->unlock->date)
                                    : std::string("未解锁"));
    // Full alpha must be written back for unlocked items, or a cell last used for a locked one
    // would stay dimmed.
    if (dim != nullptr) {
        dim->SetAlpha(item->unlock ? 1.0f : kLockedAlpha);
    }
}
