/*
 * Runs InspectServer against a real InspectSession over loopback HTTP and checks what it serves,
 * whom it answers, what it lets change, and how it copes with bad input, event-stream watchers,
 * load and shutdown. Running builds the fixture files, the session and the server, and serves on a
 * thread until its destructor stops the server and joins. Tests talk to it through httplib
 * clients, or through raw sockets where a request must be malformed or an event stream read piece
 * by piece. Session state is checked on the session object alongside the HTTP answers.
 */
#include "InspectFixture.h"

#include <lumstylemodel/inspect/InspectServer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lumstylemodel::inspect;
using namespace inspect_test;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// Set as the token of every Running server, so requests can carry it.
constexpr char s_token[] = "0123456789abcdef0123456789abcdef";

// A server on a free loopback port, serving on its own thread.
struct Running {
    // options is taken by value so the token can be set on a copy. The session's chart has no
    // colour column.
    explicit Running(ServerOptions options = {}, std::string const &sheet = s_sheet) : files(sheet) {
        options.token = s_token;
        session = std::make_unique<InspectSession>(files.Options(""));
        server = std::make_unique<InspectServer>(*session, options);
        // Run blocks on this thread until Stop is called.
        thread = std::thread([this] { server->Run(); });
    }
    ~Running() {
        // Stop must come before join; otherwise join would wait on a Run that never returns.
        server->Stop();
        thread.join();
    }
    httplib::Client Client(std::string const &host = "127.0.0.1") const {
        httplib::Client client(host, server->GetPort());
        // Bounds how long a request that gets no answer can hold up a test.
        client.set_read_timeout(std::chrono::seconds(30));
        return client;
    }
    httplib::Headers Authorised() const { return {{"X-Lumstyle-Token", s_token}}; }

    Files files;
    std::unique_ptr<InspectSession> session;
    std::unique_ptr<InspectServer> server;
    std::thread thread;
};

// Sends raw bytes and returns the status line of the answer (empty when the
// server closed the connection without one).
std::string RawRequest(int port, std::string const &bytes) {
    // A raw socket sends the bytes exactly as written, dotted paths and broken headers included.
    int const fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return "no connection";
    }
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // Returns only once the server closes the connection or recv fails, so it depends on the
    // server ending the exchange.
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    // Only the status line is kept. With no CRLF in the answer, find gives npos and the whole
    // answer is returned, which is empty if nothing came back.
    return answer.substr(0, answer.find("\r\n"));
}

TEST(InspectServer, ServesThePageAndTheSessionAndNothingElse) {
    Running running;
    auto client = running.Client();
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->body, HasSubstr("/inspector.js"));
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_THAT(page->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'self'"));
    for (char const *asset : {"/inspector.js", "/inspector.css", "/index.html"})
        EXPECT_EQ(client.Get(asset)->status, 200) << asset;
    auto state = client.Get("/api/state");
    ASSERT_TRUE(state);
    // The state endpoint must report as many parts for chart 0 as the session itself does.
    EXPECT_EQ(Json::parse(state->body)["charts"][0]["parts"].size(), running.session->GetState().charts[0].parts.size());
    // The text endpoint returns the sheet's text verbatim.
    EXPECT_EQ(Json::parse(client.Get("/api/text")->body)["text"], s_sheet);
    // No request path reaches the file system, not even the sheet's own.
    for (std::string const path : {"/chart.styles.json", "/data.csv", "/../../../etc/passwd", "/%2e%2e/etc/passwd",
                                   "/api/../index.html/..", "/api", "/api/statex"})
        EXPECT_EQ(client.Get(path)->status, 404) << path;
    // Sent raw, so the dotted path reaches the server as written.
    EXPECT_EQ(RawRequest(running.server->GetPort(), "GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1:" +
                                                        std::to_string(running.server->GetPort()) + "\r\n\r\n"),
              "HTTP/1.1 404 Not Found");
}

