#include "role/GameHeadIcon.h"

#include <algorithm>

#include "config/tables/HeaderImage.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Scene.h"
#include "role/GameData.h"

namespace {

// The picture of the object a layout path names; null when the object has none.
engine::Image* PictureAt(const nlohmann::json& path, const engine::LayoutSettings& settings)
{
    engine::GameObject* object = path.is_string() ? engine::Scene::Instance().Find(path.get<std::string>()) : nullptr;
    if (object == nullptr) {
        throw settings.Error("headParts", "no object at " + path.dump());
    }
    return object->GetComponent<engine::Image>();
}

}  // namespace

void GameHeadIcon::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameHeadIcon>("GameHeadIcon", [](GameHeadIcon& icon, const engine::LayoutSettings& settings) {
        if (settings.Has("headParts")) {
            const nlohmann::json& parts = settings.Json().at("headParts");
            if (!parts.is_array()) {
                throw settings.Error("headParts", "expected a list of object paths");
            }
            icon.headParts.clear();
            for (const nlohmann::json& part : parts) {
                icon.headParts.push_back(part.is_null() ? nullptr : PictureAt(part, settings));
            }
        }
        settings.Read("emptySprite", icon.emptySprite);
    });
}

void GameHeadIcon::OnEnable()
{
    Refresh();
}

std::unique_ptr<engine::Component> GameHeadIcon::Clone() const
{
    auto copy = std::make_unique<GameHeadIcon>();
    copy->headParts = headParts;
    copy->emptySprite = emptySprite;
    return copy;
}

void GameHeadIcon::RemapReferences(const engine::ReferenceMap& map)
{
    map.RemapAll(headParts);
}

void GameHeadIcon::Refresh()
{
    const RoleAvatar& avatar = GameData::Instance().roleAvatar;
    const size_t slots = std::min<size_t>(headParts.size(), RoleAvatar::kPartNum);
    for (size_t i = 0; i < slots; ++i) {
        engine::Image* slot = headParts[i];
        if (slot == nullptr) {
            continue;
        }
        const auto& row = config::export_::excel::HeaderImage::Find(avatar.data[i]);
        if (!row) {
            slot->SetSprite(emptySprite);
        } else {
            slot->SetSprite(kiln::CoreModule::CompositeFormat::Format("head/{0}", row->resId));
        }
    }
}
