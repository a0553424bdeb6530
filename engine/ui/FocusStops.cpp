/*
 * Finds the places keyboard focus can stop and tells whether the current selection is still one.
 * The full list comes from a depth-first walk of the scene's roots, which tests each object as a
 * widget and then for its shown links. The selection goes through the same two tests, and both
 * require the object to be reachable. Nothing is cached, so every call reflects the scene at that
 * moment.
 */
#include "engine/ui/FocusStops.h"

#include <algorithm>

#include "engine/input/EventSystem.h"
#include "engine/input/IFocusLinks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<FocusStops::Stop> FocusStops::All()
{
    std::vector<Stop> found;
    for (GameObject* root : Scene::Instance().GetRootObjects()) {
        Collect(*root, found);
    }
    return found;
}

std::optional<FocusStops::Stop> FocusStops::Selected()
{
    const EventSystem& events = EventSystem::Instance();
    GameObject* selected = events.GetSelected();
    if (selected == nullptr) {
        return std::nullopt;
    }
    if (std::optional<std::string> link = events.GetSelectedLink()) {
        // A selected link may have gone from the component's list or the label since it was
        // selected. The focus then counts as resting nowhere; it does not fall back to the object
        // itself.
        const std::vector<std::string> open = LinksOf(*selected);
        if (std::find(open.begin(), open.end(), *link) == open.end()) {
            return std::nullopt;
        }
        return Stop{selected, std::move(link)};
    }
    return IsUsable(*selected) ? std::optional<Stop>(Stop{selected, std::nullopt}) : std::nullopt;
}

bool FocusStops::IsUsable(const GameObject& object)
{
    bool usable = false;
    // The first kind found decides alone: an object with a disabled button and an enabled toggle
    // is not usable.
    if (const Button* button = object.GetComponent<Button>()) {
        usable = button->IsInteractable();
    } else if (const Toggle* toggle = object.GetComponent<Toggle>()) {
        usable = toggle->IsInteractable();
    } else if (const InputField* field = object.GetComponent<InputField>()) {
        usable = field->IsInteractable();
    }
    return usable && Reachable(object);
}

const Text* FocusStops::LabelOf(const GameObject& object)
{
    return object.GetComponent<Text>();
}

std::vector<Rect> FocusStops::BoundsOf(const Stop& stop)
{
    if (stop.object == nullptr) {
        return {};
    }
    if (!stop.link) {
        return {Graphic::ScreenBoundsOf(stop.object->GetRectTransform())};
    }
    // A link stop whose object has lost its label yields no rectangles, so callers must handle an
    // empty result.
    const Text* label = LabelOf(*stop.object);
    return label != nullptr ? label->LinkBounds(*stop.link) : std::vector<Rect>{};
}

std::vector<std::string> FocusStops::LinksOf(const GameObject& object)
{
    const IFocusLinks* links = object.GetComponent<IFocusLinks>();
    const Text* label = LabelOf(object);
    if (links == nullptr || label == nullptr || !Reachable(object)) {
        return {};
    }
    std::vector<std::string> shown;
    for (std::string& link : links->FocusLinks()) {
        // A link without any rectangle is not on the label, so it cannot take the focus.
        if (!label->LinkBounds(link).empty()) {
            shown.push_back(std::move(link));
        }
    }
    return shown;
}

bool FocusStops::Reachable(const GameObject& object)
{
    if (!object.ActiveInHierarchy() || CanvasGroup::EffectiveAlpha(object) <= 0.0f) {
        return false;
    }
    bool reachable = true;
    // One group that does not block raycasts, anywhere from the object upwards, is enough to rule
    // it out; nothing sets the flag back to true.
    object.VisitComponentsInParent(false, [&reachable](Component& component) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component);
            group && !group->GetBlocksRaycasts()) {
            reachable = false;
        }
        return reachable;
    });
    return reachable;
}

void FocusStops::Collect(GameObject& object, std::vector<Stop>& found)
{
    // Returning here drops the whole subtree, not just this object.
    if (!object.ActiveSelf() || object.IsDestroyRequested()) {
        return;
    }
    // The order of these steps is the Tab order: a button with two shown links and a child toggle
    // gives the button, both links, then the toggle.
    if (IsUsable(object)) {
        found.push_back(Stop{&object, std::nullopt});
    }
    for (std::string& link : LinksOf(object)) {
        found.push_back(Stop{&object, std::move(link)});
    }
    for (int i = 0; i < object.GetChildCount(); ++i) {
        Collect(*object.GetChild(i), found);
    }
}

}  // namespace engine
