/*
 * Drives grouped toggles by clicks and by direct calls, then compares the notifications they
 * raised, in order, with the states they end in. The fixture builds the group, and its listeners
 * append to one shared list, so the order between different toggles is visible. Tests that first
 * light a toggle with notification clear that list before the action under test. The later tests
 * cover membership: joining, leaving, deactivating and copying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using engine::GameObject;
using engine::Toggle;
using engine::ToggleGroup;
using Strings = std::vector<std::string>;

namespace {

// Three toggles "Random", "Male", "Female" in a group, side by side, each with a check mark.
class ToggleTest : public engine_test::WidgetFixture {
protected:
    ToggleTest()
    {
        GameObject* parent = Box("Sex", 0, 0, 300, 50);
        group = parent->AddComponent<ToggleGroup>();
        const char* names[] = {"Random", "Male", "Female"};
        for (int i = 0; i < 3; ++i) {
            GameObject* object = Box(names[i], 100.0f * static_cast<float>(i), 0, 100, 50, parent);
            object->AddComponent<engine::Image>();
            Toggle* toggle = object->AddComponent<Toggle>();
            GameObject* check = Box("Check", 0, 0, 20, 20, object);
            toggle->SetGraphic(check->AddComponent<engine::Image>());
            toggle->SetGroup(group);
            // The listener owns a copy of the name, because the constructor's array and loop index
            // are gone by the time it runs. It is added after the toggle joins the group, so this
            // toggle's setup leaves nothing in calls.
            toggle->onValueChanged.AddListener([this, name = std::string(names[i])](bool on) {
                calls.push_back(name + (on ? ":on" : ":off"));
            });
            toggles.push_back(toggle);
        }
    }

    ToggleGroup* group = nullptr;
    // Index order is Random, Male, Female; the states in the step table use the same order.
    std::vector<Toggle*> toggles;
    Strings calls;
};

}  // namespace

TEST_F(ToggleTest, GroupNotificationsInOrder)
{
    struct Step {
        const char* click;  // object path clicked, or "" to set Female on by code
        bool allowSwitchOff;
        Strings expected;
        std::vector<bool> states;
    };
    // The steps build on each other: each starts from the states the previous one left. Clicking
    // Random while Male is lit must report "Male:off" before "Random:on", so listeners never see
    // the new toggle announced ahead of the old one's end.
    const std::vector<Step> steps{
        {"Sex/Male", false, {"Male:on"}, {false, true, false}},
        {"Sex/Random", false, {"Male:off", "Random:on"}, {true, false, false}},
        {"Sex/Random", false, {}, {true, false, false}},  // the lit one stays on
        {"", false, {"Random:off", "Female:on"}, {false, false, true}},
        {"Sex/Female", true, {"Female:off"}, {false, false, false}},  // switching off allowed
        {"Sex/Female", true, {"Female:on"}, {false, false, true}},
    };
    for (const Step& step : steps) {
        calls.clear();
        group->SetAllowSwitchOff(step.allowSwitchOff);
        if (std::string(step.click).empty()) {
            toggles[2]->SetIsOn(true);
        } else {
            driver.Click(step.click);
        }
        EXPECT_EQ(calls, step.expected) << step.click;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(toggles[i]->IsOn(), step.states[i]) << step.click << " toggle " << i;
            // The check mark's object is active exactly while its toggle is on.
            EXPECT_EQ(toggles[i]->GetGameObject().FindChild("Check")->ActiveSelf(), step.states[i]);
        }
    }
}

TEST_F(ToggleTest, GroupQueriesAndQuietChanges)
{
    EXPECT_FALSE(group->AnyTogglesOn());
    // The quiet setter changes the state, as the group's queries show, but calls no listener.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
    toggles[1]->SetIsOn(true);  // no change, no notification
    EXPECT_TRUE(calls.empty());
    // Only Male was lit, so it alone reports; toggles that are already off stay silent.
    group->SetAllTogglesOff();
    EXPECT_EQ(calls, (Strings{"Male:off"}));
    EXPECT_EQ(group->GetToggles().size(), 3u);
}

TEST_F(ToggleTest, ToggleWithoutGroupFlipsAndJoiningTurnsOthersOff)
{
    GameObject* object = Box("Talent", 0, 100, 50, 50);
    object->AddComponent<engine::Image>();
    Toggle* talent = object->AddComponent<Toggle>();
    Strings own;
    talent->onValueChanged.AddListener([&own](bool on) { own.push_back(on ? "on" : "off"); });
    driver.Click("Talent");
    driver.Click("Talent");
    // The third click must do nothing, which leaves one "on" and one "off" from the first two.
    talent->SetInteractable(false);
    driver.Click("Talent");
    EXPECT_EQ(own, (Strings{"on", "off"}));

    toggles[0]->SetIsOn(true);
    calls.clear();
    // Setting the state by code still works on a toggle that is not interactable.
    talent->SetIsOn(true);
    // A lit toggle that joins wins over the one already lit. Its own notifications go to the
    // separate list, so calls shows only what happened to the earlier members.
    talent->SetGroup(group);
    EXPECT_EQ(calls, (Strings{"Random:off"}));
    talent->SetGroup(nullptr);
    EXPECT_EQ(group->GetToggles().size(), 3u);
}

TEST_F(ToggleTest, AnInactiveToggleStaysInItsGroup)
{
    toggles[1]->SetIsOn(true);
    toggles[1]->GetGameObject().SetActive(false);
    EXPECT_EQ(group->GetToggles().size(), 3u);
    // ActiveToggles reports toggles that are on, even when their object is inactive in the scene.
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[1]});
    calls.clear();
    driver.Click("Sex/Female");
    // The hidden one is turned off like any other.
    EXPECT_EQ(calls, (Strings{"Male:off", "Female:on"}));
}

TEST_F(ToggleTest, CopiedTogglesJoinTheCopiedGroup)
{
    toggles[0]->SetIsOn(true);
    // Copying the group's object copies its children too, and the copied toggles must refer to the
    // copied group instead of registering with the original.
    GameObject* copy = GameObject::Instantiate(group->GetGameObject(), nullptr);
    ToggleGroup* copiedGroup = copy->GetComponent<ToggleGroup>();
    ASSERT_EQ(copiedGroup->GetToggles().size(), 3u);
    EXPECT_EQ(group->GetToggles().size(), 3u);
    Toggle* copiedMale = copy->FindChild("Male")->GetComponent<Toggle>();
    EXPECT_EQ(copiedMale->GetGroup(), copiedGroup);
    // Random was lit when copied, so lighting the copied Male has to turn off the copied Random
    // and leave the original one on.
    copiedMale->SetIsOn(true);
    EXPECT_FALSE(copy->FindChild("Random")->GetComponent<Toggle>()->IsOn());
    EXPECT_TRUE(toggles[0]->IsOn());  // the original group is untouched
    // Destroying the copy must not remove members from the original group.
    GameObject::Destroy(copy);
    driver.Step();
    EXPECT_EQ(group->GetToggles().size(), 3u);
}
