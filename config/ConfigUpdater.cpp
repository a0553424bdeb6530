/*
 * Runs the configuration update as a counter that moves once a frame and starts two downloads on
 * the way: an MD5 text, then the package it names. Update starts a stage when the counter reaches
 * that stage's start value; the routines run beside it and set the counter themselves when they
 * succeed. The first stage leaves its text in `configBinMD5`, which the second needs for the file
 * name, the check and the version. Finish ends the update, and when it is given a file it also
 * switches the loader to that package and reloads the tables.
 */
#include "config/ConfigUpdater.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "config/ConfigPackageCheck.h"
#include "config/ConfigsLoader.h"
#include "config/GameVersion.h"
#include "config/PackageStoreJob.h"
#include "config/StringConfig.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/HttpRequest.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Log.h"
#include "engine/services/Resources.h"
#include "engine/ui/Text.h"

namespace {

using Status = ConfigUpdater::Status;

// The source is shared by all updaters. As a static inside the function it is created on first
// use, so it can be set at any point of the start-up.
std::function<std::optional<std::string>()>& UpdateConfigURLSource()
{
    static std::function<std::optional<std::string>()> source;
    return source;
}

Status Next(Status status)
{
    // 255 wraps to 0.
    return static_cast<Status>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(status) + 1));
}

// Set by a successful MD5 download (and by the MD5 stage without an address).
constexpr Status kMD5Done = static_cast<Status>(31);
// Set when the MD5 stage starts.
constexpr Status kMD5Started = static_cast<Status>(2);
// Set when the package stage starts.
constexpr Status kBinStarted = static_cast<Status>(36);

}  // namespace

void ConfigUpdater::Register(engine::ComponentRegistry& registry)
{
    registry.Register<ConfigUpdater>("ConfigUpdater",
                                     [](ConfigUpdater& updater, const engine::LayoutSettings& settings) {
                                         settings.Read("connectTimeout", updater.connectTimeout);
                                         settings.Read("timeout", updater.timeout);
                                     });
}

void ConfigUpdater::SetUpdateConfigURLSource(std::function<std::optional<std::string>()> source)
{
    UpdateConfigURLSource() = std::move(source);
}

std::optional<std::string> ConfigUpdater::DownloadBase()
{
    const auto& source = UpdateConfigURLSource();
    // An empty std::function must not be called, so an unset source counts as having no address.
    const std::optional<std::string> url = source ? source() : std::nullopt;
    if (!url || url->empty()) {
        return std::nullopt;
    }
    // Nothing is put between the first two parts, so the address has to bring its own separator:
    // "X/", "A" and "1" give "X/A/1".
    return kiln::CoreModule::CompositeFormat::Format(
        "{0}{1}/{2}", *url, std::string(GameVersion::loginAppName), std::string(GameVersion::engineVersion));
}

// Decides whether a downloaded text may serve as a file name in the data folder. The text is not
// trimmed, so a line end after the MD5 is enough to have it refused. Separators and the names "."
// and ".." are refused because they would lead out of the folder.
bool ConfigUpdater::IsPlainFileName(std::string_view text)
{
    if (text.empty() || text.size() > kMaxNameBytes || text == "." || text == "..") {
        return false;
    }
    // Printable ASCII only: no NUL that ends the name early for the file system, no line end or
    // terminal escape that reaches a log, no bytes that are no text.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || byte == '/' || byte == '\\') {
            return false;
        }
    }
    // Compared in lowercase because on a file system that ignores case "Settings.JSON" would be
    // the same file as "settings.json".
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Temporary files are named "<name>.tmp-<pid>".
    if (lower.find(".tmp-") != std::string::npos) {
        return false;
    }
    // The data folder also holds the settings store's file, the logs, the history of past lives,
    // the achievements and the life in progress, and files named after them
    // ("settings.json.lock", "history.json.corrupt").
    for (const std::string_view own : {"settings.json", "lotusreach.log", "lotusreach-prev.log",
                                       "history.json", "achievements.json", "life.json"}) {
        // Refuses the name itself and the name followed by a dot: "life.json" and "life.json.lock"
        // are refused, "life.jsonx" and "mylife.json" are not. The size is compared first so that
        // the index is read only when a further character exists.
        if (lower.starts_with(own) && (lower.size() == own.size() || lower[own.size()] == '.')) {
            return false;
        }
    }
    return true;
}

void ConfigUpdater::Start()
{
    SweepTemporaries();
    if (mEngineVersion != nullptr) {
        mEngineVersion->SetText(
            StringConfig::GetFormatValue("Update_0", std::string(GameVersion::engineVersion)));
    }
}

