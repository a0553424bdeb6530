#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

class GameData;

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The panel of the role's talents over the main screen's log: each talent's name and
// description. The talents button opens it and a second press closes it; so does its close
// button (Escape).
// Layout type name "TalentsPanel": "panel" (the object shown and hidden) and "talentsText"
// (Text); methods "TalentsPanel.Toggle" and "TalentsPanel.Close".
class TalentsPanel : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    TalentsPanel() = default;
    TalentsPanel(const TalentsPanel& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // Opens the panel with the role's talents, or closes it when open.
    void Toggle();
    // Closes the panel.
    void Close();

    // The talents of `role`, one "【name】description" a line.
    static std::string TalentsText(const GameData& role);

    engine::GameObject* panel = nullptr;
    engine::Text* talentsText = nullptr;
};
