#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class GameObject;
class Text;

// The places the keyboard focus stops at as Tab goes round, in hierarchy order: every widget a
// player can use now (an interactable button, toggle or input field, active, neither hidden nor
// blocked by a canvas group) and, on an object whose component implements IFocusLinks, each
// link it names that its label shows (after the object itself when it is a widget too). A
// stop on a link is pressed by clicking the object at the link's middle, as the pointer would.
class FocusStops {
public:
    // One stop: a widget, or a link of an object's label.
    struct Stop {
        GameObject* object = nullptr;
        std::optional<std::string> link;
        bool operator==(const Stop&) const = default;
    };

    // Every stop now, in the order Tab visits them.
    static std::vector<Stop> All();
    // The stop the focus rests on (the event system's selection), when it still is one.
    static std::optional<Stop> Selected();
    // Whether a player can use the widget on `object` now.
    static bool IsUsable(const GameObject& object);
    // The label holding the links of `object` (its own Text), or null.
    static const Text* LabelOf(const GameObject& object);
    // The screen rectangles of a stop: a link's, one a line, or the object's bounds.
    static std::vector<Rect> BoundsOf(const Stop& stop);
    // Whether `object` is active, not fully transparent and under no canvas group that blocks
    // input: what a key may reach, as a focus stop or a shortcut.
    static bool Reachable(const GameObject& object);

private:
    // The open links of `object`, in the order its IFocusLinks names them; none when it has no
    // such component, no label, or is hidden or blocked.
    static std::vector<std::string> LinksOf(const GameObject& object);
    // Appends the stops of `object` and its subtree, in hierarchy order.
    static void Collect(GameObject& object, std::vector<Stop>& found);
};

}  // namespace engine
