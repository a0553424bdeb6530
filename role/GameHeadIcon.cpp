/*
 * Each enabling runs the same refresh, which pairs the layout's slots with the avatar's parts by
 * index, looks up a table row for each part id and sets that row's picture or the fallback sprite.
 * Nothing is remembered between calls, so an avatar that changes while the icon stays visible
 * needs another Refresh to show.
 */
#include "role/GameHeadIcon.h"

#include <algorithm>

#include "config/tables/HeaderImage.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Image.h"
#include "role/GameData.h"

void GameHeadIcon::Register(engine::ComponentRegistry& registry)
{
    registry.Register<GameHeadIcon>("GameHeadIcon",
                                    [](GameHeadIcon& icon, const engine::LayoutSettings& settings) {
                                        settings.Read("emptySprite", icon.emptySprite);
                                    });
}

void GameHeadIcon::OnEnable()
{
    Refresh();
}

std::unique_ptr<engine::Component> GameHeadIcon::Clone() const
{
    return std::make_unique<GameHeadIcon>(*this);
}

void GameHeadIcon::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.List("headParts", &GameHeadIcon::headParts);
}

void GameHeadIcon::Refresh()
{
    const RoleAvatar& avatar = GameData::Instance().roleAvatar;
    // The shorter side bounds the loop: with 3 slots only parts 0 to 2 are read.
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
