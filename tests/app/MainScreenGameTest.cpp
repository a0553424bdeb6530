/*
 * Builds the controller and main screen around a sink that drops every message, then checks how
 * the two objects are linked.
 */
#include <memory>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainScreenGame.h"
#include "engine/scene/GameObject.h"
#include "role/ChatMsgSink.h"
#include "screens/GameMain.h"

namespace {

class NoSink : public ChatMsgSink {
public:
    void ClearMessages() override {}
    void AddMessage(std::shared_ptr<const ChatMsg>) override {}
};

TEST(MainScreenGame, TheControllerHoldsTheHiddenMainScreenBelowIt)
{
    // Declared before the game so that it is destroyed after it, keeping the pointer handed over
    // valid.
    NoSink sink;
    const MainScreenGame game(&sink);
    // Fatal checks, since the lines below dereference both pointers.
    ASSERT_NE(game.app, nullptr);
    ASSERT_NE(game.main, nullptr);
    EXPECT_EQ(GameApp::Instance(), game.app);
    EXPECT_EQ(game.app->GetScreen<GameMain>("GameMain"), game.main);
    const engine::GameObject& screen = game.main->GetGameObject();
    EXPECT_EQ(screen.GetParent(), &game.app->GetGameObject());
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_TRUE(game.app->GetGameObject().ActiveSelf());
}

}  // namespace
