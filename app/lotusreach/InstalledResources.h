#pragma once

#include <optional>
#include <string>

// Where an installed game keeps its resources: share/lotusreach/resources beside the bin folder
// the program was started from (found from the program's own location, not the working
// folder). A program run from the build tree keeps the source tree's resources.
class InstalledResources {
public:
    // The installed resource folder, or absent when the program is not installed.
    static std::optional<std::string> Find();
    // Makes the installed folder the resource root when there is one.
    static void Use();
};
