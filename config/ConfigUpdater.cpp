#include "config/ConfigUpdater.h"

#include <exception>
#include <stdexcept>

#include "config/ConfigFileUnpack.h"
#include "config/ConfigsLoader.h"
#include "config/GameVersion.h"
#include "config/StringConfig.h"
#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/Log.h"
#include "engine/services/Resources.h"
#include "engine/ui/Text.h"

namespace {

using Status = ConfigUpdater::Status;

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
    const std::optional<std::string> url = source ? source() : std::nullopt;
    if (!url || url->empty()) {
        return std::nullopt;
    }
    return kiln::CoreModule::CompositeFormat::Format(
        "{0}{1}/{2}", *url, std::string(GameVersion::loginAppName), std::string(GameVersion::engineVersion));
}

bool ConfigUpdater::IsPlainFileName(std::string_view text)
{
    // A NUL would end the name early for the file system ("..\0x" would name the parent).
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void ConfigUpdater::Start()
{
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
            mCurrentStatus = kMD5Started;
            StartDownloadConfigMD5();
            break;
        case Status::DownloadConfigBinStart:
            mCurrentStatus = kBinStarted;
            StartDownloadConfigBin();
            break;
        case Status::Complete:
            mCurrentStatus = Status::unknow;
            break;
        default:
            mCurrentStatus = Next(mCurrentStatus);
            break;
    }
    if (Climbing()) {
        RequestNextFrame();  // the counter moves once a frame
    }
}

std::unique_ptr<engine::Component> ConfigUpdater::Clone() const
{
    auto copy = std::make_unique<ConfigUpdater>();
    copy->connectTimeout = connectTimeout;
    copy->timeout = timeout;
    return copy;
}

void ConfigUpdater::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mEngineVersion", &ConfigUpdater::mEngineVersion);
}

void ConfigUpdater::OnEnable()
{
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
    if (!base || !configBinMD5) {
        Finish(std::nullopt, std::nullopt);
        return;
    }
    const std::string md5 = *configBinMD5;
    const std::string file = engine::FileSystem::PersistentDataPath() + "/" + md5;
    configBinFile = file;
    if (engine::FileSystem::Exists(file)) {
        Finish(file, md5);
        return;
    }
    if (const auto packaged = engine::Resources::LoadBytes(md5)) {
        if (const auto problem = StorePackage(*packaged, file)) {
            engine::Log::Error(StringConfig::GetFormatValue("Update_7", *problem));
            return;
        }
        Finish(file, md5);
        return;
    }
    StartRoutine(DownloadConfigBin(*base + "/config.bin", file, md5));
}

engine::Routine ConfigUpdater::DownloadConfigMD5(std::string url)
{
    const std::shared_ptr<engine::HttpRequest> request =
        engine::HttpRequest::Get(url, engine::HttpRequest::Timeouts{connectTimeout, timeout});
    co_await request->WaitForCompletion();
    if (request->IsHttpError() || request->IsNetworkError()) {
        engine::Log::Error(StringConfig::GetFormatValue("Update_6", request->Error().value_or("")));
        co_return;
    }
    std::string body = request->Text();
    if (!IsPlainFileName(body)) {
        engine::Log::Error(StringConfig::GetFormatValue("Update_6", body));
        co_return;
    }
    configBinMD5 = std::move(body);
    SetCounter(kMD5Done);
}

engine::Routine ConfigUpdater::DownloadConfigBin(std::string url, std::string file, std::string md5)
{
    const std::shared_ptr<engine::HttpRequest> request =
        engine::HttpRequest::Get(url, engine::HttpRequest::Timeouts{connectTimeout, timeout});
    co_await request->WaitForCompletion();
    if (request->IsHttpError() || request->IsNetworkError() || request->Bytes().empty()) {
        // An empty body has no error text: it fills in as nothing.
        engine::Log::Error(StringConfig::GetFormatValue("Update_7", request->Error().value_or("")));
        co_return;
    }
    if (const auto problem = StorePackage(request->Bytes(), file)) {
        engine::Log::Error(StringConfig::GetFormatValue("Update_7", *problem));
        co_return;
    }
    Finish(file, md5);
}

std::optional<std::string> ConfigUpdater::CheckPackage(const std::vector<std::uint8_t>& package)
{
    try {
        const ConfigFileUnpack unpack(package);
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            unpack.GetRecordBytes(record);
        }
    } catch (const std::exception& error) {
        return std::string("config.bin: ") + error.what();
    }
    return std::nullopt;
}

std::optional<std::string> ConfigUpdater::StorePackage(const std::vector<std::uint8_t>& package,
                                                       const std::string& file)
{
    if (std::optional<std::string> problem = CheckPackage(package)) {
        return problem;
    }
    if (!engine::FileSystem::WriteAllBytes(file, package)) {
        throw std::runtime_error("cannot write the config package " + file);
    }
    return std::nullopt;
}

void ConfigUpdater::Finish(const std::optional<std::string>& file, const std::optional<std::string>& md5)
{
    SetCounter(Status::Complete);
    if (file) {
        ConfigsLoader& loader = ConfigsLoader::Instance();
        loader.InitFileProviderForBin(*file, md5.value_or(""));
        loader.LoadAllConfigs();
    }
    engine::Log::Error("更新config成功");
}
