#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Time.h"
#include "engine/ui/ScrollRect.h"

using engine::GameObject;
using engine::ScrollRect;
using engine::Vector2;

namespace {

constexpr float kRowHeight = 10.0f;
constexpr float kContentHeight = 1000.0f;

// A list view reduced to its layout pass: like a recycling list, it lays its rows out in
// LateUpdate, and only when its viewport was resized or its scroll view moved. It writes down
// what that pass saw.
class RowList : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<RowList>(*this); }

    void Start() override
    {
        scroll->onValueChanged.AddListener([this](Vector2) { dirty = true; });
    }
    void OnRectTransformDimensionsChange() override { dirty = true; }
    void LateUpdate() override
    {
        if (!dirty) {
            return;
        }
        dirty = false;
        const float viewHeight = viewport->GetRect().height;
        const float contentTop = content->GetAnchoredPosition().y + kContentHeight;
        firstRow = static_cast<int>(std::floor((contentTop - viewHeight) / kRowHeight));
        visibleRows = static_cast<int>(std::ceil(viewHeight / kRowHeight));
        laidOutFrame = engine::Time::FrameCount();
    }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;
    bool dirty = true;
    // --- what the last layout pass saw
    int firstRow = -1;
    int visibleRows = -1;
    int laidOutFrame = -1;
};

// Stretches an object over its parent (the screen for a root).
GameObject* Stretched(const std::string& name, GameObject* parent)
{
    GameObject* object = GameObject::Create(name, parent);
    engine::RectTransform& rect = object->GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    return object;
}

class ResizeLayoutTest : public engine_test::WidgetFixture {
protected:
    ResizeLayoutTest() { engine::Screen::SetSize(200, 100); }
    ~ResizeLayoutTest() override { engine::Screen::SetSize(screenBefore.x, screenBefore.y); }

    // A scroll view filling the screen, over a stretched viewport with 1000 units of rows; the
    // list component sits on the scroll view before the ScrollRect (its LateUpdate runs first)
    // or on the viewport after it.
    RowList* Build(bool listFirst)
    {
        GameObject* view = Stretched("Scroll", nullptr);
        GameObject* viewport = Stretched("Viewport", view);
        content = &Box("Content", 0, 0, 200, kContentHeight, viewport)->GetRectTransform();
        RowList* list = listFirst ? view->AddComponent<RowList>() : nullptr;
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetViewport(&viewport->GetRectTransform());
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        if (list == nullptr) {
            list = viewport->AddComponent<RowList>();
        }
        list->scroll = scroll;
        list->viewport = &viewport->GetRectTransform();
        list->content = content;
        return list;
    }

    const Vector2 screenBefore{engine::Screen::Width(), engine::Screen::Height()};
    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

}  // namespace

TEST_F(ResizeLayoutTest, AListAndItsScrollViewShowTheNewLayoutInTheFrameOfTheResize)
{
    for (const bool listFirst : {true, false}) {
        SCOPED_TRACE(listFirst ? "list before the scroll view" : "list after the scroll view");
        engine::Scene::Instance().Reset();
        RowList* list = Build(listFirst);
        scroll->SetNormalizedPosition({0, 1});  // the top row in view
        driver.Step();
        ASSERT_EQ(content->GetAnchoredPosition().y, -900.0f);
        EXPECT_EQ(list->firstRow, 0);
        EXPECT_EQ(list->visibleRows, 10);

        // The window grows taller: the content no longer covers the view and is clamped down.
        engine::Screen::SetSize(200, 300);
        driver.Step();
        EXPECT_EQ(content->GetAnchoredPosition().y, -700.0f);
        EXPECT_EQ(list->laidOutFrame, engine::Time::FrameCount());
        EXPECT_EQ(list->visibleRows, 30);
        EXPECT_EQ(list->firstRow, 0);
        EXPECT_EQ(scroll->GetNormalizedPosition(), Vector2(0, 1));

        // And shrinks again, halfway down the list.
        scroll->SetNormalizedPosition({0, 0.5f});
        driver.Step();
        engine::Screen::SetSize(200, 100);
        driver.Step();
        EXPECT_EQ(list->laidOutFrame, engine::Time::FrameCount());
        EXPECT_EQ(content->GetAnchoredPosition().y, -350.0f);  // still covers the view: not moved
        EXPECT_EQ(list->visibleRows, 10);
        EXPECT_EQ(list->firstRow, 55);
    }
}
