/*
 * Turns a screen set, JSON text with an "objects" list, into live GameObjects. LoadFile and
 * LoadResource fetch the text and pass it to LoadText, which clears the loaded objects and runs a
 * Builder between BeginCreation and EndCreation. The Builder works in two passes: Build makes
 * objects and components recursively and queues the component settings, then ReadSettings applies
 * them, so a reference may name an object that comes later in the file. A failure in either pass
 * destroys what was built and reaches the caller as an exception.
 */
#include "engine/scene/LayoutLoader.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/Quaternion.h"
#include "engine/scene/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Resources.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 7> kObjectMembers{
    "name", "active", "layer", "dontDestroyOnLoad", "rect", "components", "children",
};
constexpr std::array<std::string_view, 2> kComponentMembers{"type", "settings"};

// A component made from the file whose settings are read once every object exists.
struct PendingSettings {
    Component* component;
    const ComponentRegistry::Reader* reader;
    // Points into the parsed document, which must therefore outlive ReadSettings; LoadText holds
    // it until it returns.
    const nlohmann::json* settings;
    std::string owner;
};

// Builds the objects of one screen-set file.
class Builder {
public:
    explicit Builder(std::string sourceName) : source(std::move(sourceName)) {}

    // Makes one object and then, depth first, its subtree. Create appends each object as the last
    // child, so the order in the file becomes the sibling order.
    GameObject* Build(const nlohmann::json& description, GameObject* parent, int depth = 1)
    {
        if (!description.is_object()) {
            throw Fail("an object must be a JSON object");
        }
        // A root has depth 1, so exactly kMaxDepth levels are accepted. With a limit of at least
        // 1, only an object with a parent can fail here, which is why the message may use
        // `parent`.
        if (depth > LayoutLoader::kMaxDepth) {
            throw Fail("objects nested deeper than " + std::to_string(LayoutLoader::kMaxDepth) +
                       " levels (under " + parent->GetPath().substr(0, 200) + "...)");
        }
        // The object has no path yet, so an empty one is passed. A missing name and an empty name
        // both end in the error below.
        const std::string name =
            description.contains("name") ? Get<std::string>(description, "name", "") : "";
        if (name.empty()) {
            throw Fail("an object has no name" +
                       (parent == nullptr ? "" : " (under " + parent->GetPath() + ")"));
        }
        GameObject* object = GameObject::Create(name, parent);
        if (parent == nullptr) {
            // Recorded before anything else is read, so that a failure further on still finds this
            // root, and with it the whole subtree, to destroy.
            roots.push_back(object);
        }
        const std::string path = object->GetPath();
        RejectUnknownMembers(description, kObjectMembers, path);
        object->SetActive(Flag(description, "active", true, path));
        if (description.contains("layer")) {
            object->SetLayer(Get<int>(description, "layer", path));
        }
        if (Flag(description, "dontDestroyOnLoad", false, path)) {
            // Only noted here. DontDestroyOnLoad makes a nested object a root, which would change
            // its path before references are read and take it out of reach of the clean-up through
            // `roots`.
            kept.push_back(object);
        }
        if (description.contains("rect")) {
            const LayoutSettings rect(description.at("rect"), path + ":rect");
            ReadRect(object->GetRectTransform(), rect);
            rect.RejectUnknown();
        }
        if (description.contains("components")) {
            for (const nlohmann::json& component : List(description, "components", path)) {
                AddComponent(*object, component);
            }
        }
        if (description.contains("children")) {
            for (const nlohmann::json& child : List(description, "children", path)) {
                Build(child, object, depth + 1);
            }
        }
        return object;
    }

    // Runs after every Build call, in the order the components were made. A component without a
    // "settings" member is not queued, so neither its reader nor DeclareReferences is called here.
    void ReadSettings()
    {
        for (const PendingSettings& pending : settings) {
            const LayoutSettings values(*pending.settings, pending.owner);
            if (*pending.reader) {
                (*pending.reader)(*pending.component, values);
            }
            // The plain settings and the references share one JSON object, so RejectUnknown waits
            // until both have been read.
            ReferenceFields fields(*pending.component, values);
            pending.component->DeclareReferences(fields);
            values.RejectUnknown();
        }
    }

    // Returns the error instead of throwing it, so each caller writes the `throw`. LoadText
    // recognises the "screen set " prefix and does not add it twice.
    std::runtime_error Fail(const std::string& what) const
    {
        return std::runtime_error("screen set " + source + ": " + what);
    }

    std::vector<GameObject*> roots;
    std::vector<GameObject*> kept;

private:
    void AddComponent(GameObject& object, const nlohmann::json& description)
    {
        const std::string path = object.GetPath();
        if (!description.is_object()) {
            throw Fail(path + ": a component must be a JSON object");
        }
        RejectUnknownMembers(description, kComponentMembers, path);
        const std::string type = Text(description, "type", path);
        const ComponentRegistry::Entry* entry = ComponentRegistry::Instance().Find(type);
        if (entry == nullptr) {
            throw Fail(path + ": unknown component type '" + type + "'");
        }
        Component* component = object.AddComponent(entry->factory());
        if (description.contains("settings")) {
            settings.push_back({component, &entry->reader, &description.at("settings"), path + ":" + type});
        }
    }