void ConfigUpdater::Update()
{
    switch (mCurrentStatus) {
        case Status::unknow:
        case Status::DownloadConfigMD5Wait:
        case Status::DownloadConfigBinWait:
            break;
        case Status::DownloadConfigMD5Start:
            // The counter is set before the stage starts because the stage may set it too: without
            // an address StartDownloadConfigMD5 moves it to kMD5Done at once. In the other order
            // that value would be overwritten.
            mCurrentStatus = kMD5Started;
            StartDownloadConfigMD5();
            break;
        case Status::DownloadConfigBinStart:
            // Set first for the same reason: StartDownloadConfigBin can call Finish directly, and
            // its Complete must remain.
            mCurrentStatus = kBinStarted;
            StartDownloadConfigBin();
            break;
        case Status::Complete:
            // Complete is left again by the next Update, so code that polls the status has little
            // time to see it.
            mCurrentStatus = Status::unknow;
            break;
        default:
            mCurrentStatus = Next(mCurrentStatus);
            break;
    }
    // Tested after the switch, on the new value. At rest or in a wait state no frame is requested,
    // and Update stays idle until SetCounter gives it a value that climbs.
    if (Climbing()) {
        RequestNextFrame();  // the counter moves once a frame
    }
}

// Copies only the two timeouts. The counter, the MD5 text and the file path are left out, so a
// clone does not take over an update that is under way.
ConfigUpdater::ConfigUpdater(const ConfigUpdater& other)
    : engine::Component(other), connectTimeout(other.connectTimeout), timeout(other.timeout)
{
}

std::unique_ptr<engine::Component> ConfigUpdater::Clone() const
{
    return std::make_unique<ConfigUpdater>(*this);
}

void ConfigUpdater::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mEngineVersion", &ConfigUpdater::mEngineVersion);
}

void ConfigUpdater::OnEnable()
{
    // Sets the value it already has, for the sake of the frame request: a counter set while the
    // component was disabled was stored without one and begins to move here.
    SetCounter(mCurrentStatus);
}

void ConfigUpdater::StartUpdate()
{
    SetCounter(Status::DownloadConfigMD5Start);
}

void ConfigUpdater::OnUpdateConfigFinished()
{
    SetCounter(Status::unknow);
}

void ConfigUpdater::SetStatus(Status status)
{
    SetCounter(status);
}

bool ConfigUpdater::Climbing() const
{
    return mCurrentStatus != Status::unknow && mCurrentStatus != Status::DownloadConfigMD5Wait &&
           mCurrentStatus != Status::DownloadConfigBinWait;
}

void ConfigUpdater::SetCounter(Status status)
{
    mCurrentStatus = status;
    // Update runs only on an enabled component; OnEnable comes back here.
    if (Climbing() && IsEnabled()) {
        RequestNextFrame();
    }
}

void ConfigUpdater::StartDownloadConfigMD5()
{
    const std::optional<std::string> base = DownloadBase();
    if (!base) {
        // The package stage then ends at once.
        SetCounter(kMD5Done);
        return;
    }
    StartRoutine(DownloadConfigMD5(*base + "/config.md5"));
}

