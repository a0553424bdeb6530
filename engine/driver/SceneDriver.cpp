/*
 * Plays loading, frames and input against the shared scene and event system, holding only the
 * delta time itself. Input calls go straight to the event system without waiting for the next
 * Step. The overloads that take a path turn it into a screen point through PointOf and then act on
 * that point, so whatever the raycast finds there receives the input, which may be another object
 * lying on top.
 */
#include "engine/driver/SceneDriver.h"

#include "engine/input/EventSystem.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

SceneDriver::SceneDriver(float seconds) : deltaTime(seconds)
{
    Scene::Instance().Reset();
    // The event system keeps plain pointers to scene objects, so it has to be cleared whenever the
    // scene is.
    EventSystem::Instance().Reset();
}

SceneDriver::~SceneDriver()
{
    Scene::Instance().Reset();
    EventSystem::Instance().Reset();
}

std::vector<GameObject*> SceneDriver::LoadFile(const std::string& path)
{
    return LayoutLoader::LoadFile(path);
}

std::vector<GameObject*> SceneDriver::LoadText(std::string_view json)
{
    return LayoutLoader::LoadText(json, "(text)");
}

std::vector<GameObject*> SceneDriver::LoadResource(const std::string& path)
{
    return LayoutLoader::LoadResource(path);
}

void SceneDriver::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        Scene::Instance().Step(deltaTime);
    }
}

int SceneDriver::FrameCount() const
{
    return Time::FrameCount();
}

GameObject* SceneDriver::Find(std::string_view path) const
{
    return GameObject::Find(path);
}

GameObject& SceneDriver::Get(std::string_view path) const
{
    GameObject* object = Find(path);
    if (object == nullptr) {
        throw std::out_of_range("no object at " + std::string(path));
    }
    return *object;
}

void SceneDriver::Press(Vector2 point)
{
    EventSystem::Instance().PointerDown(point);
}

void SceneDriver::Press(std::string_view path)
{
    Press(PointOf(path));
}

void SceneDriver::Release(Vector2 point)
{
    EventSystem::Instance().PointerUp(point);
}

void SceneDriver::Release(std::string_view path)
{
    Release(PointOf(path));
}

void SceneDriver::Click(Vector2 point)
{
    Press(point);
    Release(point);
}

void SceneDriver::Click(std::string_view path)
{
    Click(PointOf(path));
}

void SceneDriver::Hold(Vector2 point, int frames)
{
    Press(point);
    Step(frames);
    Release(point);
}

void SceneDriver::Hold(std::string_view path, int frames)
{
    // The point is worked out once, before the press, so the release stays there even if the
    // object moves during the frames.
    Hold(PointOf(path), frames);
}

void SceneDriver::Drag(Vector2 from, Vector2 to, int steps)
{
    // With a count below one the loop would not run, and no frame would pass between press and
    // release.
    steps = steps < 1 ? 1 : steps;
    Press(from);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Four steps from x = 0 to x = 100 visit 25, 50, 75 and 100.
        EventSystem::Instance().PointerMove(from + (to - from) * t);
        Step();
    }
    Release(to);
}

void SceneDriver::Drag(std::string_view fromPath, Vector2 to, int steps)
{
    Drag(PointOf(fromPath), to, steps);
}

void SceneDriver::Scroll(Vector2 point, Vector2 delta)
{
    EventSystem::Instance().Scroll(point, delta);
}

void SceneDriver::TypeText(std::string_view text)
{
    EventSystem::Instance().TextInput(text);
}

void SceneDriver::PressKey(KeyCode key)
{
    EventSystem::Instance().KeyDown(key);
}

Vector2 SceneDriver::PointOf(std::string_view path) const
{
    return Graphic::ScreenBoundsOf(Get(path).GetRectTransform()).Center();
}

}  // namespace engine
