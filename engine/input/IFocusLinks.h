#pragma once

#include <string>
#include <vector>

namespace engine {

// Implemented by a component whose object's label (Text) holds links a player can reach with
// the keyboard: Tab stops on each link it names, and Space or Enter on one clicks it as the
// pointer would (the object's click handler gets a click at the link's middle). Links it does
// not name (spent or for reading only) are no stops.
class IFocusLinks {
public:
    virtual ~IFocusLinks() = default;
    // The link ids that are stops now, in the order Tab visits them (the text's order).
    virtual std::vector<std::string> FocusLinks() const = 0;
};

}  // namespace engine
