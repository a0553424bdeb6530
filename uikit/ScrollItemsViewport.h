#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace UIKit {

class ScrollItemsView;

// The watcher a list view adds to its viewport: each time the viewport's rectangle changes size
// it makes the view's layout pass due, so the items are laid out again for the new size.
class ScrollItemsViewport : public engine::Component {
public:
    ScrollItemsViewport() = default;
    std::unique_ptr<engine::Component> Clone() const override;
    // The reference: "mView".
    void DeclareReferences(engine::ReferenceFields& fields) override;
    void OnRectTransformDimensionsChange() override;

    // The view served: found on first use on the viewport's object or among its descendants.
    ScrollItemsView* mView = nullptr;
};

}  // namespace UIKit
