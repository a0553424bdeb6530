// The configuration downloader against nginx: the folder that `lotusreach-data pack` makes is
// served as static files by an nginx of its own (a free loopback port, a temporary prefix and
// configuration), and the game's settings point at it through a command-line settings file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/config/UpdaterFixture.h"

// Checks the whole route from packing to updating with real programs. The test runs the packer as
// a child process, starts an nginx child on the folder it filled, writes a settings file holding
// that server's address, then runs one update pass and compares what was stored with the packed
// bytes. Port, configuration and process belong together: each start attempt picks a port, writes
// it into the configuration and only then spawns nginx. Whoever reaps the child must also reset
// the process id, because later steps take a positive id for a live server.
extern char** environ;

using updaterfixture::ConfigSnapshot;
using updaterfixture::Status;
using updaterfixture::UpdaterTest;

namespace {

// Starts `argv` as a child process; its process id, or -1.
pid_t Spawn(const std::vector<std::string>& argv)
{
    // These pointers borrow the strings in argv, which outlive the call; the cast only satisfies
    // the non-const parameter type of posix_spawn.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn does not search PATH, so argv[0] has to be a path. A valid process id does not
    // prove that the program ran: a failed exec may show up only as exit status 127.
    return posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) == 0 ? child : -1;
}

// Runs `argv` to its end; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv)
{
    const pid_t child = Spawn(argv);
    int status = 0;
    // A child ended by a signal has no exit status and also gives -1, which no real status (0 to
    // 255) can equal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A loopback port that was free a moment ago.
int FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one; getsockname then writes the chosen port
    // back into this structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool Accepts(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Ports travel in network byte order: 8080 is 0x1F90, and without htons a little-endian
    // machine would ask for 0x901F, which is 36895.
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return connected;
}

// An nginx serving `root` as static files on 127.0.0.1, in the foreground of a child process
// with everything it writes under `prefix`; stopped when the object goes.
class Nginx {
public:
    Nginx(const std::filesystem::path& prefix, const std::filesystem::path& root)
    {
        std::filesystem::create_directories(prefix / "temp");
        // A port taken between the probe and nginx's bind makes nginx exit: try another.
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt) {
            port = FreePort();
            const std::filesystem::path conf = prefix / "nginx.conf";
            std::ofstream(conf) << Config(prefix, root);
            pid = Spawn({NGINX_EXECUTABLE, "-e", (prefix / "error.log").string(), "-p", prefix.string(), "-c",
                         conf.string()});
            // Stop leaves pid at -1, so the loop tries again with a new port; after a success pid
            // stays positive and ends the loop.
            if (!WaitUntilServing()) {
                Stop();
            }
        }
    }
    ~Nginx() { Stop(); }

    bool Serving() const { return pid > 0; }
    // The closing slash matters, since the updater appends "lotusreach/1.0.0" to the setting with
    // no separator of its own.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    std::string Config(const std::filesystem::path& prefix, const std::filesystem::path& root) const
    {
        const std::string temp = (prefix / "temp").string();
        // With no daemon and no master process, the spawned process is the server itself, so pid
        // is the one to signal and reap.
        return "daemon off;\nmaster_process off;\nworker_processes 1;\n"
               "error_log " +
               (prefix / "error.log").string() + ";\npid " + (prefix / "nginx.pid").string() +
               ";\n"
               "events { worker_connections 16; }\n"
               "http {\n  access_log off;\n"
               "  client_body_temp_path " +
               temp + "/body;\n  proxy_temp_path " + temp +
               "/proxy;\n"
               "  fastcgi_temp_path " +
               temp + "/fastcgi;\n  uwsgi_temp_path " + temp +
               "/uwsgi;\n"
               "  scgi_temp_path " +
               temp +
               "/scgi;\n"
               "  types { text/plain md5; application/octet-stream bin; }\n"
               "  server { listen 127.0.0.1:" +
               std::to_string(port) + "; root " + root.string() +
               "; }\n"
               "}\n";
    }

    bool WaitUntilServing()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG gives 0 while the child runs. Once it returns pid the child is reaped and
            // the system may reuse the id, so it must be forgotten here.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;  // it has exited
                return false;
            }
            if (Accepts(port)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On a timeout pid is still positive, which lets the constructor's Stop end the child.
        return false;
    }

    void Stop()
    {
        // The guard is essential: kill with -1 would signal every process this user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    pid_t pid = -1;
    int port = 0;
};

}  // namespace

TEST_F(UpdaterTest, NginxServesAPackedFolderThatTheGameUpdatesFrom)
{
    // A sibling of the data folder, so that nothing made here turns up in DataFiles().
    const std::filesystem::path work = dataFolder.string() + "-nginx";
    const std::filesystem::path site = work / "www";
    const std::filesystem::path folder = site / "lotusreach" / "1.0.0";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(RunToEnd({LOTUSREACH_DATA, "pack", updaterfixture::ResourcesFolder() + "/configs", "-o",
                        (folder / "config.bin").string()}),
              0);
    // The text is used untrimmed because it becomes the stored file's name; a line end in it would
    // make the updater refuse it.
    const std::string md5 = *engine::FileSystem::ReadAllText((folder / "config.md5").string());
    const std::string package = *engine::FileSystem::ReadAllText((folder / "config.bin").string());

    Nginx nginx(work / "nginx", site);
    ASSERT_TRUE(nginx.Serving()) << "nginx (" << NGINX_EXECUTABLE << ") did not start; see "
                                 << (work / "nginx/error.log");
    const std::filesystem::path settings = work / "appConfig.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // InitInstance runs.
    std::ofstream(settings) << R"({"UpdateConfigURL": ")" << nginx.Url() << R"("})";
    AppConfig::SetCommandLineFile(settings.string());
    AppConfig::InitInstance();

    engine::LogCapture log;
    EXPECT_EQ(RunPass(), Status::unknow);
    // Success is logged at error level too, so this exact match also rules out any failure entry.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"更新config成功"});
    EXPECT_EQ(ConfigsLoader::Instance().ConfigVersion(), md5);
    EXPECT_EQ(DataFiles(), (std::map<std::string, std::string>{{md5, package}}));
    const ConfigSnapshot now = ConfigSnapshot::Take();
    EXPECT_EQ(now.events, before.events);
    EXPECT_EQ(now.surnames, before.surnames);
    std::filesystem::remove_all(work);
}
