/*
 * Connects one talent slot to the creation screen. SetData fills the labels and decides whether
 * the toggle can be used; Awake finds the toggle and the screen and listens for changes. A change
 * then goes to the screen, which adds or removes the talent and may refuse an addition. SetData
 * and Awake can run in either order, because both set whether the toggle is interactable.
 */
#include "screens/CreateRoleTalentItem.h"

#include <string>

#include "config/tables/RoleTalent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/GameCreateRole.h"

void CreateRoleTalentItem::Register(engine::ComponentRegistry& registry)
{
    registry.Register<CreateRoleTalentItem>("CreateRoleTalentItem");
}

// The labels, toggle, screen and stored colours are left at their defaults, so the copy does not
// start out pointing at the source's objects.
CreateRoleTalentItem::CreateRoleTalentItem(const CreateRoleTalentItem& other)
    : engine::Component(other), data(other.data)
{
}

std::unique_ptr<engine::Component> CreateRoleTalentItem::Clone() const
{
    return std::make_unique<CreateRoleTalentItem>(*this);
}

void CreateRoleTalentItem::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("talentName", &CreateRoleTalentItem::talentName);
    fields.Field("talentNeedMerits", &CreateRoleTalentItem::talentNeedMerits);
    fields.Field("talentDescribe", &CreateRoleTalentItem::talentDescribe);
}

void CreateRoleTalentItem::Awake()
{
    mToggle = GetComponent<engine::Toggle>();
    mCreateRolePanel = GetComponentInParent<GameCreateRole>(true);
    if (mToggle != nullptr) {
        mToggle->onValueChanged.AddListener([this](bool isSelect) { OnSelectChanged(isSelect); });
        mToggle->SetInteractable(data != nullptr);
    }
}

void CreateRoleTalentItem::SetData(const TalentRow& row)
{
    data = row;
    if (talentName != nullptr) {
        talentName->SetText(data && data->name ? *data->name : std::string());
    }
    if (talentNeedMerits != nullptr) {
        talentNeedMerits->SetText(data ? std::to_string(data->costMerit) : std::string());
    }
    if (talentDescribe != nullptr) {
        talentDescribe->SetText(data && data->describe ? *data->describe : std::string());
    }
    // An empty slot offers nothing to select.
    if (mToggle != nullptr) {
        mToggle->SetInteractable(data != nullptr);
    }
}

void CreateRoleTalentItem::ShowSelect(bool v)
{
    if (mToggle != nullptr) {
        mToggle->SetIsOn(v);
    }
}

void CreateRoleTalentItem::ShowAffordable(bool affordable)
{
    // A slot starts as affordable, so a first call with true stores no colours.
    if (affordable == shownAffordable) {
        return;
    }
    if (ownColors.empty()) {
        for (engine::Text* label : {talentName, talentNeedMerits, talentDescribe}) {
            if (label != nullptr) {
                ownColors.emplace_back(label, label->GetColor());
            }
        }
    }
    for (auto& [label, color] : ownColors) {
        engine::Color shown = color;
        if (!affordable) {
            // Fading starts from the stored colour, so it does not build up: an alpha of 1.0
            // becomes 0.4 on a second fade too, not 0.16.
            shown.a *= kUnaffordableAlpha;
        }
        label->SetColor(shown);
    }
    shownAffordable = affordable;
}

void CreateRoleTalentItem::OnSelectChanged(bool isSelect)
{
    if (mCreateRolePanel == nullptr) {
        return;
    }
    if (!isSelect) {
        mCreateRolePanel->OnRemoveSelectTalent(data);
        return;
    }
    if (const std::optional<std::string> refusal = mCreateRolePanel->OnAddSelectTalent(data)) {
        // Turning the toggle off is notified too, so this method runs again with false and
        // OnRemoveSelectTalent is called for the refused talent; it has to cope with one that was
        // not added.
        ShowSelect(false);
        mCreateRolePanel->ShowTip(*refusal);
    }
}
