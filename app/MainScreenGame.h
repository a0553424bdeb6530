#pragma once

class ChatMsgSink;
class GameApp;
class GameMain;

// The game cut down to its controller and main screen, without a window: a "GameApp" object
// holding the top-level controller (which loads the configuration from the loader's source in
// force as it is created), its hidden "GameMain" child holding the main screen (which the
// controller finds by that name) and the screen's messages sent to a sink. The controller tests
// and the year-loop benchmark play through it (the simulator and the event tests play a GameLife
// alone). The objects belong to the engine's scene, as the window's do.
class MainScreenGame {
public:
    // Creates the controller and the main screen; the screen's messages go to `chatListPanel`.
    explicit MainScreenGame(ChatMsgSink* chatListPanel);

    GameApp* app = nullptr;
    GameMain* main = nullptr;
};
