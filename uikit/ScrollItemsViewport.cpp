/*
 * Passes each size change of the viewport on to its list view, finding that view when first needed
 * and keeping the pointer.
 */
#include "uikit/ScrollItemsViewport.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "uikit/ScrollItemsView.h"

namespace UIKit {

std::unique_ptr<engine::Component> ScrollItemsViewport::Clone() const
{
    return std::make_unique<ScrollItemsViewport>(*this);
}

void ScrollItemsViewport::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mView", &ScrollItemsViewport::mView);
}

void ScrollItemsViewport::OnRectTransformDimensionsChange()
{
    // If the search finds nothing, mView stays null and the next size change searches again.
    if (mView == nullptr) {
        mView = GetComponentInChildren<ScrollItemsView>(true);
    }
    if (mView != nullptr) {
        mView->RefreshItemsLayout();
    }
}

}  // namespace UIKit
