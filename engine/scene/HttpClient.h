#pragma once

#include <map>

namespace engine {

class HttpRequest;

// The background side of HttpRequest: one libcurl multi handle that carries every request in
// flight on the main thread, without threads of its own and without ever blocking. The frame
// loop polls it once at the start of every frame; each poll moves the transfers as far as the
// data already there allows and marks finished requests done. Made on first use; lives for
// the rest of the process.
class HttpClient {
public:
    static HttpClient& Instance();
    // Polls the client if it has been made (the frame loop's call; costs nothing otherwise).
    static void PollIfStarted();

    // Moves every transfer on and completes the finished ones.
    void Poll();
    // The number of requests in flight.
    int InFlight() const { return static_cast<int>(requests.size()); }

private:
    friend class HttpRequest;

    HttpClient();
    ~HttpClient() = default;

    // Starts carrying `request` (its easy handle is set up); false when libcurl refuses it.
    bool Add(HttpRequest& request);
    // Stops carrying `request` (no effect when it is not carried).
    void Remove(HttpRequest& request);

    void* multi = nullptr;  // CURLM*
    // Easy handle -> request, for the requests in flight.
    std::map<void*, HttpRequest*> requests;
};

}  // namespace engine
