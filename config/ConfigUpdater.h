#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFileUnpack.h"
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
// A package is stored and loaded only when it is one the game can run on (ConfigPackageCheck:
// it holds every file the game reads, every entry decompresses, it has the MD5 its MD5 text
// names when that text is an MD5, and it is no larger than a package may be). It is written to
// a temporary file that is renamed over its name, so neither a cut download nor a crash leaves
// a damaged file; a stored file is checked again before it is used, and temporary files of
// processes that died while writing are swept before the first pass. The check, the reading
// and the writing run on a worker thread (PackageStoreJob) while the frames go on. Both
// downloads are capped while they arrive, and what is logged of a body is a short prefix with
// every byte that is not printable ASCII written as \xNN.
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
    // The most bytes taken for the MD5 text, and for a package name.
    static constexpr std::int64_t kMaxMD5TextBytes = 256;
    static constexpr std::size_t kMaxNameBytes = 128;
    // The most bytes of a body, and of a problem (an error text, what a check found), that a
    // log line shows.
    static constexpr std::size_t kLogPrefixBytes = 64;
    static constexpr std::size_t kLogProblemBytes = 200;

    // Whether an MD5 text may serve as a package's file name in the data folder: 1 to
    // kMaxNameBytes printable ASCII characters other than space, "/" and "\", neither "." nor
    // "..", without the temporary files' marker ".tmp-", and naming none of the game's own
    // files there ("settings.json", "lotusreach.log", "lotusreach-prev.log", nor one of them
    // followed by "." and more), whatever the case.
    static bool IsPlainFileName(std::string_view text);
    // Why `package`, named by `md5Text`, is not a package the game may store and run on;
    // absent when it is one (what the worker checks, here on the calling thread).
    static std::optional<std::string> CheckPackage(std::vector<std::uint8_t> package,
                                                   std::string_view md5Text);
    // At most `maxBytes` of `text` for a log line, every byte outside printable ASCII as \xNN,
    // and the whole length when it was cut.
    static std::string ForLog(std::string_view text, std::size_t maxBytes = kLogPrefixBytes);

    // ---- Engine hooks.
    // Sweeps the temporary files that package writes of dead processes left in the data
    // folder, then shows the version text on the label, if there is one.
    void Start() override;
    // Goes on asking for frames if the counter climbs.
    void OnEnable() override;
    // The status step.
    void Update() override;
    ConfigUpdater() = default;
    // A copy has the timeouts; Instantiate then gives it the (remapped) version label. A download
    // in progress belongs to the original.
    ConfigUpdater(const ConfigUpdater& other);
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
    // Finds the package named `md5` (stored as `file`, shipped as a resource, or downloaded
    // from `url`), checks it, keeps it as `file` and finishes with it.
    engine::Routine DownloadConfigBin(std::string url, std::string file, std::string md5);
    // Sweeps the temporary files of package writes that died before their rename.
    static void SweepTemporaries();
    // Ends the package stage: status Complete, then the package `file` (if any) installed as
    // the source (from `package` when it was just checked) and loaded.
    void Finish(const std::optional<std::string>& file, const std::optional<std::string>& md5,
                std::optional<ConfigFileUnpack> package = std::nullopt);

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