    // Each setter runs only when its value was read, so a setting left out keeps what the new
    // rectangle already has.
    static void ReadRect(RectTransform& rect, const LayoutSettings& values)
    {
        Vector2 v;
        if (values.Read("anchorMin", v)) {
            rect.SetAnchorMin(v);
        }
        if (values.Read("anchorMax", v)) {
            rect.SetAnchorMax(v);
        }
        if (values.Read("pivot", v)) {
            rect.SetPivot(v);
        }
        if (values.Read("anchoredPosition", v)) {
            rect.SetAnchoredPosition(v);
        }
        if (values.Read("sizeDelta", v)) {
            rect.SetSizeDelta(v);
        }
        Vector3 v3;
        if (values.Read("localScale", v3)) {
            rect.SetLocalScale(v3);
        }
        if (values.Read("rotation", v3)) {
            rect.SetLocalRotation(Quaternion::Euler(v3.x, v3.y, v3.z));
        }
        float z = 0.0f;
        if (values.Read("z", z)) {
            // The position is read back after the settings above have been applied and only its z
            // is replaced, so x and y stay as they left them.
            Vector3 local = rect.GetLocalPosition();
            local.z = z;
            rect.SetLocalPosition(local);
        }
    }

    // Makes a misspelt member an error rather than a silent default: in source "S", an object "A"
    // with a member "childs" fails with "screen set S: A: unknown member 'childs'".
    void RejectUnknownMembers(const nlohmann::json& description, std::span<const std::string_view> known,
                              const std::string& path) const
    {
        for (const auto& [key, value] : description.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                throw Fail(path + ": unknown member '" + key + "'");
            }
        }
    }

    template <class T>
    T Get(const nlohmann::json& description, const std::string& key, const std::string& path) const
    {
        // A missing key or a wrong type makes the JSON library throw its own exception type, which
        // is not a std::runtime_error; this turns it into one that names the file, object and
        // member.
        try {
            return description.at(key).get<T>();
        } catch (const nlohmann::json::exception& error) {
            throw Fail(path + ": '" + key + "': " + error.what());
        }
    }

    std::string Text(const nlohmann::json& description, const std::string& key, const std::string& path) const
    {
        if (!description.contains(key)) {
            throw Fail(path + ": '" + key + "' is missing");
        }
        return Get<std::string>(description, key, path);
    }

    bool Flag(const nlohmann::json& description, const std::string& key, bool fallback,
              const std::string& path) const
    {
        // The fallback covers only an absent key; a present value that is not a boolean, such as
        // null or "true", is an error.
        return description.contains(key) ? Get<bool>(description, key, path) : fallback;
    }

    // Returns a reference into the document. Callers check that the key is present first, since a
    // missing one would throw the JSON library's own exception here.
    const nlohmann::json& List(const nlohmann::json& description, const std::string& key,
                               const std::string& path) const
    {
        const nlohmann::json& list = description.at(key);
        if (!list.is_array()) {
            throw Fail(path + ": '" + key + "' must be a list");
        }
        return list;
    }

    std::string source;
    std::vector<PendingSettings> settings;
};

}  // namespace

std::vector<GameObject*> LayoutLoader::LoadFile(const std::string& path)
{
    const auto text = FileSystem::ReadAllText(path);
    if (!text) {
        throw std::runtime_error("screen set " + path + " cannot be read");
    }
    return LoadText(*text, path);
}

std::vector<GameObject*> LayoutLoader::LoadResource(const std::string& path)
{
    const auto text = Resources::LoadText(path);
    if (!text) {
        throw std::runtime_error("screen set " + path + " is not among the packaged resources");
    }
    return LoadText(*text, path);
}

std::vector<GameObject*> LayoutLoader::LoadText(std::string_view json, const std::string& source)
{
    Scene& scene = Scene::Instance();
    if (scene.InFrame()) {
        throw std::logic_error("screen set " + source + " must be loaded between frames");
    }
    Builder builder(source);
    // With exceptions switched off, bad input gives a discarded value, which is tested next.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        throw builder.Fail("not valid JSON");
    }
    if (!document.is_object() || !document.contains("objects") || !document.at("objects").is_array()) {
        throw builder.Fail("expected an object with an \"objects\" list");
    }

    // Comes after the checks on the text, so malformed JSON leaves the current objects alone. A
    // failure later, while building, happens when they have already been cleared.
    scene.DestroyLoadedObjects();
    // A file that fails leaves nothing of itself behind.
    const auto undo = [&scene, &builder] {
        scene.EndCreation();
        for (GameObject* root : builder.roots) {
            GameObject::Destroy(root);
        }
        // Destroy only marks the roots; no frame is running whose end would remove them, so it is
        // done here.
        scene.FlushDestroyed();
    };
    scene.BeginCreation();
    try {
        for (const nlohmann::json& description : document.at("objects")) {
            builder.Build(description, nullptr);
        }
        builder.ReadSettings();
    } catch (const std::runtime_error& error) {
        undo();
        const std::string what = error.what();
        // Errors from the Builder already name the screen set; those thrown by component readers
        // or settings may not, and get the prefix below.
        if (what.rfind("screen set ", 0) == 0) {
            throw;
        }
        throw builder.Fail(what);
    } catch (...) {
        undo();
        throw;
    }
    scene.EndCreation();

    // Nothing can call for `undo` any more, so the noted objects may now leave their parents.
    for (GameObject* object : builder.kept) {
        GameObject::DontDestroyOnLoad(object);
    }
    scene.FinishCreation(builder.roots);
    Application::RunLoadEntriesOnce();
    return builder.roots;
}

}  // namespace engine
