#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/FixedFont.h"
#include "engine/text/Font.h"

namespace engine_test {

// A headless scene for widget tests, with the fixed-metrics font as the default font (size 10:
// Latin characters 5 wide, CJK characters 10 wide, lines 10 high) so that numbers are exact.
class WidgetFixture : public ::testing::Test {
protected:
    WidgetFixture() { engine::Font::SetDefault(std::make_shared<engine::FixedFont>()); }
    ~WidgetFixture() override { engine::Font::SetDefault(nullptr); }

    // An object whose rectangle is (x, y, width, height) in its parent's rectangle, measured
    // from the parent's bottom-left corner (the screen's for a root).
    static engine::GameObject* Box(const std::string& name, float x, float y, float width, float height,
                                   engine::GameObject* parent = nullptr)
    {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        engine::RectTransform& rect = object->GetRectTransform();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({x, y});
        rect.SetSizeDelta({width, height});
        return object;
    }

    engine::SceneDriver driver;
};

}  // namespace engine_test
