#pragma once

#include <string>

namespace engine_test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes; also the persistent data folder while it lives.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    // The path of a file in the folder.
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

}  // namespace engine_test
