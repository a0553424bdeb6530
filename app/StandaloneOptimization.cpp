/*
 * Start creates the object, marks it to outlive screen changes and keeps its limiter in _instance,
 * which blocks a second one until the destructor clears it.
 */
#include "app/StandaloneOptimization.h"

#include <chrono>
#include <thread>

#include "engine/scene/GameObject.h"

void StandaloneOptimization::Start()
{
    if (_instance != nullptr) {
        return;
    }
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    engine::GameObject::DontDestroyOnLoad(object);
    _instance = object->AddComponent<Limiter>();
}

// A clone is not _instance, so destroying one leaves the pointer alone.
StandaloneOptimization::Limiter::~Limiter()
{
    // The engine resetting its scene (tests, a new driver) takes the limiter with it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

std::unique_ptr<engine::Component> StandaloneOptimization::Limiter::Clone() const
{
    return std::make_unique<Limiter>(*this);
}

void StandaloneOptimization::Limiter::Update()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
