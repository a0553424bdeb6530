/*
 * Invokes a button's click handlers when a click arrives while it is interactable, and declares
 * onClick as a handler reference field.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ReferenceFields.h"

namespace engine {

std::unique_ptr<Component> Button::Clone() const
{
    return std::make_unique<Button>(*this);
}

void Button::DeclareReferences(ReferenceFields& fields)
{
    fields.Handlers("onClick", &Button::onClick);
}

void Button::OnPointerClick(PointerEventData& /*eventData*/)
{
    if (interactable) {
        onClick.Invoke();
    }
}

}  // namespace engine
