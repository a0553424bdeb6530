#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/WaitUntil.h"

namespace engine {

class HttpClient;

// One HTTP GET run in the background by HttpClient: it is sent at once and advances each time
// the frame loop polls the network, so nothing waits for the server. A routine awaits it with
// `co_await request->WaitForCompletion()`. When it is done, exactly one of three things holds:
// a network error (no whole response: bad address, refused or dropped connection, a timeout, a
// body cut short, a certificate that does not verify), an HTTP error (a whole response with a
// status of 400 or more), or success. Redirects are followed (at most five, HTTP and HTTPS
// only); TLS peers and host names are verified. A request may cap its body: a response that
// declares a larger length, or whose bytes pass the cap while they arrive, ends the transfer
// there as a network error, so no more than the cap is ever held. Destroying the request (or
// Abort) ends the transfer.
class HttpRequest {
public:
    // Limits of one request, in seconds.
    struct Timeouts {
        // Up to the connection (and the TLS handshake) being made.
        float connect = 10.0f;
        // The whole transfer, connecting included.
        float total = 60.0f;
    };

    // Sends a GET for `url` (only http:// and https:// addresses are fetched).
    static std::shared_ptr<HttpRequest> Get(const std::string& url, Timeouts timeouts);
    // The same with a body of at most `maxBodyBytes` bytes.
    static std::shared_ptr<HttpRequest> Get(const std::string& url, Timeouts timeouts,
                                            std::int64_t maxBodyBytes);
    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // ---- Completion.
    // Whether the transfer has ended, one way or another.
    bool IsDone() const { return done; }
    // Awaitable in a routine: goes on once the request is done.
    WaitUntil WaitForCompletion() const;
    // Ends the transfer now; the request becomes done with a network error "aborted".
    void Abort();

    // ---- Result (meaningful once done).
    // Done without a whole response.
    bool IsNetworkError() const { return networkError; }
    // Done with a whole response whose status is 400 or more.
    bool IsHttpError() const { return httpError; }
    // What went wrong: the transfer's failure, or the status line ("HTTP/1.1 404 Not Found") of
    // an HTTP error; absent on success.
    const std::optional<std::string>& Error() const { return error; }
    // The response status, 0 when none arrived.
    long ResponseCode() const { return responseCode; }
    // The body as received.
    const std::vector<std::uint8_t>& Bytes() const { return body; }
    // The body, moved out of the request (it is empty afterwards).
    std::vector<std::uint8_t> TakeBytes() { return std::move(body); }
    // The body as text (its bytes unchanged).
    std::string Text() const { return std::string(body.begin(), body.end()); }
    // The address asked for.
    const std::string& Url() const { return url; }

private:
    friend class HttpClient;

    explicit HttpRequest(std::string address);
    // libcurl callbacks.
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    // Makes room in the body of a capped request for `arriving` more bytes, never past the cap.
    void Reserve(size_t arriving);
    // Records the transfer's end (called by HttpClient with libcurl's result code).
    void Complete(int resultCode);
    // Records a failure that ends the request without a transfer.
    void Fail(std::string text);

    // ---- The transfer.
    std::string url;
    void* handle = nullptr;  // CURL*
    std::string errorBuffer;
    std::string statusLine;
    // The body cap (negative: none) and whether a response went past it.
    std::int64_t maxBody = -1;
    bool bodyTooLarge = false;

    // ---- Result.
    bool done = false;
    bool networkError = false;
    bool httpError = false;
    std::optional<std::string> error;
    long responseCode = 0;
    std::vector<std::uint8_t> body;
};

}  // namespace engine
