#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the component types the game's screens are made of with the component registry
// under their class names, each with the reader of its layout settings: the screens' shared
// "GameScreen.Open", the tip, the talent items, the attribute rows and entries, the hold-to-repeat
// button, the log's panel, rows, click and tap handlers, the attribute names and the auto-advance
// switch. The screens themselves are registered where the game is put together
// (GameStartup::RegisterComponents).
class ScreenComponents {
public:
    static void Register(engine::ComponentRegistry& registry);
};