TEST(InspectServer, AnswersOnlyToItsOwnHostName) {
    Running running;
    std::string const port = std::to_string(running.server->GetPort());
    struct Case {
        std::string host; // empty: no Host header
        int status;
    };
    // Only loopback names with the server's exact port pass. A bare host, an extra digit before
    // the port (port 8080 becomes 18080), a longer domain starting with localhost, and a missing
    // Host header all get 403.
    Case const cases[] = {
        {"127.0.0.1:" + port, 200}, {"localhost:" + port, 200}, {"[::1]:" + port, 200},
        {"attacker.example:" + port, 403}, {"127.0.0.1", 403}, {"127.0.0.1:1" + port, 403},
        {"localhost.attacker.example:" + port, 403}, {"", 403},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.host);
        std::string const request =
            "GET /api/state HTTP/1.1\r\n" + (c.host.empty() ? "" : "Host: " + c.host + "\r\n") + "\r\n";
        // The check only asks that the expected code appears in the status line.
        EXPECT_THAT(RawRequest(running.server->GetPort(), request), HasSubstr(std::to_string(c.status)));
    }
}

TEST(InspectServer, ChangesNeedTheTokenAndTheServersOwnOrigin) {
    Running running;
    auto client = running.Client();
    std::string const port = std::to_string(running.server->GetPort());
    std::string const edit = Replace(s_sheet, "#E15759", "#111111");
    struct Case {
        std::string name;
        httplib::Headers headers;
        int status;
    };
    // The token must match in full; the wrong-token case differs only in its last character. An
    // Origin header, when present, must name the server's own address and port.
    Case const cases[] = {
        {"no token", {}, 403},
        {"wrong token", {{"X-Lumstyle-Token", "0123456789abcdef0123456789abcdee"}}, 403},
        {"short token", {{"X-Lumstyle-Token", "0123"}}, 403},
        {"token, other origin", {{"X-Lumstyle-Token", s_token}, {"Origin", "http://attacker.example:" + port}}, 403},
        {"token, own origin", {{"X-Lumstyle-Token", s_token}, {"Origin", "http://127.0.0.1:" + port}}, 200},
        {"token", {{"X-Lumstyle-Token", s_token}}, 200},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The version is read before the posts so that refused posts can be shown to change
        // nothing.
        std::uint64_t const before = running.session->GetVersion();
        for (char const *path : {"/api/sheet", "/api/save"}) {
            auto answer = client.Post(path, c.headers, edit, "text/plain");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, c.status) << path;
            // A refusal still carries a JSON body with a non-empty error message.
            if (c.status == 403) {
                EXPECT_THAT(Json::parse(answer->body)["error"].get<std::string>(), ::testing::Not(::testing::IsEmpty()));
            }
        }
        if (c.status == 403) {
            EXPECT_EQ(running.session->GetVersion(), before);
            EXPECT_EQ(ReadFile(running.files.sheet), s_sheet);
        }
    }
    // The accepted cases ran /api/save, so the edit is now the file's content on disk.
    EXPECT_EQ(ReadFile(running.files.sheet), edit);
}

