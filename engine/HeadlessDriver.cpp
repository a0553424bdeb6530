/*
 * Passes loading, stepping and lookups on to the engine's shared scene, layout loader and clock.
 * The driver itself keeps only the delta time, so what it loads lives in the scene, which is reset
 * when a driver is made and when it goes.
 */
#include "engine/HeadlessDriver.h"

#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

HeadlessDriver::HeadlessDriver(float seconds) : deltaTime(seconds)
{
    Scene::Instance().Reset();
}

HeadlessDriver::~HeadlessDriver()
{
    Scene::Instance().Reset();
}

std::vector<GameObject*> HeadlessDriver::LoadFile(const std::string& path)
{
    return LayoutLoader::LoadFile(path);
}

std::vector<GameObject*> HeadlessDriver::LoadText(std::string_view json)
{
    return LayoutLoader::LoadText(json, "(text)");
}

std::vector<GameObject*> HeadlessDriver::LoadResource(const std::string& path)
{
    return LayoutLoader::LoadResource(path);
}

void HeadlessDriver::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The delta time is read for each frame, so a change made during one applies from the
        // next.
        Scene::Instance().Step(deltaTime);
    }
}

int HeadlessDriver::FrameCount() const
{
    return Time::FrameCount();
}

GameObject* HeadlessDriver::Find(std::string_view path) const
{
    return Scene::Instance().Find(path);
}

GameObject& HeadlessDriver::Get(std::string_view path) const
{
    GameObject* object = Find(path);
    if (object == nullptr) {
        throw std::out_of_range("no object at " + std::string(path));
    }
    return *object;
}

}  // namespace engine
