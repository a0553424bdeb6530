#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// The configuration downloader, a component on the top-level object. A pass fetches
// "config.md5" from the update server (the application setting UpdateConfigURL, then
// "lotusreach/1.0.0"), a short text naming the current package; when the persistent data
// folder or the packaged resources already hold a package of that name nothing more is
// fetched, otherwise "config.bin" is downloaded and stored under that name. Then the package
// becomes the loader's source and the configuration is loaded again from it.
//
// A status counter paces the pass, one step per frame: StartUpdate sets 1, the MD5 stage
// starts on the next step and the counter climbs to 30 where it waits for the MD5 result; the
// result sets 31, the package stage starts at 35 and the counter climbs to 85 where it waits
// for the package; the end of the package stage sets 86, and the next step 0. A failed
// download is logged and leaves the counter parked at 30 or 85 until the next StartUpdate.
// While the counter climbs the updater keeps a routine waiting for the next frame, so a frame
// loop that sleeps when nothing needs it (the window's) goes on running frames; parked or idle,
// it asks for none.
//
// A package is stored only whole: it must open and every entry must decompress, and it is
// written to a temporary file that is renamed over its name, so neither a cut download nor a
// crash leaves a damaged file that later passes would find and use.
class ConfigUpdater : public engine::Component {
public:
    // The counter's named values; it also takes every value in between.
    enum class Status : std::uint8_t {
        unknow = 0,
        DownloadConfigMD5Start = 1,
        DownloadConfigMD5Wait = 30,
        DownloadConfigBinStart = 35,
        DownloadConfigBinWait = 85,
        Complete = 86,
    };

    // Registers the type "ConfigUpdater" with its layout settings "mEngineVersion" (the path of
    // an object with a label that shows the version), "connectTimeout" and "timeout" (seconds,
    // for each of the two requests).
    static void Register(engine::ComponentRegistry& registry);
    // Installs where the setting UpdateConfigURL comes from (the application settings install
    // themselves here); until then there is no update address.
    static void SetUpdateConfigURLSource(std::function<std::optional<std::string>()> source);
    // The download base: UpdateConfigURL + "lotusreach" + "/" + "1.0.0"; absent when the
    // setting is absent or empty.
    static std::optional<std::string> DownloadBase();
    // Whether an MD5 text may serve as a file name in the data folder: not empty, no "/", "\"
    // or NUL, neither "." nor "..".
    static bool IsPlainFileName(std::string_view text);
    // Why `package` is not a whole package (its header does not read, or an entry does not
    // decompress); absent when it is whole.
    static std::optional<std::string> CheckPackage(const std::vector<std::uint8_t>& package);

    // ---- Engine hooks.
    // Shows the version text on the label, if there is one.
    void Start() override;
    // Goes on asking for frames if the counter climbs.
    void OnEnable() override;
    // The status step.
    void Update() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;

    // ---- Passes.
    // Starts a pass: the status becomes DownloadConfigMD5Start.
    void StartUpdate();
    // Makes the updater idle: the status becomes unknow.
    void OnUpdateConfigFinished();
    Status CurrentStatus() const { return mCurrentStatus; }
    void SetStatus(Status status);
    // The body of the last MD5 download that named a plain file; absent until one did.
    const std::optional<std::string>& ConfigBinMD5() const { return configBinMD5; }
    // The local package file of the last package stage with an update address.
    const std::optional<std::string>& ConfigBinFile() const { return configBinFile; }

    // ---- Settings.
    // Shows "Update_0" filled with the version; may be null.
    engine::Text* mEngineVersion = nullptr;
    // Limits of each request, in seconds.
    float connectTimeout = 10.0f;
    float timeout = 60.0f;

private:
    // ---- Stages.
    void StartDownloadConfigMD5();
    void StartDownloadConfigBin();
    // Downloads the MD5 text; on success stores it and sets the status to 31.
    engine::Routine DownloadConfigMD5(std::string url);
    // Downloads the package into `file`, then finishes with it.
    engine::Routine DownloadConfigBin(std::string url, std::string file, std::string md5);
    // Checks that `package` is whole and stores it as `file`; the problem when it is not whole
    // (nothing is written then). Throws std::runtime_error when the file cannot be written.
    static std::optional<std::string> StorePackage(const std::vector<std::uint8_t>& package,
                                                   const std::string& file);
    // Ends the package stage: status Complete, then the package `file` (if any) installed as
    // the source and loaded.
    void Finish(const std::optional<std::string>& file, const std::optional<std::string>& md5);

    // ---- Frames.
    // Whether the status step changes the counter at the next frame (it is neither idle nor
    // waiting for a download).
    bool Climbing() const;
    // Sets the counter and, if it now climbs, asks for the next frame (Update asks for each
    // one after it while the counter climbs).
    void SetCounter(Status status);

    // ---- State.
    Status mCurrentStatus = Status::unknow;
    std::optional<std::string> configBinMD5;
    std::optional<std::string> configBinFile;
};