TEST(InspectServer, EditsAnswerWithTheNewStateAndErrorsAtTheirPlace) {
    Running running;
    auto client = running.Client();
    auto answer = client.Post("/api/sheet", running.Authorised(), Replace(s_sheet, "#E15759", "#ABCDEF"), "text/plain");
    ASSERT_TRUE(answer);
    Json const state = Json::parse(answer->body);
    EXPECT_THAT(state["charts"][0]["svg"].get<std::string>(), HasSubstr("#ABCDEF"));
    // Where the edit's time went, for the browser's tools: the colour is inside one rule.
    EXPECT_THAT(answer->get_header_value("Server-Timing"),
                ::testing::MatchesRegex(R"(read;dur=[0-9.]+;desc="one rule", sheet;dur=[0-9.]+, resolve;dur=[0-9.]+, )"
                                        R"(columns;dur=[0-9.]+, layout;dur=[0-9.]+, render;dur=[0-9.]+, )"
                                        R"(colors;dur=[0-9.]+, state;dur=[0-9.]+)"));
    // The sheet was applied but not saved, so there is no problem and the state is dirty.
    EXPECT_TRUE(state["problem"].is_null());
    EXPECT_TRUE(state["dirty"]);
    // A keystroke: a range of the text of a version; 409 for an older version.
    std::uint64_t const textVersion = state["textVersion"];
    std::size_t const colorAt = Replace(s_sheet, "#E15759", "#ABCDEF").find("#ABCDEF");
    // colorAt + 6 is the last hex digit of "#ABCDEF" ('#' is at +0). Replacing the range [6, 7)
    // with "0" gives "#ABCDE0".
    Json const keystroke = {{"textVersion", textVersion}, {"begin", colorAt + 6}, {"end", colorAt + 7}, {"text", "0"}};
    // The page says which drawing it holds (`drawn`): the answer says what to change in it.
    std::uint64_t const drawn = state["charts"][0]["svgVersion"];
    // drawn names the svgVersion the page holds. The answer then carries a patch from that version
    // instead of the whole svg.
    auto typed = client.Post("/api/edit?drawn=" + std::to_string(drawn), running.Authorised(), keystroke.dump(),
                             "application/json");
    ASSERT_EQ(typed->status, 200) << typed->body;
    Json const patched = Json::parse(typed->body)["charts"][0];
    EXPECT_EQ(patched["patch"]["from"], drawn);
    EXPECT_EQ(patched["patch"]["changes"][0]["value"], "#ABCDE0");
    EXPECT_FALSE(patched.contains("svg"));
    EXPECT_FALSE(typed->get_header_value("Server-Timing").empty());
    EXPECT_THAT(Json::parse(client.Get("/api/state")->body)["charts"][0]["svg"].get<std::string>(),
                HasSubstr("#ABCDE0"));
    // A state request with drawn is also answered with a patch from that version.
    EXPECT_EQ(Json::parse(client.Get("/api/state?drawn=" + std::to_string(drawn))->body)["charts"][0]["patch"]["from"],
              drawn);
    // drawn must be one non-negative integer. A trailing or leading comma, a minus or a semicolon
    // gives 400 on both endpoints.
    for (char const *bad : {"x", "1,", ",1", "-1", "1;2"}) {
        EXPECT_EQ(client.Get(std::string("/api/state?drawn=") + bad)->status, 400) << bad;
        EXPECT_EQ(
            client
                .Post(std::string("/api/edit?drawn=") + bad, running.Authorised(), keystroke.dump(), "application/json")
                ->status,
            400)
            << bad;
    }
    // The keystroke's textVersion is now out of date after the previous edit, so the same range
    // gets 409.
    EXPECT_EQ(client.Post("/api/edit", running.Authorised(), keystroke.dump(), "application/json")->status, 409);
    // Malformed JSON, a body with only the version, and a range whose begin lies after its end all
    // give 400.
    for (std::string const &bad : {std::string("{"), Json{{"textVersion", textVersion}}.dump(),
                                  Json{{"textVersion", textVersion + 1}, {"begin", 9}, {"end", 1}, {"text", ""}}.dump()})
        EXPECT_EQ(client.Post("/api/edit", running.Authorised(), bad, "application/json")->status, 400) << bad;
    EXPECT_EQ(client.Post("/api/edit", keystroke.dump(), "application/json")->status, 403) << "no token";
    auto broken = client.Post("/api/sheet", running.Authorised(), "{\n  \"format\" 12\n}", "text/plain");
    Json const problem = Json::parse(broken->body)["problem"];
    ASSERT_TRUE(running.session->GetState().problem);
    EXPECT_EQ(problem["line"], 2);
    EXPECT_EQ(problem["column"], running.session->GetState().problem->column);
    EXPECT_EQ(problem["message"], running.session->GetState().problem->message);
    // Row 1 of the marks is the second data row, whose group is "b".
    auto explain = client.Get("/api/explain?chart=0&part=marks&row=1");
    ASSERT_EQ(explain->status, 200);
    EXPECT_EQ(Json::parse(explain->body)["row"]["values"]["group"], "b");
    // Missing or non-numeric parameters, a negative row and a nan coordinate give 400. A chart
    // index beyond the one chart gives 404.
    for (char const *bad : {"/api/explain?chart=x&part=marks", "/api/explain?part=marks", "/api/explain?chart=0",
                            "/api/explain?chart=0&part=marks&row=-1", "/api/pick?chart=0&x=1", "/api/pick?chart=0&x=a&y=1",
                            "/api/pick?chart=0&x=1&y=nan", "/api/pick?x=1&y=1"})
        EXPECT_EQ(client.Get(bad)->status, 400) << bad;
    EXPECT_EQ(client.Get("/api/explain?chart=3&part=marks")->status, 404);
    EXPECT_EQ(client.Get("/api/pick?chart=3&x=1&y=1")->status, 404);
    auto picked = client.Get("/api/pick?chart=0&x=1.5&y=1.5");
    ASSERT_EQ(picked->status, 200);
    // This pick is expected to hit no mark, so only the view part is listed.
    EXPECT_EQ(Json::parse(picked->body)["parts"], Json::array({"view"}));
    // The sheet has two layers, so a pointer to layer 9 finds nothing.
    EXPECT_EQ(client.Get("/api/locate?pointer=/layers/9")->status, 404);
}

