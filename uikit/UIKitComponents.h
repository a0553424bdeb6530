#pragma once

namespace engine {
class ComponentRegistry;
}

namespace UIKit {

// Makes the list kit's components known to screen-set files: "CustomListView",
// "CustomGridView" and "ScrollItemsViewItem" with their settings.
class UIKitComponents {
public:
    static void Register(engine::ComponentRegistry& registry);
};

}  // namespace UIKit