void ConfigUpdater::StartDownloadConfigBin()
{
    const std::optional<std::string> base = DownloadBase();
    // Without an address or an MD5 text the update ends as complete but names no file, so the
    // source in force and its tables stay as they are.
    if (!base || !configBinMD5) {
        Finish(std::nullopt, std::nullopt);
        return;
    }
    const std::string md5 = *configBinMD5;
    // The MD5 text itself is the file name, so packages with different texts are kept side by
    // side. IsPlainFileName has vetted it before it was stored in `configBinMD5`.
    const std::string file = engine::FileSystem::PersistentDataPath() + "/" + md5;
    configBinFile = file;
    if (ConfigsLoader::Instance().HasFileProviderForBin(file, md5)) {
        // Already the source in force: nothing to read, check or load.
        Finish(file, md5);
        return;
    }
    StartRoutine(DownloadConfigBin(*base + "/config.bin", file, md5));
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait. On a failure it logs
// and returns without setting the counter, so kMD5Done is reached from here only with a usable
// text.
engine::Routine ConfigUpdater::DownloadConfigMD5(std::string url)
{
    const std::shared_ptr<engine::HttpRequest> request = engine::HttpRequest::Get(
        url, engine::HttpRequest::Timeouts{connectTimeout, timeout}, kMaxMD5TextBytes);
    co_await request->WaitForCompletion();
    if (request->IsHttpError() || request->IsNetworkError()) {
        engine::Log::Error(StringConfig::GetFormatValue(
            "Update_6", ForLog(request->Error().value_or(""), kLogProblemBytes)));
        co_return;
    }
    std::string body = request->Text();
    if (!IsPlainFileName(body)) {
        engine::Log::Error(StringConfig::GetFormatValue("Update_6", ForLog(body)));
        co_return;
    }
    // Stored before the counter moves on, because the package stage treats a missing text as
    // nothing to download.
    configBinMD5 = std::move(body);
    SetCounter(kMD5Done);
}

// Tries three places in order: the file stored under this name, a packaged resource named by the
// MD5 text, and the download. A stored file that passes is used as it is; bytes from the other two
// go through the same Store job before Finish gets them.
engine::Routine ConfigUpdater::DownloadConfigBin(std::string url, std::string file, std::string md5)
{
    if (engine::FileSystem::Exists(file)) {
        const std::unique_ptr<PackageStoreJob> stored = PackageStoreJob::Reread(file, md5);
        co_await stored->WaitForCompletion();
        PackageStoreJob::Result result = stored->TakeResult();
        if (result.package) {
            // Hands over the reader the job has already built, so the loader need not open the
            // file again.
            Finish(file, md5, std::move(result.package));
            co_return;
        }
        // A file an earlier version kept without checking it: never loaded, fetched again.
        engine::Log::Warning("the stored config package " + file +
                             " is not used: " + ForLog(result.problem.value_or(""), kLogProblemBytes));
    }
    std::vector<std::uint8_t> package;
    if (std::optional<std::vector<std::uint8_t>> packaged = engine::Resources::LoadBytes(md5)) {
        package = std::move(*packaged);
    } else {
        // The response is capped at the size limit ConfigPackageCheck applies, 96 * 1024 * 1024 =
        // 100663296 bytes, so a larger body is not taken in only to be refused later.
        const std::shared_ptr<engine::HttpRequest> request =
            engine::HttpRequest::Get(url, engine::HttpRequest::Timeouts{connectTimeout, timeout},
                                     ConfigPackageCheck::kMaxPackageBytes);
        co_await request->WaitForCompletion();
        if (request->IsHttpError() || request->IsNetworkError() || request->Bytes().empty()) {
            // An empty body has no error text: it fills in as nothing.
            engine::Log::Error(StringConfig::GetFormatValue(
                "Update_7", ForLog(request->Error().value_or(""), kLogProblemBytes)));
            co_return;
        }
        package = request->TakeBytes();
    }
    const std::unique_ptr<PackageStoreJob> store = PackageStoreJob::Store(std::move(package), md5, file);
    co_await store->WaitForCompletion();
    PackageStoreJob::Result result = store->TakeResult();
    // Looked at before the package, so that a write failure is raised as an exception and not
    // logged as a package that was refused.
    if (result.writeFailed) {
        throw std::runtime_error("cannot write the config package " + file);
    }
    if (!result.package) {
        engine::Log::Error(StringConfig::GetFormatValue(
            "Update_7", ForLog("config.bin: " + result.problem.value_or(""), kLogProblemBytes)));
        co_return;
    }
    Finish(file, md5, std::move(result.package));
}

// Runs the whole check within the call, with no way to stop it, and drops the reader; only the
// verdict is kept.
std::optional<std::string> ConfigUpdater::CheckPackage(std::vector<std::uint8_t> package,
                                                       std::string_view md5Text)
{
    std::string problem;
    if (!ConfigPackageCheck::Open(std::move(package), md5Text, problem)) {
        return "config.bin: " + problem;
    }
    return std::nullopt;
}

// Makes text from outside fit for one log line. Bytes outside printable ASCII are written as hex,
// so a line feed becomes "\x0a". The backslash is escaped too, as "\x5c", so an escape in the log
// cannot be confused with the same characters in the input.
std::string ConfigUpdater::ForLog(std::string_view text, std::size_t maxBytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text.substr(0, maxBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0F];
        }
    }
    // The limit counts input bytes, and the shown text can be up to four times as long through
    // escapes. For 5000 bytes and a limit of 200, the first 200 are shown, followed by "... (5000
    // bytes)".
    if (text.size() > maxBytes) {
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return shown;
}

void ConfigUpdater::SweepTemporaries()
{
    // Passes on the same name rule that DownloadConfigMD5 applies to its text, so a change to the
    // rule reaches both uses.
    PackageStoreJob::SweepTemporaries(engine::FileSystem::PersistentDataPath(),
                                      &ConfigUpdater::IsPlainFileName);
}

void ConfigUpdater::Finish(const std::optional<std::string>& file, const std::optional<std::string>& md5,
                           std::optional<ConfigFileUnpack> package)
{
    // Set before the loading, so an exception from the loader leaves the counter at Complete and
    // not in the middle of the package stage.
    SetCounter(Status::Complete);
    if (file) {
        ConfigsLoader& loader = ConfigsLoader::Instance();
        // With a reader the loader takes over the package already checked; without one it gets
        // only the path and the version text, as when StartDownloadConfigBin finds that package
        // already in force.
        if (package) {
            loader.InitFileProviderForBin(*file, md5.value_or(""), std::move(*package));
        } else {
            loader.InitFileProviderForBin(*file, md5.value_or(""));
        }
        // Must follow the switch of the provider, because the tables are filled from whichever
        // source is in force at this moment.
        loader.LoadAllConfigs();
    }
    engine::Log::Error("更新config成功");
}
