/*
 * Builds the controller first, which loads the configuration, then a hidden main screen below it
 * with its message sink set.
 */
#include "app/MainScreenGame.h"

#include "app/GameApp.h"
#include "engine/scene/GameObject.h"
#include "screens/GameMain.h"

MainScreenGame::MainScreenGame(ChatMsgSink* chatListPanel)
{
    engine::GameObject* root = engine::GameObject::Create("GameApp");
    app = root->AddComponent<GameApp>();
    engine::GameObject* screen = engine::GameObject::Create("GameMain", root);
    screen->SetActive(false);
    main = screen->AddComponent<GameMain>();
    main->SetChatListPanel(chatListPanel);
}
