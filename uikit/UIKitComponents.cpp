/*
 * Registers the list kit by handing the one registry to each component class's own Register in
 * turn.
 */
#include "uikit/UIKitComponents.h"

#include "uikit/CustomGridView.h"
#include "uikit/CustomListView.h"
#include "uikit/ScrollItemsViewItem.h"

namespace UIKit {

void UIKitComponents::Register(engine::ComponentRegistry& registry)
{
    CustomListView::Register(registry);
    CustomGridView::Register(registry);
    ScrollItemsViewItem::Register(registry);
}

}  // namespace UIKit