TEST(InspectServer, RefusesOversizedAndMalformedRequestsAndKeepsServing) {
    ServerOptions options;
    // A 1024-byte limit, so the 4096-byte body below must get 413.
    options.maxRequestBytes = 1024;
    Running running(options);
    auto client = running.Client();
    std::string const port = std::to_string(running.server->GetPort());
    auto big = client.Post("/api/sheet", running.Authorised(), std::string(4096, ' '), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    // Not HTTP, an unknown HTTP version, a 20000-character path, a huge Content-Length with a
    // one-byte body, and a 20000-character header.
    std::string const requests[] = {
        "GARBAGE\r\n\r\n",
        "GET / HTTP/9.9\r\nHost: 127.0.0.1:" + port + "\r\n\r\n",
        "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n",
        "POST /api/sheet HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 99999999999\r\n\r\n{",
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nX: " + std::string(20000, 'x') + "\r\n\r\n",
    };
    for (std::string const &request : requests) {
        SCOPED_TRACE(request.substr(0, 40));
        std::string const status = RawRequest(running.server->GetPort(), request);
        // A 4xx answer, or the connection closed without serving it.
        if (!status.empty()) {
            EXPECT_THAT(status, ::testing::MatchesRegex("HTTP/1\\.1 4[0-9][0-9] .*"));
        }
        // After each bad request the server must still answer a normal one.
        EXPECT_EQ(client.Get("/api/state")->status, 200);
    }
    // An unsupported method gets 404, and no request in this test touched the sheet file.
    EXPECT_EQ(client.Delete("/api/sheet")->status, 404);
    EXPECT_EQ(ReadFile(running.files.sheet), s_sheet);
}

// All ones marks a stream refused with 503; no version in these tests comes near it.
constexpr std::uint64_t s_turnedAway = ~std::uint64_t(0);

// Reads an event stream, as a browser's EventSource does, until it names
// `target` or the stream ends; returns the last version it named. Counts the
// stream in `opened` once the server accepted it.
std::uint64_t Watch(Running const &running, std::uint64_t since, std::uint64_t target, std::atomic<int> *opened = nullptr) {
    int const port = running.server->GetPort();
    int const fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        ADD_FAILURE() << "cannot connect";
        return 0;
    }
    std::string const request = "GET /api/events?since=" + std::to_string(since) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(port) + "\r\nAccept: text/event-stream\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::uint64_t last = 0;
    std::string pending;
    bool headers = false;
    char buffer[4096];
    // Stops once a version at or beyond target has been named, or when the stream ends.
    while (last < target) {
        ssize_t const got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(got));
        if (!headers) {
            std::size_t const end = pending.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            headers = true;
            if (!pending.starts_with("HTTP/1.1 200")) {
                // Any other status returns 0, which no awaited target matches.
                last = pending.starts_with("HTTP/1.1 503") ? s_turnedAway : 0;
                break;
            }
            // The count rises only after a 200 header, so waiting on it means the stream is open
            // before any edit is made.
            if (opened)
                ++*opened;
            pending.erase(0, end + 4);
        }
        // Chunked framing aside, each event is "event: version\ndata: N\n\n".
        for (std::size_t at; (at = pending.find("data: ")) != std::string::npos;) {
            std::size_t const end = pending.find('\n', at);
            if (end == std::string::npos)
                break;
            // The digits after "data: " up to the newline are the version.
            last = std::stoull(pending.substr(at + 6, end - at - 6));
            pending.erase(0, end + 1);
        }
    }
    close(fd);
    return last;
}

