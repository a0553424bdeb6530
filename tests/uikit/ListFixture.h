#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/driver/SceneDriver.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/text/FixedFont.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "uikit/CustomGridView.h"
#include "uikit/CustomListView.h"
#include "uikit/ScrollItemsViewItem.h"

namespace uikit_test {

// An item control part that counts its bindings and remembers its selected look.
class Cell : public UIKit::ScrollItemsViewItem {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Cell>(*this); }
    void OnItemSourceChanged() override { ++binds; }
    void ShowSelect(bool isSelected) override
    {
        selected = isSelected;
        ++selectCalls;
    }

    int binds = 0;
    int selectCalls = 0;
    bool selected = false;
};

// A layout with its protected parts opened for the tests, counting its layout passes.
template <class Layout>
class Probe : public Layout {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Probe>(*this); }
    engine::Vector2 RefreshItemsBound() override
    {
        ++passes;
        return Layout::RefreshItemsBound();
    }
    using Layout::itemsControl;
    using Layout::itemsDirty;
    using Layout::SetBoundItemControl;
    using Layout::ShowItems;

    int passes = 0;
};

using ListProbe = Probe<UIKit::CustomListView>;
using GridProbe = Probe<UIKit::CustomGridView>;
using Direction = UIKit::ScrollItemsView::Direction;

// How a test list is built: a scroll view of the viewport's size at the screen's bottom-left,
// a masking viewport filling it, and the content with `sampleRows` rows of `rowSize` (each
// carrying a Cell) under it.
struct ListShape {
    engine::Vector2 viewport{300, 100};
    int sampleRows = 1;
    engine::Vector2 rowSize{300, 10};
    bool scroll = true;
    bool mask = true;
};

// An item that carries its own extent, for the lists' size function.
inline UIKit::ItemData Sized(float extent)
{
    return UIKit::ItemData(std::make_shared<float>(extent));
}

// Items of extent 10 each.
inline std::vector<UIKit::ItemData> Equal(int count)
{
    std::vector<UIKit::ItemData> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(Sized(10));
    }
    return items;
}

// Headless list tests with the fixed-metrics font.
class ListTest : public ::testing::Test {
protected:
    ListTest() { engine::Font::SetDefault(std::make_shared<engine::FixedFont>()); }
    ~ListTest() override { engine::Font::SetDefault(nullptr); }

    static engine::GameObject* Box(const std::string& name, engine::Vector2 size, engine::GameObject* parent)
    {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        engine::RectTransform& rect = object->GetRectTransform();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        return object;
    }

    // Builds the shape and a layout of type View on the content; `configure` sets it up before
    // its initialisation.
    template <class View>
    View& Build(const ListShape& shape,
                const std::type_identity_t<std::function<void(View&)>>& configure = {})
    {
        engine::GameObject* scrollObject = Box("Scroll", shape.viewport, nullptr);
        engine::GameObject* viewportObject = Box("Viewport", shape.viewport, scrollObject);
        if (shape.mask) {
            viewportObject->AddComponent<engine::Image>();
            viewportObject->AddComponent<engine::Mask>();
        }
        engine::GameObject* contentObject = Box("Content", shape.viewport, viewportObject);
        contentObject->SetActive(false);
        for (int i = 0; i < shape.sampleRows; ++i) {
            Box("Row" + std::to_string(i), shape.rowSize, contentObject)->AddComponent<Cell>();
        }
        if (shape.scroll) {
            scroll = scrollObject->AddComponent<engine::ScrollRect>();
            scroll->SetViewport(&viewportObject->GetRectTransform());
            scroll->SetContent(&contentObject->GetRectTransform());
        }
        View* view = contentObject->AddComponent<View>();
        if (configure) {
            configure(*view);
        }
        contentObject->SetActive(true);
        // The sizes set above count as reported, as for a screen set loaded from a file.
        engine::Scene::Instance().FinishCreation(*scrollObject);
        content = contentObject;
        viewportRect = &viewportObject->GetRectTransform();
        return *view;
    }

    // A list whose items measure their own extent.
    template <class View = ListProbe>
    View& BuildSized(const ListShape& shape,
                     const std::type_identity_t<std::function<void(View&)>>& configure = {})
    {
        return Build<View>(shape, [&configure](View& view) {
            view.SetItemsSizeFitter([](UIKit::CustomListView&, const UIKit::ItemData& item) {
                const float* extent = item.As<float>();
                return extent != nullptr ? *extent : 0.0f;
            });
            if (configure) {
                configure(view);
            }
        });
    }

    // The active children of the content.
    int ActiveControls() const
    {
        int active = 0;
        for (engine::GameObject* child : content->GetChildren()) {
            active += child->ActiveSelf() ? 1 : 0;
        }
        return active;
    }

    engine::SceneDriver driver;
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* content = nullptr;
    engine::RectTransform* viewportRect = nullptr;
};

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

}  // namespace uikit_test
