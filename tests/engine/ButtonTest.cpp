/*
 * Checks when a Button calls its click listeners. The fixture builds one button with a counting
 * listener, and the tests reach it through simulated clicks or by invoking the event in code.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using engine::Button;
using engine::GameObject;

namespace {

class ButtonTest : public engine_test::WidgetFixture {
protected:
    ButtonTest()
    {
        GameObject* object = Box("Button", 0, 0, 100, 40);
        object->AddComponent<engine::Image>();
        button = object->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ButtonTest, ClicksAndCodeInvokeTheListeners)
{
    driver.Click("Button");
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 2);
    // This point lies outside the box of 100 by 40, so the count stays at 2.
    driver.Click(engine::Vector2{150, 20});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, NotInteractableIgnoresClicksButNotCode)
{
    button->SetInteractable(false);
    driver.Click("Button");
    EXPECT_EQ(clicks, 0);
    // The interactable flag blocks input only; invoking the event in code still reaches the
    // listeners.
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, RemovedListenersAreNotCalledAndCopiesStartWithoutListeners)
{
    int other = 0;
    // The returned id is what RemoveListener needs; the fixture's own listener stays.
    const auto id = button->onClick.AddListener([&other] { ++other; });
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    driver.Click("Button");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);
    // Changed before copying to show that the copy takes over this setting but not the listeners.
    button->SetInteractable(false);
    GameObject* copy = GameObject::Instantiate(button->GetGameObject(), nullptr);
    EXPECT_EQ(copy->GetComponent<Button>()->onClick.ListenerCount(), 0u);
    EXPECT_FALSE(copy->GetComponent<Button>()->IsInteractable());
}
