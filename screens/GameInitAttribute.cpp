#include "screens/GameInitAttribute.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/GameData.h"
#include "screens/GameInitAttributeEntry.h"
#include "screens/IGameApp.h"

void GameInitAttribute::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameInitAttribute>("GameInitAttribute");
    registry.RegisterMethod<GameInitAttribute>("GameInitAttribute", "OnNextClicked",
                                               &GameInitAttribute::OnNextClicked);
}

GameInitAttribute::GameInitAttribute(const GameInitAttribute& other) : GameScreen(other) {}

std::unique_ptr<engine::Component> GameInitAttribute::Clone() const
{
    return std::make_unique<GameInitAttribute>(*this);
}

void GameInitAttribute::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("lastPointsCount", &GameInitAttribute::lastPointsCount);
}

void GameInitAttribute::OnEnable()
{
    RefreshAttrs();
}

void GameInitAttribute::RefreshAttrs()
{
    if (!rowsFound) {
        attEntry = GetComponentsInChildren<GameInitAttributeEntry>(false);
        rowsFound = true;
    }
    if (lastPointsCount != nullptr) {
        lastPointsCount->SetText(std::to_string(Role().roleAttr.lastPointCount));
    }
    for (GameInitAttributeEntry* row : attEntry) {
        row->Refresh();
    }
}

void GameInitAttribute::OnNextClicked()
{
    if (IGameApp* app = App()) {
        app->ShowGameMain();
    }
}
