// HTTP GETs against servers on loopback: bodies as text and bytes, HTTP errors, network errors
// (refused, dropped, cut short, too slow, not a web address, a certificate that does not
// verify), redirects, aborting, a cap on the body, and a routine that awaits a request across
// frames.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/driver/SceneDriver.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HttpClient.h"
#include "engine/scene/HttpRequest.h"
#include "tests/engine/ClosingServer.h"
#include "tests/engine/LoopbackServer.h"

using engine::HttpRequest;
using loopback::Reply;

namespace {

// Polls the client until `request` is done (at most ten seconds).
void Finish(const HttpRequest& request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frames run here, so the client has to be polled by hand.
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        engine::HttpClient::Instance().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT_TRUE leaves only this function. The calling test goes on with its own checks after a
    // failure here.
    ASSERT_TRUE(request.IsDone()) << request.Url();
}

// Short limits, so that a reply the server holds back becomes a network error while Finish is
// still waiting.
const HttpRequest::Timeouts kShort{2.0f, 0.4f};

// A component whose routine fetches one address and keeps the outcome.
class Fetcher : public engine::Component {
public:
    explicit Fetcher(std::string address) : url(std::move(address)) {}
    void Start() override { StartRoutine(Fetch()); }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Fetcher>(*this); }

    engine::Routine Fetch()
    {
        // The routine keeps its own pointer across the wait. Dropping the last pointer to a
        // request ends its transfer.
        const std::shared_ptr<HttpRequest> request = HttpRequest::Get(url);
        co_await request->WaitForCompletion();
        text = request->Text();
        // Set last, so whoever sees it true can already read the text.
        finished = true;
    }

    std::string url;
    std::string text;
    bool finished = false;
};

}  // namespace

TEST(HttpRequest, AWholeResponseGivesItsBodyAsTextAndBytes)
{
    loopback::LoopbackServer server;
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. The space after \xff also ends the escape; a "b" right behind it would be read as
    // another hex digit.
    const std::string binary("\x00\x01\xff body", 8);
    server.Serve("/data.bin", Reply::Whole(200, binary));
    const auto request = HttpRequest::Get(server.Url() + "data.bin");
    Finish(*request);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), std::nullopt);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), binary);
    EXPECT_EQ(request->Bytes(), std::vector<std::uint8_t>(binary.begin(), binary.end()));
    // A finished request no longer counts as in flight, even while a pointer to it is still held.
    EXPECT_EQ(engine::HttpClient::Instance().InFlight(), 0);
}

TEST(HttpRequest, AStatusOf400OrMoreIsAnHttpErrorNamedByItsStatusLine)
{
    loopback::LoopbackServer server;
    const struct {
        int status;
        std::string line;
    } cases[] = {{404, "HTTP/1.1 404 Not Found"},
                 {500, "HTTP/1.1 500 Internal Server Error"},
                 {403, "HTTP/1.1 403 Forbidden"}};
    for (const auto& c : cases) {
        // Replaces the reply for the same path in each round.
        server.Serve("/x", Reply::Whole(c.status, "page"));
        const auto request = HttpRequest::Get(server.Url() + "x");
        Finish(*request);
        EXPECT_TRUE(request->IsHttpError()) << c.status;
        EXPECT_FALSE(request->IsNetworkError());
        EXPECT_EQ(request->ResponseCode(), c.status);
        // The error is the whole status line, while the body of the error page remains readable.
        EXPECT_EQ(request->Error(), c.line);
        EXPECT_EQ(request->Text(), "page");
    }
}

TEST(HttpRequest, NoWholeResponseIsANetworkError)
{
    loopback::LoopbackServer server;
    loopback::ClosingServer closing;
    // The body has 1000 bytes and is cut after 400, so the response starts well but never becomes
    // whole.
    server.Serve("/cut", Reply::Cut(std::string(1000, 'x'), 400));
    server.Serve("/headers-only", Reply::Cut("abc", 0));
    server.Serve("/slow", Reply::Held("late"));
    int refusedPort = 0;
    {
        // The server lives only inside this block. Afterwards nothing listens on its port, and a
        // connection to it is refused.
        const loopback::ClosingServer gone;
        refusedPort = gone.Port();
    }
    // The last two are not web addresses. They too must come back as a request that ends in an
    // error, not as an exception from Get.
    const std::string addresses[] = {
        server.Url() + "cut",
        server.Url() + "headers-only",
        server.Url() + "slow",
        closing.Url() + "anything",
        "http://127.0.0.1:" + std::to_string(refusedPort) + "/refused",
        "file:///etc/hostname",
        "not an address",
    };
    for (const std::string& address : addresses) {
        const auto request = HttpRequest::Get(address, kShort);
        Finish(*request);
        EXPECT_TRUE(request->IsNetworkError()) << address;
        EXPECT_FALSE(request->IsHttpError()) << address;
        // The wording differs with the cause, so only the presence of a message is checked.
        EXPECT_TRUE(request->Error().has_value() && !request->Error()->empty()) << address;
    }
    // The "/slow" reply is still held after its request has given up, so it is let go before the
    // servers are destroyed.
    server.Release();
}

