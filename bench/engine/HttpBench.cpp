// What the engine's HTTP requests cost the frame loop:
//   Poll/Idle          one poll of the client with nothing in flight (every frame pays it),
//   Poll/InFlight/N    one poll with N requests waiting on a server that never answers,
//   Get/Loopback/B     a whole GET of B bytes from a server on 127.0.0.1, polled in a loop
//                      (the game polls once a frame, so it sees the result a frame later).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/HttpClient.h"
#include "engine/scene/HttpRequest.h"

namespace {

// A loopback listener that takes connections into its backlog and never answers.
class SilentListener {
public:
    SilentListener()
    {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(socket, 256);
        socklen_t size = sizeof(address);
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(socket); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    int socket = -1;
    int port = 0;
};

void BM_Poll_Idle(benchmark::State& state)
{
    engine::HttpClient& client = engine::HttpClient::Instance();
    for (auto _ : state) {
        client.Poll();
    }
}
BENCHMARK(BM_Poll_Idle)->Name("Poll/Idle");

void BM_Poll_InFlight(benchmark::State& state)
{
    SilentListener listener;
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        requests.push_back(engine::HttpRequest::Get(listener.Url() + std::to_string(i), {10.0f, 600.0f}));
    }
    engine::HttpClient& client = engine::HttpClient::Instance();
    for (int i = 0; i < 50; ++i) {
        client.Poll();  // connected and sent: from here on each poll only finds nothing to read
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) {
        client.Poll();
    }
    state.counters["in_flight"] = client.InFlight();
}
BENCHMARK(BM_Poll_InFlight)->Name("Poll/InFlight")->Arg(1)->Arg(2)->Arg(16);

void BM_Get_Loopback(benchmark::State& state)
{
    httplib::Server server;
    // Headers and body go out in two writes: without this, Nagle's rule and the delayed ACK
    // add 40 ms to every small response.
    server.set_tcp_nodelay(true);
    const std::string body(static_cast<size_t>(state.range(0)), 'x');
    server.Get("/file", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/file";
    engine::HttpClient& client = engine::HttpClient::Instance();
    for (auto _ : state) {
        const auto request = engine::HttpRequest::Get(url);
        while (!request->IsDone()) {
            client.Poll();
        }
        if (request->Bytes().size() != body.size()) {
            state.SkipWithError("short body");
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    server.stop();
    listener.join();
}
BENCHMARK(BM_Get_Loopback)->Name("Get/Loopback")->Arg(32)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
