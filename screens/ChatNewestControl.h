#pragma once

#include <memory>

#include "engine/scene/Component.h"

class GameMainChatListPanel;

namespace engine {
class Button;
class ComponentRegistry;
class ReferenceFields;
}  // namespace engine

// The log's "最新" control: while the player reads further back than the log's end and a new
// message arrives, its button shows; pressing it brings the log to the end. It hides as soon as
// the log's end is in view again, however that came about.
class ChatNewestControl : public engine::Component {
public:
    // Registers the type "ChatNewestControl" (its references: "panel", "button").
    static void Register(engine::ComponentRegistry& registry);

    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // The button brings the log to its end.
    void Awake() override;
    // Shows the button when messages arrived out of view, hides it at the end.
    void LateUpdate() override;

    // The log (set in the layout).
    GameMainChatListPanel* panel = nullptr;
    // The button, hidden at first (set in the layout).
    engine::Button* button = nullptr;

private:
    void SetShown(bool shown);

    // The messages the log held at the last look.
    int seen = 0;
};
