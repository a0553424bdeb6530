/*
 * Holds an on/off state and passes each change on to the group, the check mark and the listeners,
 * in that order. Clicks and both setters end in Set, which returns early when the value stays the
 * same. The group pointer and the group's own list must agree, so SetGroup and the destructor sign
 * the toggle off.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// The group is not copied, since a bare pointer would name a group that does not list this toggle.
Toggle::Toggle(const Toggle& other) : Component(other), isOn(other.isOn), interactable(other.interactable) {}

Toggle::~Toggle()
{
    if (group != nullptr) {
        group->Unregister(*this);
    }
}

std::unique_ptr<Component> Toggle::Clone() const
{
    return std::make_unique<Toggle>(*this);
}

void Toggle::DeclareReferences(ReferenceFields& fields)
{
    fields.Field("graphic", &Toggle::GetGraphic, &Toggle::SetGraphic);
    fields.Field("group", &Toggle::GetGroup, &Toggle::SetGroup);
    fields.Handlers("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/)
{
    if (!interactable) {
        return;
    }
    if (isOn && group != nullptr && !group->IsAllowSwitchOff()) {
        return;
    }
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool value)
{
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Set(value, false);
}

void Toggle::SetGroup(ToggleGroup* value)
{
    if (value == group) {
        return;
    }
    if (group != nullptr) {
        group->Unregister(*this);
    }
    group = value;
    if (group != nullptr) {
        group->Register(*this);
        if (isOn) {
            group->NotifyToggleOn(*this);
        }
    }
}

void Toggle::SetGraphic(Graphic* value)
{
    graphic = value;
    ShowGraphic();
}

void Toggle::Set(bool value, bool notify)
{
    if (value == isOn) {
        return;
    }
    // Set before the group is told, so listeners of the toggles being turned off already see this
    // one on.
    isOn = value;
    if (isOn && group != nullptr) {
        group->NotifyToggleOn(*this, notify);
    }
    ShowGraphic();
    if (notify) {
        onValueChanged.Invoke(isOn);
    }
}

void Toggle::ShowGraphic()
{
    // A graphic on the toggle's own object is left alone; deactivating it would switch off the
    // toggle itself.
    if (graphic != nullptr && &graphic->GetGameObject() != &GetGameObject()) {
        graphic->GetGameObject().SetActive(isOn);
    }
}

}  // namespace engine
