/*
 * Loads a chat log from a JSON layout, feeds it messages and steps frames to check which rows are
 * shown, where and how tall. A message's height is first measured on a template row and later
 * corrected by the row bound to it, so many checks compare the state before and after one more
 * frame. PassWatch records whether a layout pass was due in each frame, and Settle steps until
 * that stops. The panel finds messages by object identity, so tests keep the shared pointers they
 * handed in. Load must run before the other helpers, which read the pointers it sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/driver/SceneDriver.h"
#include "engine/math/Rect.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/FixedFont.h"
#include "engine/text/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "role/ChatMsg.h"
#include "screens/GameMain.h"
#include "screens/GameMainChatItem.h"
#include "screens/GameMainChatListPanel.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using Message = std::shared_ptr<const ChatMsg>;

namespace {

// Whether the log's layout pass is due, looked at before the log's own end of frame (this
// component is enabled before the log, so its LateUpdate runs first).
class PassWatch : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PassWatch>(*this); }
    void LateUpdate() override
    {
        // The panel is still null while Load builds the scene, because the watch has to exist
        // before the log does.
        lastFrameHadPass = panel != nullptr && panel->IsItemsLayoutDirty();
        passes += lastFrameHadPass ? 1 : 0;
    }

    GameMainChatListPanel* panel = nullptr;
    int passes = 0;
    bool lastFrameHadPass = false;
};

// n wide characters: 10 units each in the fixed-metrics font at size 10.
std::string Wide(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "修";
    }
    return text;
}

// Each call makes a new object, so two messages with equal texts are still different messages to
// the log.
Message Msg(std::string header, std::string content)
{
    return std::make_shared<const ChatMsg>(std::move(header), std::move(content));
}

// Messages of mixed lengths (empty to about eight lines), some with headers, colour and links.
std::vector<Message> MixedMessages(int count)
{
    std::vector<Message> messages;
    messages.reserve(static_cast<size_t>(count));
    // The fixed seed gives the same messages on each run, so a failing index can be reproduced.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        // The unsigned product wraps modulo 2^32, which is well defined. The low bits of such a
        // generator repeat after short periods, so they are shifted away before the remainder is
        // taken, which gives 0 to bound - 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int i = 0; i < count; ++i) {
        std::string content;
        const std::uint32_t pieces = next(9);
        for (std::uint32_t p = 0; p < pieces; ++p) {
            switch (next(4)) {
                case 0:
                    content += Wide(static_cast<int>(1 + next(20)));
                    break;
                case 1:
                    content += "<color=red>" + Wide(static_cast<int>(1 + next(6))) + "</color>";
                    break;
                case 2:
                    content += " breath of qi ";
                    break;
                default:
                    content += "<link=evt:" + std::to_string(next(50)) + ">" + Wide(2) + "</link>";
                    break;
            }
        }
        // The index at the end keeps each text distinct and non-empty, even when no piece was
        // drawn. A header goes to each fifth message, so message 10 gets 2岁.
        messages.push_back(
            Msg(i % 5 == 0 ? std::to_string(i / 5) + "岁" : std::string(), content + std::to_string(i)));
    }
    return messages;
}

class ChatLogTest : public ::testing::Test {
protected:
    // The component types must be registered before a layout naming them is loaded, and the
    // fixed-metrics font must be in place before any text is measured. The default font is shared
    // by the whole process, so the destructor clears it for the tests that follow.
    ChatLogTest()
    {
        engine::Font::SetDefault(std::make_shared<engine::FixedFont>());
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
        GameMainChatListPanel::Register(registry);
        GameMainChatItem::Register(registry);
    }
    ~ChatLogTest() override { engine::Font::SetDefault(nullptr); }

    // Loads the example log (300 x 200, margins 8, 8, 4, 4, spacing 2; rows with a 36-unit
    // header column and the content label 40 units in), after `edit` changed its description.
    GameMainChatListPanel& Load(const std::function<void(nlohmann::json&)>& edit = {})
    {
        std::ifstream file(LOTUS_SOURCE_DIR "/tests/screens/fixtures/chat_log.json");
        std::stringstream text;
        text << file.rdbuf();
        nlohmann::json layout = nlohmann::json::parse(text.str());
        if (edit) {
            edit(layout);
        }
        // The watch is created before the layout so that it is enabled ahead of the log, and it is
        // marked to survive the load that follows.
        GameObject* watchObject = GameObject::Create("Watch");
        GameObject::DontDestroyOnLoad(watchObject);
        watch = watchObject->AddComponent<PassWatch>();
        driver.LoadText(layout.dump());
        panel = &driver.Get<GameMainChatListPanel>("Canvas/ChatList/Viewport/Content");
        scroll = &driver.Get<engine::ScrollRect>("Canvas/ChatList");
        viewport = &driver.Get("Canvas/ChatList/Viewport").GetRectTransform();
        watch->panel = panel;
        return *panel;
    }

    // The sample row's description in the layout.
    static nlohmann::json& SampleRow(nlohmann::json& layout)
    {
        // The indices follow Canvas, ChatList, Viewport, Content and Row. A change to the nesting
        // in the fixture file must be repeated here.
        return layout["objects"][0]["children"][0]["children"][0]["children"][0]["children"][0];
    }

    // Steps frames until two in a row had no layout pass due (at most 30).
    void Settle()
    {
        // One quiet frame does not prove the end, since a row bound in one pass may report a
        // different height afterwards and make another pass due. The limit of 30 turns an endless
        // correction into a failure. ASSERT_EQ leaves only this helper, so the calling test
        // carries on with the failure recorded.
        int quiet = 0;
        for (int frame = 0; frame < 30 && quiet < 2; ++frame) {
            driver.Step();
            quiet = watch->lastFrameHadPass ? 0 : quiet + 1;
        }
        ASSERT_EQ(quiet, 2) << "the log keeps laying itself out";
    }

    // The item must have a control at the time of the call, so scroll it into view and step a
    // frame first. The index in the message tells which item lacked one.
    GameMainChatItem& RowOf(int index) const
    {
        RectTransform* control = panel->GetItemControl(index);
        EXPECT_NE(control, nullptr) << index;
        return *control->GetGameObject().GetComponent<GameMainChatItem>();
    }

    int ActiveControls() const
    {
        int active = 0;
        for (GameObject* child : panel->GetGameObject().GetChildren()) {
            active += child->ActiveSelf() ? 1 : 0;
        }
        return active;
    }

    // The visible area in content coordinates at the scroll view's position.
    Rect VisibleArea() const
    {
        // Content coordinates grow upwards from the end of the log, so position 0 shows the newest
        // messages and 1 the oldest. With 1000 units of content and a view of 200, 800 are hidden,
        // and position 0.5 shows 400 to 600. The maximum with 0 covers a log shorter than the
        // viewport.
        const Vector2 view = viewport->GetSize();
        const float hidden = std::max(0.0f, panel->ViewHeight() - view.y);
        return Rect(0, hidden * scroll->GetNormalizedPosition().y, view.x, view.y);
    }

    // The top edge of an item's control in screen space.
    float ScreenTop(int index) const
    {
        return engine::Graphic::ScreenBoundsOf(*panel->GetItemControl(index)).YMax();
    }

    // The first item wholly in view.
    int FirstWhollyVisible() const
    {
        // Items run from top to bottom, so the lowest index that fits is the topmost whole row.
        // The result is -1 when no row fits entirely.
        const Rect area = VisibleArea();
        for (int i = 0; i < panel->ItemCount(); ++i) {
            const Rect& bound = panel->GetItemBound(i);
            if (bound.YMax() <= area.YMax() && bound.YMin() >= area.YMin()) {
                return i;
            }
        }
        return -1;
    }

    // Every item overlapping the viewport is shown by a control on its rectangle, bound to it,
    // showing its texts, as tall as its content label needs, and on screen inside the viewport;
    // no other control is on screen there. Returns the visible items.
    std::set<int> ExpectTheRightMessagesShown(const std::vector<Message>& messages) const
    {
        // Call this after Settle, since the heights must already be those the rows measured
        // themselves. The list must hold the very objects given to the log, in the same order,
        // because rows are matched by pointer.
        const Rect area = VisibleArea();
        const Rect screenViewport = engine::Graphic::ScreenBoundsOf(*viewport);
        std::set<int> visible;
        for (int i = 0; i < panel->ItemCount(); ++i) {
            if (panel->GetItemBound(i).Overlaps(area)) {
                visible.insert(i);
            }
        }
        EXPECT_FALSE(visible.empty());
        for (const int i : visible) {
            RectTransform* control = panel->GetItemControl(i);
            if (control == nullptr) {
                // The failure is recorded and the loop goes on, so one missing row does not hide
                // problems with the others.
                ADD_FAILURE() << "item " << i << " is visible but has no row";
                continue;
            }
            const auto& row = *control->GetGameObject().GetComponent<GameMainChatItem>();
            const ChatMsg* msg = row.ItemSource().As<ChatMsg>();
            EXPECT_EQ(msg, messages[static_cast<size_t>(i)].get()) << i;
            EXPECT_EQ(row.chatHeader->GetText(), messages[static_cast<size_t>(i)]->header) << i;
            EXPECT_EQ(row.chatContent->GetText(), messages[static_cast<size_t>(i)]->content) << i;
            EXPECT_EQ(control->GetAnchoredPosition(), panel->GetItemBound(i).Position()) << i;
            EXPECT_EQ(control->GetSizeDelta(), panel->GetItemBound(i).Size()) << i;
            EXPECT_FLOAT_EQ(panel->GetItemBound(i).height, row.GetChatContent()->PreferredHeight()) << i;
        }
        // This is the check in the other direction: a leftover row that overlaps the viewport must
        // belong to a visible item. Active rows outside the viewport are allowed.
        for (GameObject* child : panel->GetGameObject().GetChildren()) {
            if (!child->ActiveSelf() ||
                !engine::Graphic::ScreenBoundsOf(child->GetRectTransform()).Overlaps(screenViewport)) {
                continue;
            }
            const int index = panel->GetItemIndex(child->GetComponent<GameMainChatItem>()->ItemSource());
            EXPECT_TRUE(visible.contains(index))
                << "row " << child->GetName() << " is on screen for item " << index;
        }
        return visible;
    }

    engine::SceneDriver driver;
    // These point into the scene and own nothing. Each Load sets them again.
    PassWatch* watch = nullptr;
    GameMainChatListPanel* panel = nullptr;
    engine::ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
};

}  // namespace

TEST_F(ChatLogTest, TheLayoutSetsThePanelRowsAndTemplate)
{
    GameMainChatListPanel& log = Load();
    EXPECT_EQ(log.direction, UIKit::ScrollItemsView::Direction::TopToBottom);
    EXPECT_EQ(log.padding.left, 8);
    EXPECT_EQ(log.padding.bottom, 4);
    EXPECT_FLOAT_EQ(log.spacing, 2);
    EXPECT_TRUE(log.keepReadingPosition);
    EXPECT_FALSE(scroll->IsHorizontal());
    // The template is a copy of the sample row under the viewport, its labels its own.
    RectTransform* itemTemplate = log.GetItemTemplate();
    ASSERT_NE(itemTemplate, nullptr);
    const auto* templateItem = itemTemplate->GetGameObject().GetComponent<GameMainChatItem>();
    ASSERT_NE(templateItem, nullptr);
    ASSERT_NE(templateItem->GetChatContent(), nullptr);
    EXPECT_TRUE(templateItem->GetChatContent()->GetGameObject().IsChildOf(itemTemplate->GetGameObject()));
    EXPECT_TRUE(templateItem->chatHeader->GetGameObject().IsChildOf(itemTemplate->GetGameObject()));
    // The template is as wide as the viewport, 300, and its label starts 40 units in, which leaves
    // 260. The rows themselves lose the two side margins of 8 as well.
    EXPECT_FLOAT_EQ(templateItem->GetChatContent()->GetRectTransform().GetSize().x, 260);
    EXPECT_FALSE(driver.Get("Canvas/ChatList/Viewport/Content/Row").ActiveSelf());
}

TEST_F(ChatLogTest, ARowIsAsTallAsItsContentAtTheRowWidth)
{
    // Rows are 284 wide, their content labels 244: 24 wide characters a line.
    struct Case {
        std::string name;
        float templateWidthChange;  // the sample row's width beyond the viewport's
        int characters;
        float estimate;  // on the template's label
        float confirmed;
    };
    const std::vector<Case> cases{
        {"wider template: 26 a line", 0, 50, 20, 30},
        {"narrower template: 16 a line", -100, 50, 40, 30},
        {"template as wide as the rows", -16, 50, 30, 30},
        {"one line either way", 0, 5, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneDriver fresh;
        GameMainChatListPanel& log = Load([&c](nlohmann::json& layout) {
            SampleRow(layout)["rect"]["sizeDelta"] = {c.templateWidthChange, 20};
        });
        const Message msg = Msg("1岁", Wide(c.characters));
        log.AddMessage(msg);
        driver.Step();
        EXPECT_FLOAT_EQ(log.GetItemBound(0).height, c.estimate)
            << "the first layout measures on the template";
        EXPECT_EQ(RowOf(0).chatContent->GetText(), msg->content);
        EXPECT_EQ(RowOf(0).chatHeader->GetText(), "1岁");
        driver.Step();
        EXPECT_FLOAT_EQ(log.GetItemBound(0).height, c.confirmed) << "one frame later the row's own measure";
        EXPECT_FLOAT_EQ(RowOf(0).GetGameObject().GetRectTransform().GetSizeDelta().y, c.confirmed);
        EXPECT_EQ(log.GetKeptItemSpace(0), c.confirmed);
        // The count is taken once the height is confirmed. A row that went on reporting a change
        // would raise it during the next three frames.
        const int passes = watch->passes;
        driver.Step(3);
        EXPECT_EQ(watch->passes, passes) << "nothing more to correct";
    }
}

// An empty text gives the template nothing to measure, so the template's own height of 20 stands
// in. The row's later measure is kept as a first height, which does not request a layout. The
// rectangle therefore stays at 20 until something else causes a pass, here the next message.
TEST_F(ChatLogTest, AnEmptyMessageTakesItsMeasuredHeightAtTheNextPass)
{
    GameMainChatListPanel& log = Load();
    const Message empty = Msg("", "");
    log.AddMessage(empty);
    driver.Step();
    EXPECT_FLOAT_EQ(log.GetItemBound(0).height, 20) << "the template's height";
    driver.Step();
    const float measured = RowOf(0).GetChatContent()->PreferredHeight();
    // If the measured height were 20 as well, the checks below could not tell the old height from
    // the new one.
    ASSERT_NE(measured, 20.0f);
    EXPECT_EQ(log.GetKeptItemSpace(0), measured) << "stored by the row's check";
    EXPECT_FALSE(watch->lastFrameHadPass) << "a first height makes no pass due";
    EXPECT_FLOAT_EQ(log.GetItemBound(0).height, 20);
    log.AddMessage(Msg("", "next"));
    driver.Step();
    EXPECT_FLOAT_EQ(log.GetItemBound(0).height, measured);
}

TEST_F(ChatLogTest, UpdateItemSpaceReportsWhetherTheHeightChanged)
{
    GameMainChatListPanel& log = Load();
    const Message msg = Msg("", Wide(30));
    log.AddMessage(msg);
    Settle();
    const float measured = log.GetItemSpace(msg);
    struct Step {
        float space;
        bool changed;
        bool passDue;
    };
    const std::vector<Step> steps{
        {measured, false, false}, {measured + 12, true, true}, {measured + 12, false, false}};
    for (const Step& s : steps) {
        // The pending pass has to run first, or the dirty flag checked below could be left over
        // from the previous step instead of coming from this update.
        driver.Step();  // the pass of the step before, if any
        EXPECT_EQ(log.UpdateItemSpace(msg, s.space), s.changed) << s.space;
        EXPECT_EQ(log.IsItemsLayoutDirty(), s.passDue) << s.space;
        EXPECT_FLOAT_EQ(log.GetItemSpace(msg), s.space);
    }
    // Nothing is kept for a message the log does not hold.
    const Message outside = Msg("", Wide(30));
    EXPECT_FALSE(log.UpdateItemSpace(outside, 99));
    // The texts are equal but the objects are not, so the height of 99 is refused. 30 wide
    // characters take two lines both at the template's 26 a line and at the row's 24, so the fresh
    // measurement agrees with the earlier one.
    EXPECT_FLOAT_EQ(log.GetItemSpace(outside), measured) << "measured on the template, as a new one would be";
}

TEST_F(ChatLogTest, RebindingAMessageMeasuredBeforeCausesNoLayout)
{
    GameMainChatListPanel& log = Load();
    const std::vector<Message> messages = MixedMessages(200);
    log.SetItems(messages);
    Settle();
    // Visiting the oldest end and returning lets the rows at both ends measure their messages
    // before the passes are counted. Without this a first correction could be mistaken for a
    // layout caused by rebinding.
    scroll->SetNormalizedPosition({0, 1});
    Settle();
    scroll->SetNormalizedPosition({0, 0});
    Settle();
    // Every message now shown was measured by its row before: binding again changes nothing.
    const int passes = watch->passes;
    // Both jumps fall within one frame and finish where they began, so the rows must show the same
    // messages with no additional pass.
    scroll->SetNormalizedPosition({0, 1});
    scroll->SetNormalizedPosition({0, 0});
    driver.Step(3);
    EXPECT_EQ(watch->passes, passes);
    ExpectTheRightMessagesShown(messages);
}

TEST_F(ChatLogTest, TheLogFollowsNewMessagesAtItsEnd)
{
    GameMainChatListPanel& log = Load();
    for (const Message& msg : MixedMessages(40)) {
        log.AddMessage(msg);
    }
    Settle();
    for (int round = 0; round < 3; ++round) {
        // The new texts have 10, 40 and 70 characters, which makes one, two and three lines, so
        // following the end is tried with rows of different heights.
        log.AddMessage(Msg("", Wide(10 + 30 * round)));
        Settle();
        const int newest = log.ItemCount() - 1;
        EXPECT_NEAR(scroll->GetNormalizedPosition().y, 0.0f, 1e-6) << round;
        ASSERT_NE(log.GetItemControl(newest), nullptr) << round;
        EXPECT_FLOAT_EQ(log.GetItemBound(newest).y, 4) << "the newest row sits on the bottom margin";
        EXPECT_TRUE(log.IsShowingEnd());
    }
}

TEST_F(ChatLogTest, AReaderWhoScrolledBackStaysWhereTheyRead)
{
    // The narrower template makes every new message's height change one frame after it
    // arrives, above and below the reader alike.
    GameMainChatListPanel& log = Load([](nlohmann::json& layout) {
        SampleRow(layout)["rect"]["sizeDelta"] = {-100, 20};
    });
    std::vector<Message> messages = MixedMessages(60);
    log.SetItems(messages);
    Settle();
    scroll->SetNormalizedPosition({0, 0.6f});
    Settle();
    ASSERT_FALSE(log.IsShowingEnd());
    const int reading = FirstWhollyVisible();
    ASSERT_GE(reading, 0);
    // The screen position is what must hold, not the normalized one, which has to change as the
    // log grows. With 1000 units hidden, 0.6 lies 600 from the end. A new row of 30 plus 2 of
    // spacing makes that 632 of 1032, about 0.612.
    const float top = ScreenTop(reading);
    for (int i = 0; i < 5; ++i) {
        messages.push_back(Msg("", Wide(40 + 7 * i)));
        log.AddMessage(messages.back());
        // Stepping after each message checks the frame in which it arrives, so a jump that a later
        // frame would undo is caught too.
        driver.Step();
        EXPECT_NEAR(ScreenTop(reading), top, 0.01f) << "after message " << i << " arrived";
    }
    Settle();
    EXPECT_NEAR(ScreenTop(reading), top, 0.01f) << "after the corrections";
    EXPECT_EQ(log.GetItemControl(log.ItemCount() - 1), nullptr) << "the new messages are out of view";
    EXPECT_FALSE(log.IsShowingEnd());
    ExpectTheRightMessagesShown(messages);
    // A height corrected above the reader moves nothing they see either.
    log.UpdateItemSpace(messages[1], log.GetItemSpace(messages[1]) + 37);
    driver.Step();
    EXPECT_NEAR(ScreenTop(reading), top, 0.01f) << "after a correction above";
    // Back at the end, the log follows again.
    scroll->SetNormalizedPosition({0, 0});
    Settle();
    messages.push_back(Msg("", "again"));
    log.AddMessage(messages.back());
    Settle();
    EXPECT_NE(log.GetItemControl(log.ItemCount() - 1), nullptr);
    EXPECT_TRUE(log.IsShowingEnd());
}

// Red is the highest byte and alpha the lowest, each divided by 255. In 0x336699CC the bytes are
// 51, 102, 153 and 204, which give 0.2, 0.4, 0.6 and 0.8.
TEST_F(ChatLogTest, ConvertIntToColorReadsRgbaBytes)
{
    struct Case {
        std::uint32_t rgba;
        engine::Color color;
    };
    const std::vector<Case> cases{
        {0xFF000080u, {1, 0, 0, 128.0f / 255.0f}},
        {0x00FF00FFu, {0, 1, 0, 1}},
        {0x336699CCu, {0.2f, 0.4f, 0.6f, 0.8f}},
        {0x00000000u, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::Color color = GameMainChatItem::ConvertIntToColor(c.rgba);
        EXPECT_FLOAT_EQ(color.r, c.color.r) << std::hex << c.rgba;
        EXPECT_FLOAT_EQ(color.g, c.color.g) << std::hex << c.rgba;
        EXPECT_FLOAT_EQ(color.b, c.color.b) << std::hex << c.rgba;
        EXPECT_FLOAT_EQ(color.a, c.color.a) << std::hex << c.rgba;
    }
}

TEST_F(ChatLogTest, TheLogLetsGoOfTheMessagesItNoLongerHolds)
{
    // Lives one after another: what the log keeps of a message goes with it, so a long session
    // holds only the messages of the life shown.
    GameMainChatListPanel& log = Load();
    // Weak pointers observe the messages without keeping them alive. The strong ones in the loop
    // end with each round, so whatever is still alive afterwards is held elsewhere.
    std::vector<std::weak_ptr<const ChatMsg>> earlier;
    for (int life = 0; life < 3; ++life) {
        log.ClearMessages();
        std::vector<Message> messages = MixedMessages(150);
        messages.push_back(Msg("", "<link=evt:7>" + Wide(2) + "</link><link=evt:8>" + Wide(2) + "</link>"));
        for (const Message& msg : messages) {
            log.AddMessage(msg);
            earlier.push_back(msg);
        }
        Settle();
        // Scrolling to both ends binds rows across the log, so references kept by rows and by
        // height measurements are covered as well.
        scroll->SetNormalizedPosition({0, 1});
        Settle();
        scroll->SetNormalizedPosition({0, 0});
        Settle();
        // The choice puts a marked copy of the last message in its place.
        log.OnOptionChosen(8);
        Settle();
        ASSERT_EQ(log.ItemCount(), 151);
        // The entry at 150 must now be a different object, since a message is constant and can
        // only be marked by replacing it with a copy.
        EXPECT_NE(log.GetItemSource(150).As<ChatMsg>(), messages.back().get());
    }
    // Three lives of 151 messages make 453 entries. The last 151 belong to the life still shown
    // and may be alive, so only the first 302 must have expired.
    const auto held = std::count_if(earlier.begin(), earlier.end() - 151,
                                    [](const std::weak_ptr<const ChatMsg>& msg) { return !msg.expired(); });
    EXPECT_EQ(held, 0) << "messages of ended lives are still held";
    EXPECT_TRUE(earlier.back().expired()) << "the message replaced by its marked copy is still held";
}

TEST_F(ChatLogTest, TheMainScreenPushesIntoTheLog)
{
    GameMainChatListPanel& log = Load();
    GameObject* screen = GameObject::Create("Main");
    GameMain* main = screen->AddComponent<GameMain>();
    main->SetChatListPanel(&log);
    // Three pushes in one frame: one layout pass, the newest in view.
    main->PushMessage("", Wide(60), true);
    main->PushMessage("", Wide(60), true);
    main->PushMessage("头", "third", true);
    EXPECT_EQ(log.GetScrollPosition(), Vector2(0, 0));
    // Adding a message only marks the layout as due. Three pushes before one step must therefore
    // cost a single pass, and the count is taken just ahead of that step.
    const int passes = watch->passes;
    driver.Step();
    EXPECT_EQ(watch->passes, passes + 1);
    EXPECT_EQ(log.ItemCount(), 3);
    ASSERT_NE(log.GetItemControl(2), nullptr);
    EXPECT_EQ(RowOf(2).chatHeader->GetText(), "头");
    EXPECT_EQ(RowOf(2).chatContent->GetText(), "third");
    // A new life empties the log.
    log.ClearMessages();
    // The rows are put away by the next pass, so a frame has to run before the active controls are
    // counted.
    driver.Step();
    EXPECT_EQ(log.ItemCount(), 0);
    EXPECT_EQ(ActiveControls(), 0);
}

TEST_F(ChatLogTest, AHundredThousandMessages)
{
    GameMainChatListPanel& log = Load();
    const std::vector<Message> messages = MixedMessages(100000);
    log.SetItems(messages);
    Settle();
    // Few of these messages have had a row at this point, so a kept height for each of them shows
    // that the template measured those out of view. The position of any row depends on the heights
    // of all the rows below it.
    for (int i = 0; i < log.ItemCount(); ++i) {
        ASSERT_TRUE(log.GetKeptItemSpace(i)) << "message " << i << " was not measured on the template";
    }
    ExpectTheRightMessagesShown(messages);
    // Positions across the log, the ends included, visited twice.
    std::vector<float> positions{1.0f, 0.5f, 0.0f, 0.25f, 0.75f, 0.00001f, 0.99999f, 0.5f};
    std::uint32_t seed = 99;
    for (int i = 0; i < 12; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so the quotient runs from 0 up to
        // but not including 1.
        positions.push_back(static_cast<float>(seed >> 8) / static_cast<float>(1u << 24));
    }
    // The rows that can overlap the 200-unit viewport: rows are at least 10 high, 2 apart.
    const int capacity = 200 / 12 + 2;
    int controls = 0;
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (const float p : positions) {
            SCOPED_TRACE(testing::Message() << "sweep " << sweep << " at " << p);
            scroll->SetNormalizedPosition({0, p});
            Settle();
            ExpectTheRightMessagesShown(messages);
            EXPECT_LE(ActiveControls(), capacity);
        }
        if (sweep == 0) {
            // The first sweep may create controls as its positions need them. The second visits
            // the same positions, so it has to manage with those already made.
            controls = panel->GetGameObject().GetChildCount();
        }
    }
    EXPECT_EQ(panel->GetGameObject().GetChildCount(), controls) << "the second sweep made no control";
    EXPECT_EQ(ActiveControls(), controls) << "every control made is in use";
}
