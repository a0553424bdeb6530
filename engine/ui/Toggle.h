#pragma once

#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch. Every change of isOn, by a click or by code, notifies onValueChanged with
// the new value (SetIsOnWithoutNotify excepted). A click flips it while interactable, except
// that in a group that does not allow switching off, clicking the toggle that is on does
// nothing. In a group, turning a toggle on first turns the group's others off (each notified).
// The check mark graphic's object is shown while the toggle is on. An inactive toggle stays in
// its group (see ToggleGroup).
class Toggle : public Component, public IPointerClickHandler {
public:
    Toggle() = default;
    // A copy has the settings; Instantiate then gives it the (remapped) graphic, group and bound
    // handlers. Run-time listeners are not copied.
    Toggle(const Toggle& other);
    ~Toggle() override;
    std::unique_ptr<Component> Clone() const override;
    void DeclareReferences(ReferenceFields& fields) override;
    void OnPointerClick(PointerEventData& eventData) override;

    // --- value
    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    // --- settings
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    ToggleGroup* GetGroup() const { return group; }
    // Joins `value` (null: no group). Joining while on turns the group's others off.
    void SetGroup(ToggleGroup* value);
    Graphic* GetGraphic() const { return graphic; }
    void SetGraphic(Graphic* value);

    Event<bool> onValueChanged;

private:
    friend class ToggleGroup;

    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = false;
    bool interactable = true;
    ToggleGroup* group = nullptr;
    Graphic* graphic = nullptr;
};

}  // namespace engine
