#include "screens/GameStart.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "role/LifeSave.h"
#include "role/PlayerRecords.h"
#include "screens/IGameApp.h"

void GameStart::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameStart>("GameStart");
    registry.RegisterMethod<GameStart>("GameStart", "OnStartGameClicked", &GameStart::OnStartGameClicked);
    registry.RegisterMethod<GameStart>("GameStart", "OnContinueClicked", &GameStart::OnContinueClicked);
}

std::unique_ptr<engine::Component> GameStart::Clone() const
{
    return std::make_unique<GameStart>(*this);
}

void GameStart::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("continueButton", &GameStart::continueButton);
}

void GameStart::OnEnable()
{
    if (IGameApp* app = App()) {
        app->StartUpdateConfig();
    }
    // The kept files are read (and what a killed process left of them swept) as the game starts;
    // a kept life that cannot be continued is set aside, and only a new life is offered.
    PlayerRecords::Instance().History();
    if (continueButton != nullptr) {
        continueButton->SetActive(LifeSave::Instance().Read().has_value());
    }
}

void GameStart::OnContinueClicked()
{
    if (IGameApp* app = App()) {
        LifeSave::Instance().RequestContinue();
        app->ShowGameMain();
    }
}

void GameStart::OnStartGameClicked()
{
    if (IGameApp* app = App()) {
        app->ShowGameCreateRole();
    }
}
