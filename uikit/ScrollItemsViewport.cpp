#include "uikit/ScrollItemsViewport.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "uikit/ScrollItemsView.h"

namespace UIKit {

std::unique_ptr<engine::Component> ScrollItemsViewport::Clone() const
{
    auto copy = std::make_unique<ScrollItemsViewport>();
    copy->mView = mView;
    return copy;
}

void ScrollItemsViewport::RemapReferences(const engine::ReferenceMap& map)
{
    mView = map.Remap(mView);
}

void ScrollItemsViewport::OnRectTransformDimensionsChange()
{
    if (mView == nullptr) {
        mView = GetComponentInChildren<ScrollItemsView>(true);
    }
    if (mView != nullptr) {
        mView->RefreshItemsLayout();
    }
}

}  // namespace UIKit
