#include "tools/lotusreach-sim/SimConfigLoader.h"

#include <exception>

#include "config/StringConfig.h"
#include "config/tables/EventTmpl.h"
#include "config/tables/FemaleName.h"
#include "config/tables/HeaderImage.h"
#include "config/tables/MaleName.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"
#include "config/tables/SurName.h"
#include "config/tables/TriggerTmpl.h"
#include "config/tables/VarTmpl.h"
#include "engine/FileSystem.h"
#include "engine/Resources.h"
#include "events/GameEventHelper.h"

std::optional<std::string> SimConfigLoader::Prepare(const SimOptions& options)
{
    using namespace config::export_::excel;
    if (options.packageFile) {
        return std::string("--package is not available yet");
    }
    const std::string folder = options.configsDir.value_or(engine::FileSystem::Combine(engine::Resources::Root(), "configs"));
    try {
        StringConfig::LoadFromFile(engine::FileSystem::ReadAllText(engine::FileSystem::Combine(folder, "textConfig.txt")));
        RoleTalent::LoadConfigs(folder);
        RoleSpiritRoot::LoadConfigs(folder);
        RoleState::LoadConfigs(folder);
        EventTmpl::LoadConfigs(folder);
        TriggerTmpl::LoadConfigs(folder);
        HeaderImage::LoadConfigs(folder);
        SurName::LoadConfigs(folder);
        MaleName::LoadConfigs(folder);
        FemaleName::LoadConfigs(folder);
        VarTmpl::LoadConfigs(folder);
        GameEventHelper::Instance().Init();
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}
