#include "engine/ui/Button.h"

namespace engine {


std::unique_ptr<Component> Button::Clone() const
{
    return std::make_unique<Button>(*this);
}

void Button::RemapReferences(const ReferenceMap& map)
{
    onClick.RemapPersistentTargets(map);
}

void Button::OnPointerClick(PointerEventData& /*eventData*/)
{
    if (interactable) {
        onClick.Invoke();
    }
}

}  // namespace engine
