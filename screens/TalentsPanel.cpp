/*
 * Shows and hides a panel object that lists the role's talents. Toggle reads the object's own
 * active state to choose between opening and closing, so there is no separate flag to keep in
 * step, and it builds the text anew at each opening.
 */
#include "screens/TalentsPanel.h"

#include "config/tables/RoleTalent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"

void TalentsPanel::Register(engine::ComponentRegistry& registry)
{
    registry.Register<TalentsPanel>("TalentsPanel");
    registry.RegisterMethod<TalentsPanel>("TalentsPanel", "Toggle", &TalentsPanel::Toggle);
    registry.RegisterMethod<TalentsPanel>("TalentsPanel", "Close", &TalentsPanel::Close);
}

std::unique_ptr<engine::Component> TalentsPanel::Clone() const
{
    return std::make_unique<TalentsPanel>(*this);
}

void TalentsPanel::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("panel", &TalentsPanel::panel);
    fields.Field("talentsText", &TalentsPanel::talentsText);
}

void TalentsPanel::Toggle()
{
    if (panel == nullptr) {
        return;
    }
    if (panel->ActiveSelf()) {
        Close();
        return;
    }
    if (talentsText != nullptr) {
        // Talents that change while the panel is open appear at the next opening.
        talentsText->SetText(TalentsText(GameData::Instance()));
    }
    panel->SetActive(true);
}

void TalentsPanel::Close()
{
    if (panel != nullptr) {
        panel->SetActive(false);
    }
}

std::string TalentsPanel::TalentsText(const GameData& role)
{
    std::string text;
    for (const RoleAttributes::TalentRow& talent : role.roleAttr.talents) {
        if (!talent) {
            continue;
        }
        // The line break goes in front of each entry but the first: two talents give 【A】x, a
        // break, then 【B】y. A missing name or description counts as empty.
        text += (text.empty() ? "" : "\n") +
                ("【" + talent->name.value_or("") + "】" + talent->describe.value_or(""));
    }
    return text.empty() ? std::string("此生没有天赋。") : text;
}