TEST(InspectServer, WatchersLearnOfEveryChange) {
    Running running;
    std::uint64_t const start = running.session->GetVersion();
    std::atomic<int> opened{0};
    std::uint64_t seen = 0;
    std::thread watcher([&] { seen = Watch(running, start, start + 1, &opened); });
    // Waiting until the stream is open makes the edit arrive as a live event, not as the current
    // version on connect.
    while (opened == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    running.session->Edit(Replace(s_sheet, "#E15759", "#222222"));
    watcher.join();
    EXPECT_EQ(seen, start + 1);
    // A watcher that missed versions hears of the current one at once.
    EXPECT_EQ(Watch(running, 0, 1), start + 1);
}

TEST(InspectServer, WatchersBeyondTheLimitAreTurnedAway) {
    ServerOptions options;
    options.maxWatchers = 2;
    Running running(options);
    std::uint64_t const start = running.session->GetVersion();
    std::atomic<int> opened{0};
    std::vector<std::thread> watchers;
    for (int i = 0; i < 2; ++i)
        watchers.emplace_back([&] { Watch(running, start, start + 1, &opened); });
    while (opened < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto client = running.Client();
    // The two open streams fill the limit, so a third gets 503.
    auto refused = client.Get("/api/events?since=" + std::to_string(start));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    // The edit sends both watchers their target, so their threads return and can be joined.
    running.session->Edit(Replace(s_sheet, "#E15759", "#333333"));
    for (std::thread &watcher : watchers)
        watcher.join();
}

long ResidentKilobytes() {
    std::string const status = ReadFile("/proc/self/status");
    std::size_t const at = status.find("VmRSS:");
    // VmRSS is given in kilobytes. stol skips the spaces before the number, and a missing field
    // gives 0.
    return at == std::string::npos ? 0 : std::stol(status.substr(at + 6));
}

// 50 pages watch while edits arrive and other pages read the state: every
// watcher hears of the last edit, every answer is the one asked for, and
// memory does not grow with the number of edits.
TEST(InspectServer, LoadFiftyWatchersWhileEditsArrive) {
    constexpr int watcherCount = 50;
    constexpr int editsPerRound = 40;
    constexpr int readerCount = 4;
    // Streams of pages that went away end at the next event or heartbeat;
    // a short heartbeat frees the first round's before the second opens.
    ServerOptions options;
    // A 50 ms heartbeat ends the first round's finished streams before the second round's watchers
    // connect.
    options.heartbeat = std::chrono::milliseconds(50);
    Running running(options);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    [[maybe_unused]] long residentAfterFirstRound = 0; // read only without sanitizers
    for (int round = 0; round < 2; ++round) {
        std::uint64_t const start = running.session->GetVersion();
        // Each watcher waits for the version 40 edits ahead of the round's start.
        std::uint64_t const target = start + editsPerRound;
        std::atomic<int> opened{0};
        std::vector<std::uint64_t> heard(watcherCount);
        std::vector<std::thread> threads;
        // A page turned away (the last round's streams not yet ended) tries
        // again, as a browser's EventSource does.
        for (int i = 0; i < watcherCount; ++i)
            threads.emplace_back([&, i] {
                // A watcher turned away with 503 sleeps 20 ms and tries again until the deadline.
                while (std::chrono::steady_clock::now() < deadline &&
                       (heard[i] = Watch(running, start, target, &opened)) == s_turnedAway)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
        while (opened < watcherCount && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // All 50 streams must be open before the first edit is posted.
        ASSERT_EQ(opened, watcherCount);
        std::atomic<bool> editing{true};
        std::atomic<int> wrongReads{0};
        for (int i = 0; i < readerCount; ++i) {
            // Each reader counts any failed read and any version lower than one it saw before;
            // versions must never go back.
            threads.emplace_back([&] {
                auto client = running.Client();
                std::uint64_t last = 0;
                while (editing) {
                    auto state = client.Get("/api/state");
                    if (!state || state->status != 200) {
                        ++wrongReads;
                        continue;
                    }
                    std::uint64_t const version = Json::parse(state->body)["version"];
                    if (version < last)
                        ++wrongReads;
                    last = version;
                }
            });
        }
        auto client = running.Client();
        for (int edit = 0; edit < editsPerRound; ++edit) {
            char color[8];
            // A colour unique to each edit, for example round 1, edit 10 gives "#010A42". The
            // buffer holds its seven characters plus the NUL.
            std::snprintf(color, sizeof color, "#%02X%02X%02X", round, edit, 0x42);
            auto answer = client.Post("/api/sheet", running.Authorised(), Replace(s_sheet, "#E15759", color), "text/plain");
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->status, 200);
            Json const state = Json::parse(answer->body);
            // Each accepted edit advances the version by exactly one.
            EXPECT_EQ(state["version"], start + edit + 1);
            EXPECT_THAT(state["charts"][0]["svg"].get<std::string>(), HasSubstr(color));
        }
        editing = false;
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(wrongReads, 0);
        // Every watcher must have heard the round's last version, so no event was lost under load.
        for (int i = 0; i < watcherCount; ++i)
            EXPECT_EQ(heard[i], target) << "watcher " << i;
        if (round == 0)
            residentAfterFirstRound = ResidentKilobytes();
    }
    // Past the deadline, the waits above may have given up early, so the round's results would not
    // count.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A second round of the same load needs no more than a little more memory.
    constexpr long slackKilobytes = 16 * 1024;
    // The slack is 16 MiB over the first round's resident size.
    EXPECT_LT(ResidentKilobytes(), residentAfterFirstRound + slackKilobytes);
#endif
}

TEST(InspectServer, StopEndsWatchersAndRunReturns) {
    // Held by pointer so the server can be destroyed while the watcher is still reading.
    auto running = std::make_unique<Running>();
    std::atomic<int> opened{0};
    // The target s_turnedAway is never reached, so Watch returns only when the server ends the
    // stream.
    std::thread watcher([&] { Watch(*running, running->session->GetVersion(), s_turnedAway, &opened); });
    while (opened == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto const start = std::chrono::steady_clock::now();
    running.reset(); // stops and joins the serving thread
    watcher.join();
    // Destroying Running stops the server; its open event stream must end within five seconds as
    // well.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(InspectServer, AStopBeforeRunStartsServingIsKept) {
    Files files;
    InspectSession session(files.Options());
    InspectServer server(session, {});
    server.Stop();
    auto const start = std::chrono::steady_clock::now();
    // A Stop called before Run makes Run return promptly instead of serving.
    server.Run();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(InspectServer, APortInUseIsAnError) {
    Running running;
    ServerOptions options;
    options.port = running.server->GetPort();
    // Binding happens in the constructor, so a port already in use throws InspectError there.
    EXPECT_THROW(InspectServer(*running.session, options), InspectError);
}

TEST(InspectServer, TheStartAddressCarriesAFreshToken) {
    Files files;
    InspectSession session(files.Options());
    InspectServer first(session, {});
    InspectServer second(session, {});
    // With no token given, each server makes its own 32-character token, different between
    // servers.
    EXPECT_EQ(first.GetToken().size(), 32u);
    EXPECT_NE(first.GetToken(), second.GetToken());
    // The start address is the loopback address and port with the token as a query parameter.
    EXPECT_EQ(first.GetUrl(), "http://127.0.0.1:" + std::to_string(first.GetPort()) + "/?token=" + first.GetToken());
}

} // namespace
