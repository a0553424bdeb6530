#include "engine/ui/Button.h"

namespace engine {

Button::Button(const Button& other) : Component(other), interactable(other.interactable) {}

std::unique_ptr<Component> Button::Clone() const
{
    return std::make_unique<Button>(*this);
}

void Button::OnPointerClick(PointerEventData& /*eventData*/)
{
    if (interactable) {
        onClick.Invoke();
    }
}

}  // namespace engine
