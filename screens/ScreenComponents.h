#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the component types of the game's screens with the component registry under their
// class names, each with the reader of its layout settings: the five screens, the tip, the
// talent items, the attribute rows and entries, the hold-to-repeat button, the log's panel,
// rows, click and tap handlers, the attribute names and the auto-advance switch.
class ScreenComponents {
public:
    static void Register(engine::ComponentRegistry& registry);
};
