#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The settings of one component in a screen-set file, as its settings reader sees them: a JSON
// object whose members are read by name. Only members present are read, so a reader leaves
// the component's defaults in place for the rest. A reference to another object is its path of
// names from a root ("Canvas/Main/NextButton"); a reference to a component is the path of its
// object, the component being the first one of the type asked for. Objects of the whole
// screen set exist when readers run, whatever their order in the file. A wrong type or a path
// that leads nowhere is a std::runtime_error naming the component and the setting.
//
// The settings are strict: every name a reader asks about (Has, Read, GetObject, ...) is a name
// it knows, whether or not the file sets it, and once the reader has run a name in the file that
// nothing asked about fails the load (RejectUnknown). A reader therefore asks about each of its
// names every time, not only when another setting is present.
class LayoutSettings {
public:
    LayoutSettings(const nlohmann::json& values, std::string owner);

    // Whether the setting is present (and not null). Asking makes the name a known one.
    bool Has(const std::string& key) const;
    // The raw JSON object.
    const nlohmann::json& Json() const { return values; }
    // The component these settings belong to, "<object path>:<type>" (for messages).
    const std::string& Owner() const { return owner; }

    // Reads a present setting into `out` (any type nlohmann::json converts to); false when absent.
    template <class T>
    bool Read(const std::string& key, T& out) const
    {
        if (!Has(key)) {
            return false;
        }
        try {
            out = values.at(key).get<T>();
        } catch (const nlohmann::json::exception& error) {
            throw Error(key, error.what());
        }
        return true;
    }
    // Vectors are arrays of numbers: [x, y] and [x, y] or [x, y, z].
    bool Read(const std::string& key, Vector2& out) const;
    bool Read(const std::string& key, Vector3& out) const;

    // The object a reference setting names; null when the setting is absent or null.
    GameObject* GetObject(const std::string& key) const;
    // The objects of a list of references; with `allowNull` a null entry is a null object.
    std::vector<GameObject*> GetObjects(const std::string& key, bool allowNull = false) const;
    // The component of type T on the referenced object; null when the setting is absent.
    template <class T>
    T* GetComponent(const std::string& key) const
    {
        GameObject* object = GetObject(key);
        return object == nullptr ? nullptr : ComponentOn<T>(*object, key);
    }
    // The components of type T on the objects of a list of references.
    template <class T>
    std::vector<T*> GetComponents(const std::string& key) const
    {
        std::vector<T*> found;
        for (GameObject* object : GetObjects(key)) {
            found.push_back(ComponentOn<T>(*object, key));
        }
        return found;
    }

    // Binds the handlers a setting lists to `event` as persistent listeners:
    //   "onClick": [ { "target": "Canvas/GameCreateRole", "method": "GameCreateRole.OnNextClicked" } ]
    // The target is an object path; the method one registered with ComponentRegistry::RegisterMethod,
    // called on the first component of its type on the target. A method of no parameters suits
    // every event; otherwise its parameters are the event's.
    template <class... Args>
    void ReadHandlers(const std::string& key, Event<Args...>& event) const
    {
        if (!Has(key)) {
            return;
        }
        for (const nlohmann::json& handler : HandlerList(key)) {
            GameObject* target = Resolve(handler.at("target"), key);
            const std::string method = handler.at("method").get<std::string>();
            std::string problem;
            auto call = ComponentRegistry::Instance().BindMethod<Args...>(method, *target, problem);
            if (!call) {
                throw Error(key, problem);
            }
            event.AddPersistentListener(*target, method, std::move(call));
        }
    }

    // Fails on the first setting of the file that no reader asked about.
    void RejectUnknown() const;

    // The first T on an object a setting refers to; an error when there is none.
    template <class T>
    T* ComponentOn(GameObject& object, const std::string& key) const
    {
        T* component = object.GetComponent<T>();
        if (component == nullptr) {
            throw Error(key, object.GetPath() + " has no component of the type asked for");
        }
        return component;
    }

    // The error for a bad setting.
    std::runtime_error Error(const std::string& key, const std::string& what) const;

private:
    GameObject* Resolve(const nlohmann::json& reference, const std::string& key) const;
    // The entries of a handler setting, each checked to be { "target": path, "method": name }.
    const nlohmann::json& HandlerList(const std::string& key) const;

    const nlohmann::json& values;
    std::string owner;
    // The names readers asked about.
    mutable std::set<std::string, std::less<>> asked;
};

}  // namespace engine
