#pragma once

#include <memory>
#include <vector>

#include "screens/GameScreen.h"

class GameInitAttributeEntry;

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The attribute allocation screen: the role just created spends its free points on its
// attributes, one per press of a row's plus button (minus takes one back), then goes on to the
// main screen, whatever is left. The rules of placing points belong to the role's attributes;
// this screen calls them and redraws.
class GameInitAttribute : public GameScreen {
public:
    // Registers the type "GameInitAttribute" with its layout setting "lastPointsCount" (an
    // object with a label).
    static void Register(engine::ComponentRegistry& registry);

    GameInitAttribute() = default;
    // A copy has no settings of its own; Instantiate then gives it the (remapped) label. The rows
    // found belong to the original.
    GameInitAttribute(const GameInitAttribute& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Becoming visible shows the points of the role just created.
    void OnEnable() override;

    // Redraws the points left and every row.
    void RefreshAttrs();
    // The next button: on to the main screen.
    void OnNextClicked();

    // The label of the points left.
    engine::Text* lastPointsCount = nullptr;
    // The active rows below the screen, in hierarchy order, looked up at the first refresh.
    std::vector<GameInitAttributeEntry*> attEntry;

private:
    bool rowsFound = false;
};
