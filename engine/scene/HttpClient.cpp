/*
 * Carries every HttpRequest on one libcurl multi handle. Add gives a request's easy handle to
 * libcurl and records it in a map; Poll moves all transfers on, looks up the request behind each
 * finished easy handle, takes it out and tells it the result. The map holds plain pointers and
 * owns nothing, so a request must leave it before it dies, which its destructor sees to through
 * Remove.
 */
#include "engine/scene/HttpClient.h"

#include <curl/curl.h>

#include <stdexcept>
#include <vector>

#include "engine/scene/HttpRequest.h"

namespace engine {

namespace {

HttpClient* gClient = nullptr;

}  // namespace

HttpClient& HttpClient::Instance()
{
    // Never destroyed: requests held by objects destroyed at exit still find it.
    if (gClient == nullptr) {
        gClient = new HttpClient();
    }
    return *gClient;
}

void HttpClient::PollIfStarted()
{
    if (gClient != nullptr) {
        gClient->Poll();
    }
}

HttpClient::HttpClient()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw std::runtime_error("libcurl could not be initialised");
    }
    multi = curl_multi_init();
    if (multi == nullptr) {
        throw std::runtime_error("libcurl could not make a multi handle");
    }
}

void HttpClient::Poll()
{
    if (requests.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi), &running);
    // Collect first: completing a request may destroy others (a routine that holds them ends).
    std::vector<std::pair<void*, int>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // The handle and result are copied out because a message does not survive the removal
            // of its easy handle.
            finished.emplace_back(message->easy_handle, static_cast<int>(message->data.result));
        }
    }
    for (const auto& [easy, result] : finished) {
        auto found = requests.find(easy);
        if (found == requests.end()) {
            continue;
        }
        HttpRequest* request = found->second;
        // Only detaches the easy handle; the request still owns it, and Complete reads the
        // response code from it.
        Remove(*request);
        request->Complete(result);
    }
}

bool HttpClient::Add(HttpRequest& request)
{
    if (curl_multi_add_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(request.handle)) != CURLM_OK) {
        return false;
    }
    // Recorded only after libcurl accepts the handle, so Remove does nothing for a refused
    // request.
    requests[request.handle] = &request;
    return true;
}

void HttpClient::Remove(HttpRequest& request)
{
    auto found = requests.find(request.handle);
    if (found == requests.end()) {
        return;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(request.handle));
    requests.erase(found);
}

}  // namespace engine
