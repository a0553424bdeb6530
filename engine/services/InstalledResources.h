#pragma once

#include <optional>
#include <string>

namespace engine {

// Where an installed program keeps its resources: share/lotusreach/resources beside the bin
// folder the running program lies in (found from the program's own file, whatever the working
// folder is). A program run from the build tree has none and keeps the source tree's resources.
// The game and the tools find their data the same way.
class InstalledResources {
public:
    // The installed resource folder, or absent when the program is not installed.
    static std::optional<std::string> Find();
    // Makes the installed folder the resource root when there is one.
    static void Use();
};

}  // namespace engine
