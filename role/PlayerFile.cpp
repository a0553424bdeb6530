/*
 * Moves one JSON object between memory and disk, with the result told by the return value and
 * failures by a log line. A file whose content is refused is renamed, which frees its name for the
 * next write.
 */
#include "role/PlayerFile.h"

#include <cstdio>

#include "core/CompositeFormat.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"

using kiln::CoreModule::CompositeFormat;

std::optional<nlohmann::json> PlayerFile::Read(const std::string& path, std::string_view what)
{
    engine::FileSystem::RemoveStaleTemporaries(path);
    std::string failure;
    const std::optional<std::string> text = engine::FileSystem::ReadAllText(path, failure);
    if (!text) {
        // A missing file is normal on a first start and passes without a log line. The test relies
        // on the exact text that ReadAllText gives. A file that exists but cannot be read is left
        // in place.
        if (failure != "no such file") {
            engine::Log::Warning(CompositeFormat::Format("{0} {1} cannot be read: {2}", what, path, failure));
        }
        return std::nullopt;
    }
    // With exceptions off, bad text gives a discarded value. Valid JSON such as [1] is refused
    // too, as owners expect an object.
    nlohmann::json content = nlohmann::json::parse(*text, nullptr, false);
    if (content.is_discarded() || !content.is_object()) {
        SetAside(path, what, "not a JSON object");
        return std::nullopt;
    }
    return content;
}

void PlayerFile::SetAside(const std::string& path, std::string_view what, std::string_view reason)
{
    const std::string file = engine::FileSystem::WriteTarget(path);
    const std::string aside = file + ".corrupt";
    std::rename(file.c_str(), aside.c_str());
    engine::Log::Warning(CompositeFormat::Format("{0} {1} set aside as {2}: {3}", what, path, aside, reason));
}

bool PlayerFile::Write(const std::string& path, const nlohmann::json& content, std::string_view what)
{
    if (!engine::FileSystem::WriteAllText(path, content.dump())) {
        engine::Log::Error(CompositeFormat::Format("{0} {1} cannot be written", what, path));
        return false;
    }
    return true;
}

void PlayerFile::Remove(const std::string& path)
{
    std::remove(engine::FileSystem::WriteTarget(path).c_str());
}