TEST(HttpRequest, ABodyPastItsCapEndsTheTransferThere)
{
    // 64 * 1024 = 65536, the number expected in the error message below.
    constexpr std::int64_t kCap = 64 * 1024;
    loopback::LoopbackServer server;
    // 2 GiB that are never held: declared up front, or chunked without a length.
    constexpr size_t kHuge = size_t{2} << 30;
    server.Serve("/declared", Reply::Streamed(std::string(4096, '\0'), kHuge, true));
    server.Serve("/chunked", Reply::Streamed(std::string(4096, '\0'), kHuge, false));
    // The two sides of the limit: 65537 bytes fail, and exactly 65536 bytes pass.
    server.Serve("/one-over", Reply::Whole(200, std::string(kCap + 1, 'x')));
    server.Serve("/at-the-cap", Reply::Whole(200, std::string(kCap, 'x')));
    for (const char* path : {"declared", "chunked", "one-over"}) {
        // The larger second limit leaves time for the cap to end the transfer; with kShort a slow
        // run could end in a timeout instead.
        const auto request = HttpRequest::Get(server.Url() + path, HttpRequest::Timeouts{2.0f, 20.0f}, kCap);
        Finish(*request);
        EXPECT_TRUE(request->IsNetworkError()) << path;
        EXPECT_EQ(request->Error(), "the response is larger than the 65536 bytes it may have") << path;
        // What arrived before the cap was passed is not handed out.
        EXPECT_TRUE(request->Bytes().empty()) << path;
    }
    const auto whole = HttpRequest::Get(server.Url() + "at-the-cap", kShort, kCap);
    Finish(*whole);
    EXPECT_FALSE(whole->IsNetworkError());
    EXPECT_EQ(whole->Bytes().size(), static_cast<size_t>(kCap));
}

TEST(HttpRequest, RedirectsAreFollowedToWebAddressesOnly)
{
    loopback::LoopbackServer server;
    server.Serve("/new", Reply::Whole(200, "moved here"));
    server.Serve("/old", Reply::Redirect(server.Url() + "new"));
    server.Serve("/to-file", Reply::Redirect("file:///etc/hostname"));
    const auto moved = HttpRequest::Get(server.Url() + "old");
    Finish(*moved);
    // The code belongs to the final response, not to the redirect that led there.
    EXPECT_EQ(moved->ResponseCode(), 200);
    EXPECT_EQ(moved->Text(), "moved here");
    const auto toFile = HttpRequest::Get(server.Url() + "to-file");
    Finish(*toFile);
    EXPECT_TRUE(toFile->IsNetworkError());
    // Nothing from the local file may appear as a body.
    EXPECT_TRUE(toFile->Text().empty());
}

TEST(HttpRequest, AbortingOrDroppingARequestEndsItsTransfer)
{
    loopback::LoopbackServer server;
    server.Serve("/slow", Reply::Held("late"));
    const auto aborted = HttpRequest::Get(server.Url() + "slow");
    EXPECT_FALSE(aborted->IsDone());
    // The request is done as soon as Abort returns, without a poll in between.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_TRUE(aborted->IsNetworkError());
    EXPECT_EQ(aborted->Error(), "aborted");
    {
        // This is the test's only pointer to the request, so leaving the block drops it and the
        // count falls from 1 to 0. That the count is 1 and not 2 shows that the aborted request
        // has already left.
        const auto dropped = HttpRequest::Get(server.Url() + "slow");
        EXPECT_EQ(engine::HttpClient::Instance().InFlight(), 1);
    }
    EXPECT_EQ(engine::HttpClient::Instance().InFlight(), 0);
    server.Release();
}

TEST(HttpRequest, ARoutineAwaitsItWhileFramesGoOn)
{
    loopback::LoopbackServer server;
    server.Serve("/held", Reply::Held("at last"));
    engine::SceneDriver driver;
    auto* fetcher = engine::GameObject::Create("Fetcher")->AddComponent<Fetcher>(server.Url() + "held");
    // The server holds the request: frames keep running and the routine keeps waiting.
    const int first = driver.FrameCount();
    // Waits until the server really holds the request; otherwise the 100 frames below might pass
    // before it arrived. With at least 1 ms for each of the 10000 rounds, it gives up after ten
    // seconds or more.
    for (int i = 0; i < 10000 && server.Holding() == 0; ++i) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Holding(), 1);
    driver.Step(100);
    // The loop above has stepped frames as well, so the difference can be more than 100.
    EXPECT_GE(driver.FrameCount() - first, 100);
    EXPECT_FALSE(fetcher->finished);
    server.Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The routine resumes while frames run, so the loop has to keep stepping and not just sleep.
    while (!fetcher->finished && std::chrono::steady_clock::now() < deadline) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fetcher->finished);
    EXPECT_EQ(fetcher->text, "at last");
}

TEST(HttpRequest, AnHttpsPeerWhoseCertificateDoesNotVerifyIsRefused)
{
    // A self-signed certificate for 127.0.0.1, made for this test alone.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* certificate = X509_new();
    // The stored number is one less than the version, so 2 means an X.509 version 3 certificate.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from a minute ago until an hour from now, so its dates are no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    // The length -1 lets OpenSSL measure the string, and the second -1 appends the entry at the
    // end of the name.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The issuer equals the subject, and the certificate is signed with its own key. Signing comes
    // last because the signature covers the fields set above.
    X509_set_issuer_name(certificate, name);
    ASSERT_GT(X509_sign(certificate, key, EVP_sha256()), 0);
    {
        // The block makes sure the server is gone before the certificate and key it was given are
        // freed.
        httplib::SSLServer server(certificate, key);
        ASSERT_TRUE(server.is_valid());
        server.Get("/config.md5", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("trusted?", "text/plain");
        });
        // Binding first makes the port known before the listener starts. Listening blocks, so it
        // gets a thread of its own.
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread listener([&server] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto request =
            HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/config.md5", {5.0f, 10.0f});
        Finish(*request);
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_TRUE(request->Text().empty());
        // The message has to name the certificate; a timeout or a refused connection would be a
        // network error as well.
        EXPECT_NE(request->Error().value_or("").find("certificate"), std::string::npos)
            << request->Error().value_or("");
        // Stopping makes the listening call return. Without it join would wait forever, and
        // destroying an unjoined thread ends the program.
        server.stop();
        listener.join();
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
}
