#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine_test {

// The calls the engine made, as "<object>.<hook>", in order.
std::vector<std::string>& Calls();

// A component that records every lifecycle call it gets.
class Recorder : public engine::Component {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Recorder>(*this); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnRectTransformDimensionsChange() override { Record("Dimensions"); }

    void Record(const std::string& hook) { Calls().push_back(GetGameObject().GetName() + "." + hook); }
};

}  // namespace engine_test
