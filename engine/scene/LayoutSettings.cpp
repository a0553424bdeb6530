/*
 * Looks settings up by name in one component's JSON object and turns them into vectors, objects or
 * checked handler lists. Has is the gate: the readers go through it, so asking for a value also
 * records its name in the shared set of asked names. RejectUnknown compares the file against that
 * set, so it must run after the component's reader has finished. Failures leave as exceptions
 * built by Error, which puts the owner and the setting name in front of the reason.
 */
#include "engine/scene/LayoutSettings.h"

#include "engine/scene/Scene.h"

namespace engine {

// Keeps a reference to the JSON, not a copy, so the caller's value must outlive this object.
LayoutSettings::LayoutSettings(const nlohmann::json& settings, std::string ownerName)
    : values(settings), owner(std::move(ownerName))
{
}

bool LayoutSettings::Has(const std::string& key) const
{
    // Recorded before the lookup, so an optional name the file leaves out, or sets to null, still
    // counts as known.
    asked.insert(key);
    return values.is_object() && values.contains(key) && !values.at(key).is_null();
}

bool LayoutSettings::Read(const std::string& key, Vector2& out) const
{
    std::vector<float> numbers;
    if (!Read(key, numbers)) {
        return false;
    }
    if (numbers.size() != 2) {
        throw Error(key, "expected [x, y]");
    }
    out = Vector2{numbers[0], numbers[1]};
    return true;
}

bool LayoutSettings::Read(const std::string& key, Vector3& out) const
{
    std::vector<float> numbers;
    if (!Read(key, numbers)) {
        return false;
    }
    if (numbers.size() != 2 && numbers.size() != 3) {
        throw Error(key, "expected [x, y] or [x, y, z]");
    }
    // Two numbers leave z at zero: [3, 4] becomes (3, 4, 0), even where the component's default z
    // was different.
    out = Vector3{numbers[0], numbers[1], numbers.size() == 3 ? numbers[2] : 0.0f};
    return true;
}

GameObject* LayoutSettings::GetObject(const std::string& key) const
{
    return Has(key) ? Resolve(values.at(key), key) : nullptr;
}

std::vector<GameObject*> LayoutSettings::GetObjects(const std::string& key, bool allowNull) const
{
    std::vector<GameObject*> objects;
    if (!Has(key)) {
        return objects;
    }
    const nlohmann::json& list = values.at(key);
    if (!list.is_array()) {
        throw Error(key, "expected a list of object paths");
    }
    for (const nlohmann::json& reference : list) {
        // A permitted null keeps its place, so later entries stay at their positions in the list;
        // otherwise Resolve refuses it as not a string.
        objects.push_back(allowNull && reference.is_null() ? nullptr : Resolve(reference, key));
    }
    return objects;
}

GameObject* LayoutSettings::Resolve(const nlohmann::json& reference, const std::string& key) const
{
    if (!reference.is_string()) {
        throw Error(key, "expected an object path");
    }
    const std::string path = reference.get<std::string>();
    GameObject* object = Scene::Instance().Find(path);
    if (object == nullptr) {
        throw Error(key, "no object at " + path);
    }
    return object;
}

// Callers check Has first, since at() throws on a missing key.
const nlohmann::json& LayoutSettings::HandlerList(const std::string& key) const
{
    const nlohmann::json& list = values.at(key);
    if (!list.is_array()) {
        throw Error(
            key,
            "expected a list of handlers, each { \"target\": <object path>, \"method\": <Type.Method> }");
    }
    for (const nlohmann::json& handler : list) {
        // The size check refuses extra members, which RejectUnknown would miss because it looks
        // only at top-level names.
        const bool wellFormed = handler.is_object() && handler.size() == 2 && handler.contains("target") &&
                                handler.contains("method") && handler.at("method").is_string();
        if (!wellFormed) {
            throw Error(key, "a handler is { \"target\": <object path>, \"method\": <Type.Method> }, not " +
                                 handler.dump());
        }
    }
    return list;
}

void LayoutSettings::RejectUnknown() const
{
    // Has answers false for every name when the settings are not an object, so the mistake would
    // otherwise pass as a component left at its defaults.
    if (!values.is_object()) {
        throw std::runtime_error(owner + ": settings must be a JSON object");
    }
    for (const auto& [key, value] : values.items()) {
        if (!asked.contains(key)) {
            throw std::runtime_error(owner + ": unknown setting '" + key + "'");
        }
    }
}

std::runtime_error LayoutSettings::Error(const std::string& key, const std::string& what) const
{
    return std::runtime_error(owner + ": setting '" + key + "': " + what);
}

}  // namespace engine
