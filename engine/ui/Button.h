#pragma once

#include "engine/input/IPointerClickHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

// A push button: a click on its object (or a child without a click handler of its own)
// invokes onClick while the button is interactable. Code may invoke onClick directly.
class Button : public Component, public IPointerClickHandler {
public:
    Button() = default;
    // A copy has the settings and the handlers bound in a layout; run-time listeners are not copied.
    Button(const Button& other) = default;
    std::unique_ptr<Component> Clone() const override;
    void DeclareReferences(ReferenceFields& fields) override;

    // Whether clicks invoke onClick.
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    void OnPointerClick(PointerEventData& eventData) override;

    Event<> onClick;

private:
    bool interactable = true;
};

}  // namespace engine
