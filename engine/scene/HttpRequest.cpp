#include "engine/scene/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/scene/HttpClient.h"

namespace engine {

namespace {

long Milliseconds(float seconds)
{
    return seconds <= 0.0f ? 0L : static_cast<long>(seconds * 1000.0f + 0.5f);
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url)
{
    return Get(url, Timeouts{});
}

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, Timeouts timeouts)
{
    return Get(url, timeouts, -1);
}

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, Timeouts timeouts,
                                              std::int64_t maxBodyBytes)
{
    HttpClient& client = HttpClient::Instance();
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    request->maxBody = maxBodyBytes;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        request->Fail("libcurl could not make a request");
        return request;
    }
    request->handle = easy;
    request->errorBuffer.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer.data());
    // Only web addresses, also after a redirect (a setting cannot make this read a local file).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Peer and host verification stay at libcurl's default: on.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(timeouts.connect));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(timeouts.total));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    if (maxBodyBytes >= 0) {
        // A declared length over the cap is refused before any of the body comes; OnBody holds
        // the cap for a body without one.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    }
    if (!client.Add(*request)) {
        request->Fail("libcurl could not start the request");
        return request;
    }
    // Send at once rather than at the next frame (connecting never blocks).
    client.Poll();
    return request;
}

HttpRequest::HttpRequest(std::string address) : url(std::move(address)) {}

HttpRequest::~HttpRequest()
{
    if (handle != nullptr) {
        HttpClient::Instance().Remove(*this);
        curl_easy_cleanup(static_cast<CURL*>(handle));
    }
}

WaitUntil HttpRequest::WaitForCompletion() const
{
    return WaitUntil([this] { return done; });
}

void HttpRequest::Abort()
{
    if (done) {
        return;
    }
    if (handle != nullptr) {
        HttpClient::Instance().Remove(*this);
    }
    Fail("aborted");
}

size_t HttpRequest::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<HttpRequest*>(self);
    const size_t bytes = size * count;
    if (request->maxBody >= 0 && static_cast<std::int64_t>(request->body.size() + bytes) > request->maxBody) {
        // Fewer bytes taken than given ends the transfer.
        request->bodyTooLarge = true;
        request->body = std::vector<std::uint8_t>();
        return 0;
    }
    request->Reserve(bytes);
    request->body.insert(request->body.end(), data, data + bytes);
    return bytes;
}

size_t HttpRequest::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<HttpRequest*>(self);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue): its status line and body count.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        request->statusLine = line;
        request->body.clear();
    }
    return bytes;
}

void HttpRequest::Reserve(size_t arriving)
{
    if (maxBody < 0 || body.size() + arriving <= body.capacity()) {
        return;
    }
    // Room for the whole body at once, so it is never copied while it grows: the declared length
    // (a larger one was refused before the body came), else the cap itself (address space only
    // until the bytes arrive).
    curl_off_t declared = -1;
    curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    const auto cap = static_cast<size_t>(maxBody);
    const size_t needed = body.size() + arriving;
    body.reserve(declared >= 0 && static_cast<size_t>(declared) >= needed
                     ? std::min(static_cast<size_t>(declared), cap)
                     : cap);
}

void HttpRequest::Complete(int resultCode)
{
    CURL* easy = static_cast<CURL*>(handle);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    done = true;
    if (resultCode == CURLE_FILESIZE_EXCEEDED || bodyTooLarge) {
        networkError = true;
        body = std::vector<std::uint8_t>();
        error = "the response is larger than the " + std::to_string(maxBody) + " bytes it may have";
        return;
    }
    if (resultCode != CURLE_OK) {
        networkError = true;
        const std::string detail = errorBuffer.c_str();
        error = detail.empty() ? std::string(curl_easy_strerror(static_cast<CURLcode>(resultCode))) : detail;
        return;
    }
    if (responseCode >= 400) {
        httpError = true;
        error = statusLine.empty() ? "HTTP " + std::to_string(responseCode) : statusLine;
    }
}

void HttpRequest::Fail(std::string text)
{
    done = true;
    networkError = true;
    error = std::move(text);
}

}  // namespace engine
