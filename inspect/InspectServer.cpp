/*
 * Serves the inspection page and its JSON API over HTTP with cpp-httplib. A pre-routing handler
 * sets headers on every response and refuses connections the bounded task queue had no room for.
 * It also checks the Host header and, for POST, the Origin and a per-server token; the routes then
 * call the InspectSession for state, text, explanations, picks, edits and saving. Event streams
 * each hold a worker and long-poll the session for new versions. Run starts a thread that polls
 * the sheet file for outside changes, then blocks in the accept loop until Stop wakes the watcher,
 * the streams and the listener.
 */
#include <lumstylemodel/inspect/InspectServer.h>

#include "inspect/Assets.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <random>
#include <thread>

namespace lumstylemodel::inspect {

namespace {

using Json = nlohmann::json;

// Every POST must carry the server's token in this header; GET requests need only an allowed Host.
constexpr char s_tokenHeader[] = "X-Lumstyle-Token";
constexpr char s_jsonType[] = "application/json; charset=utf-8";
// Sixteen random bytes, written as 32 lowercase hex digits.
constexpr std::size_t s_tokenBytes = 16;
constexpr char s_drawnExpected[] = "drawn: expected the svgVersion of each chart's drawing, such as drawn=4,7";
// A client that sends nothing for this long is dropped; also bounds how long
// a refused connection holds the accepting thread.
constexpr std::chrono::seconds s_readTimeout{2};
// Bounds how long sending one response may take.
constexpr std::chrono::seconds s_writeTimeout{5};

// Only the codes the handlers send; NotFound and PayloadTooLarge are also the cases the error
// handler words specially.
enum HttpStatus : int {
    Ok = 200,
    BadRequest = 400,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    Conflict = 409,
    PayloadTooLarge = 413,
    InternalError = 500,
    Unavailable = 503,
};

// Each byte is the low eight bits of one std::random_device draw.
std::string RandomToken() {
    std::random_device device;
    std::string token;
    constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < s_tokenBytes; ++i) {
        auto const byte = static_cast<unsigned>(device()) & 0xFFu;
        token += digits[byte >> 4];
        token += digits[byte & 0xF];
    }
    return token;
}

// Compares in time independent of where the texts differ.
bool SameSecret(std::string const &a, std::string const &b) {
    // A length mismatch returns at once; equal lengths are compared over every byte, OR-ing each
    // XOR so the loop never ends early.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Every error body is {"error": message}, so the page reads all failures one way.
void SendError(httplib::Response &response, int status, std::string const &message) {
    response.status = status;
    response.set_content(Json{{"error", message}}.dump(), s_jsonType);
}

// Set by the task queue while a connection beyond the limit is answered on
// the accepting thread: the request is refused without being served.
thread_local bool t_refusing = false;

// Worker threads with a bounded number of connections waiting for one.
class BoundedPool : public httplib::TaskQueue {
public:
    // All threads start at construction and wait in Work until jobs come or shutdown is called.
    BoundedPool(std::size_t threads, std::size_t maxWaiting) : m_maxWaiting(maxWaiting) {
        for (std::size_t i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~BoundedPool() override { shutdown(); }

    // A job over the waiting limit, or after shutdown, runs right here on the accepting thread
    // with t_refusing set. The pre-routing handler then answers it 503 at once instead of letting
    // it queue without bound.
    void enqueue(std::function<void()> job) override {
        {
            std::unique_lock lock(m_mutex);
            if (m_jobs.size() < m_maxWaiting && !m_shutdown) {
                m_jobs.push_back(std::move(job));
                m_wake.notify_one();
                return;
            }
        }
        t_refusing = true;
        job();
        t_refusing = false;
    }

    // A second call returns at the flag, so the destructor may follow an explicit shutdown without
    // joining twice. The joins wait for the workers to finish the jobs already queued.
    void shutdown() override {
        {
            std::lock_guard lock(m_mutex);
            if (m_shutdown)
                return;
            m_shutdown = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                // Waits for a job or for shutdown; after shutdown the queued jobs are still worked
                // off before the thread returns.
                m_wake.wait(lock, [this] { return m_shutdown || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return; // shut down, nothing left to answer
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs outside the lock, so other workers can take jobs meanwhile.
            job();
        }
    }

    std::size_t m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_shutdown = false;
};

// The library listens with a backlog of 5, which drops connections when a
// few dozen pages open at once; listen() again widens it.
class Server : public httplib::Server {
public:
    // Calls listen() again on the bound socket with the larger backlog, capped at SOMAXCONN; this
    // only works after binding.
    void WidenBacklog(std::size_t backlog) {
        ::listen(svr_sock_, static_cast<int>(std::min<std::size_t>(backlog, SOMAXCONN)));
    }
    // Makes the accepting loop end, also when it has not started yet (which
    // the library's stop() misses).
    void ShutDownListener() {
        // Shutting the socket down makes a blocked or later accept fail, which ends
        // listen_after_bind.
        socket_t const listener = svr_sock_;
        if (listener != INVALID_SOCKET)
            ::shutdown(listener, SHUT_RDWR);
    }
};

// Takes whole text only: empty text, a sign, trailing characters or a value too large for size_t
// give none.
std::optional<std::size_t> ParseIndex(std::string const &text) {
    std::size_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// `drawn=V,V,...`: the svgVersion of the drawing the page holds, by chart
// (InspectSession::GetStateJson); empty when the request has no such list
// (the whole state is sent then), none when the list is malformed.
std::optional<std::vector<std::uint64_t>> ParseDrawn(httplib::Request const &request) {
    std::vector<std::uint64_t> drawn;
    if (!request.has_param("drawn"))
        return drawn;
    std::string const list = request.get_param_value("drawn");
    // Splits on commas, keeping an empty last piece: "4,7" gives {4, 7}, while "", "4," or "4,,7"
    // fail because an empty piece does not parse.
    for (std::size_t begin = 0; begin <= list.size();) {
        std::size_t const end = std::min(list.find(',', begin), list.size());
        auto const version = ParseIndex(list.substr(begin, end - begin));
        if (!version)
            return std::nullopt;
        drawn.push_back(*version);
        begin = end + 1;
    }
    return drawn;
}

// Same rules as ParseIndex, for a finite double: "12.5" passes, while "12px", "inf" and "nan" do
// not.
std::optional<double> ParseCoordinate(std::string const &text) {
    double value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

using Clock = std::chrono::steady_clock;

// The stages of an edit as a Server-Timing header, which the browser's
// developer tools (and PerformanceResourceTiming) show beside the request:
// "read;dur=0.21;desc="one rule", sheet;dur=0.05, ...", in milliseconds.
std::string ServerTiming(EditTimings const &timings, Clock::duration stateJson) {
    // Each stage is written as "name;dur=ms" with three decimals and joined by ", "; a one-rule
    // read of 0.21 ms comes first as read;dur=0.210;desc="one rule".
    std::string header;
    auto const add = [&](char const *name, Clock::duration duration, char const *description = nullptr) {
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", std::chrono::duration<double, std::milli>(duration).count());
        header += (header.empty() ? "" : ", ") + std::string(name) + ";dur=" + number;
        if (description)
            header += ";desc=\"" + std::string(description) + "\"";
    };
    add("read", timings.read, timings.oneRule ? "one rule" : "whole text");
    add("sheet", timings.sheet);
    add("resolve", timings.resolve);
    add("columns", timings.columns);
    add("layout", timings.layout);
    add("render", timings.render);
    add("colors", timings.colors);
    add("state", stateJson);
    return header;
}

} // namespace

class InspectServer::Impl {
public:
    Impl(InspectSession &session, ServerOptions options);

    bool IsAllowedHost(std::string const &host) const;
    void Route();
    void Watch();

    // Only a reference is kept, so the session must outlive the server.
    InspectSession &session;
    ServerOptions options;
    std::string token;
    // The bound port, used both in the Host checks and in the printed address.
    int port = 0;
    Server server;
    // Open event streams, checked against options.maxWatchers when a stream opens and given back
    // by its Stream on destruction.
    std::atomic<std::size_t> watchers{0};
    std::atomic<std::size_t> busyWorkers{0};
    // Set by Stop; Run, Watch and each event stream read it to end.
    std::atomic<bool> stopping{false};
    // Guards the wait in Watch, so Stop's notify cannot fall between Watch's check of stopping and
    // its sleep.
    std::mutex watchMutex;
    std::condition_variable watchWake;
};

InspectServer::Impl::Impl(InspectSession &givenSession, ServerOptions givenOptions)
    : session(givenSession), options(std::move(givenOptions)) {
    // An empty token in the options means one is made at random.
    token = options.token.empty() ? RandomToken() : options.token;
    // One worker per event stream besides the request workers, so watchers
    // never starve requests.
    std::size_t const threads = options.workerThreads + options.maxWatchers;
    std::size_t const maxWaiting = options.maxWaitingConnections;
    // The library asks this factory for its task queue, which gives the pool the summed thread
    // count and the waiting limit.
    server.new_task_queue = [threads, maxWaiting] { return new BoundedPool(threads, maxWaiting); };
    // Address reuse for a quick restart, but not port sharing (the library's
    // default), which would let another program listen on this port too.
    server.set_socket_options([](socket_t socket) {
        int const yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each connection carries one request and is then closed.
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(s_readTimeout);
    server.set_write_timeout(s_writeTimeout);
    // Bodies above this make the library answer 413, which the error handler words.
    server.set_payload_max_length(options.maxRequestBytes);
    // Routes are set before binding. If binding fails, the constructor throws below, so a
    // constructed Impl always holds a port.
    Route();
    // Port 0 asks for any free port, and bind_to_any_port returns it or -1; a fixed port is kept
    // on success and becomes -1 on failure.
    if (options.port == 0)
        port = server.bind_to_any_port(options.host);
    else
        port = server.bind_to_port(options.host, options.port) ? options.port : -1;
    if (port >= 0)
        server.WidenBacklog(options.maxWaitingConnections);
    if (port < 0)
        throw InspectError("cannot listen on " + options.host + " port " + std::to_string(options.port) +
                           ": the port is taken or the host is not an address of this machine");
}

// The Host must name a loopback name or the configured host, followed by this server's port: on
// port 8080, "localhost:8080" passes, but "localhost" or another name on 8080 does not.
bool InspectServer::Impl::IsAllowedHost(std::string const &host) const {
    std::string const suffix = ":" + std::to_string(port);
    for (std::string const &name : {std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]"),
                                    options.host}) {
        if (host == name + suffix)
            return true;
    }
    return false;
}

void InspectServer::Impl::Route() {
    // Runs before routing for every request, assets included, so the headers below are on every
    // response.
    server.set_pre_routing_handler([this](httplib::Request const &request, httplib::Response &response) {
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Referrer-Policy", "no-referrer"); // the page's address holds the token
        response.set_header("X-Frame-Options", "DENY");
        // Set for a connection the pool had no room for; it is answered without touching the
        // session.
        if (t_refusing) {
            SendError(response, Unavailable, "too many connections; try again");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!IsAllowedHost(request.get_header_value("Host"))) {
            SendError(response, Forbidden, "this server answers only to its own address (the Host header names " +
                                               std::string(request.has_header("Host") ? "another" : "no") + " host)");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (request.method == "POST") {
            std::string const origin = request.get_header_value("Origin");
            if (!origin.empty() && !IsAllowedHost(origin.substr(origin.find("://") == std::string::npos
                                                                     ? 0
                                                                     : origin.find("://") + 3))) {
                SendError(response, Forbidden, "requests from another site may not change anything");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!SameSecret(request.get_header_value(s_tokenHeader), token)) {
                SendError(response, Forbidden,
                          "a change needs the token of the address the server printed (header X-Lumstyle-Token)");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Unhandled lets the router go on to the matching route.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Each built-in asset is served at its own path, and index.html also answers at "/".
    for (detail::Asset const &asset : detail::GetAssets()) {
        auto const serve = [&asset](httplib::Request const &, httplib::Response &response) {
            response.set_header("Content-Security-Policy",
                                "default-src 'self'; img-src 'self' data:; style-src 'self'; "
                                "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
            response.set_content(asset.content.data(), asset.content.size(), std::string(asset.mediaType).c_str());
        };
        server.Get(std::string(asset.path), serve);
        if (asset.path == "/index.html")
            server.Get("/", serve);
    }

    server.Get("/api/state", [this](httplib::Request const &request, httplib::Response &response) {
        // With a drawn list, the session can answer a drawing the page already holds with a patch;
        // without one, the whole cached state is sent.
        auto const drawn = ParseDrawn(request);
        if (!drawn)
            return SendError(response, BadRequest, s_drawnExpected);
        std::shared_ptr<std::string const> const state = session.GetStateJson(*drawn);
        response.set_content(*state, s_jsonType);
    });
    server.Get("/api/text", [this](httplib::Request const &, httplib::Response &response) {
        response.set_content(session.GetTextJson(), s_jsonType);
    });
    server.Get("/api/explain", [this](httplib::Request const &request, httplib::Response &response) {
        // chart and part are required. row is optional but must parse when given, and it is
        // checked first, so a bad row is reported even when chart is also missing.
        auto const chart = ParseIndex(request.get_param_value("chart"));
        std::string const part = request.get_param_value("part");
        std::optional<std::size_t> row;
        if (request.has_param("row")) {
            row = ParseIndex(request.get_param_value("row"));
            if (!row)
                return SendError(response, BadRequest, "row: expected a row number from 0");
        }
        if (!chart || part.empty())
            return SendError(response, BadRequest, "expected chart=N and part=NAME");
        try {
            response.set_content(session.Explain(*chart, part, row), s_jsonType);
        } catch (InspectError const &error) {
            SendError(response, NotFound, error.what());
        }
    });
    server.Get("/api/locate", [this](httplib::Request const &request, httplib::Response &response) {
        try {
            response.set_content(session.Locate(request.get_param_value("pointer")), s_jsonType);
        } catch (InspectError const &error) {
            SendError(response, NotFound, error.what());
        }
    });
    server.Get("/api/events", [this](httplib::Request const &request, httplib::Response &response) {
        // fetch_add reserves a slot before the check, so two streams opening at once cannot both
        // take the last slot; the one refused gives its slot back.
        if (watchers.fetch_add(1) >= options.maxWatchers) {
            watchers.fetch_sub(1);
            return SendError(response, Unavailable,
                             "too many pages watching (" + std::to_string(options.maxWatchers) + ")");
        }
        // Owned by the provider, whichever copy of it the library keeps: the
        // slot is given back when the last copy goes, however the stream ends.
        struct Stream {
            explicit Stream(std::atomic<std::size_t> &count) : watchers(count) {}
            Stream(Stream const &) = delete;
            Stream &operator=(Stream const &) = delete;
            ~Stream() { watchers.fetch_sub(1); }
            std::atomic<std::size_t> &watchers;
            std::uint64_t seen = 0;
        };
        auto stream = std::make_shared<Stream>(watchers);
        // A reconnecting page with since=N is told at once of any version above N; a value that
        // does not parse counts as 0.
        if (request.has_param("since"))
            stream->seen = ParseIndex(request.get_param_value("since")).value_or(0);
        // The provider is called again each time it returns true. Each call waits up to the
        // heartbeat for a newer version, then writes either an event or a comment line that keeps
        // the connection open.
        response.set_chunked_content_provider(
            "text/event-stream", [this, stream](std::size_t, httplib::DataSink &sink) {
                std::uint64_t const version = session.WaitForChange(stream->seen, options.heartbeat);
                // Ends the stream when the session or the server stops; returning false also tells
                // the library to close it.
                if (session.IsStopped() || stopping) {
                    sink.done();
                    return false;
                }
                std::string const message = version > stream->seen
                                                ? "event: version\ndata: " + std::to_string(version) + "\n\n"
                                                : ": still here\n\n";
                // On a timeout the version equals seen and a comment is sent; the next wait starts
                // from this version.
                stream->seen = version;
                // A failed write ends the provider, and the Stream is freed with its last copy.
                return sink.write(message.data(), message.size());
            });
    });

    server.Get("/api/pick", [this](httplib::Request const &request, httplib::Response &response) {
        auto const chart = ParseIndex(request.get_param_value("chart"));
        auto const x = ParseCoordinate(request.get_param_value("x"));
        auto const y = ParseCoordinate(request.get_param_value("y"));
        if (!chart || !x || !y)
            return SendError(response, BadRequest, "expected chart=N, x=X and y=Y (pixels of the chart)");
        try {
            response.set_content(session.Pick(*chart, *x, *y), s_jsonType);
        } catch (InspectError const &error) {
            SendError(response, NotFound, error.what());
        }
    });

    server.Post("/api/sheet", [this](httplib::Request const &request, httplib::Response &response) {
        auto const drawn = ParseDrawn(request);
        if (!drawn)
            return SendError(response, BadRequest, s_drawnExpected);
        EditTimings timings;
        // The whole text replaces the sheet's. The edit fills in its own timings, and the state's
        // serialisation is timed here.
        session.Edit(request.body, &timings);
        Clock::time_point const start = Clock::now();
        std::shared_ptr<std::string const> const state = session.GetStateJson(*drawn);
        response.set_header("Server-Timing", ServerTiming(timings, Clock::now() - start));
        response.set_content(*state, s_jsonType);
    });
    // A keystroke: {"textVersion", "begin", "end", "text"}, the range in
    // UTF-16 units of the text of that version. 409 when the text has moved
    // on since (the page sends the whole text then).
    server.Post("/api/edit", [this](httplib::Request const &request, httplib::Response &response) {
        auto const drawn = ParseDrawn(request);
        if (!drawn)
            return SendError(response, BadRequest, s_drawnExpected);
        std::uint64_t textVersion = 0;
        std::size_t begin = 0, end = 0;
        std::string replacement;
        try {
            // A missing key, a wrong type or malformed JSON throws a Json exception, which becomes
            // 400.
            Json const edit = Json::parse(request.body);
            textVersion = edit.at("textVersion").get<std::uint64_t>();
            begin = edit.at("begin").get<std::size_t>();
            end = edit.at("end").get<std::size_t>();
            replacement = edit.at("text").get<std::string>();
        } catch (Json::exception const &) {
            return SendError(response, BadRequest,
                             "expected {\"textVersion\": N, \"begin\": B, \"end\": E, \"text\": T}");
        }
        EditTimings timings;
        try {
            // An out-of-date textVersion gives none, answered 409. A range outside the text or one
            // that splits a character throws, answered 400.
            if (!session.EditRange(textVersion, begin, end, replacement, &timings))
                return SendError(response, Conflict, "the text has changed since version " + std::to_string(textVersion));
        } catch (InspectError const &error) {
            return SendError(response, BadRequest, error.what());
        }
        Clock::time_point const start = Clock::now();
        std::shared_ptr<std::string const> const state = session.GetStateJson(*drawn);
        response.set_header("Server-Timing", ServerTiming(timings, Clock::now() - start));
        response.set_content(*state, s_jsonType);
    });
    server.Post("/api/save", [this](httplib::Request const &request, httplib::Response &response) {
        auto const drawn = ParseDrawn(request);
        if (!drawn)
            return SendError(response, BadRequest, s_drawnExpected);
        try {
            // A write failure answers 500 and sends no state.
            session.Save();
        } catch (InspectError const &error) {
            return SendError(response, InternalError, error.what());
        }
        response.set_content(*session.GetStateJson(*drawn), s_jsonType);
    });

    // Anything else: no such page, or a method this server does not take.
    server.set_error_handler([](httplib::Request const &request, httplib::Response &response) {
        // Routes that called SendError have already set a body; only the library's own errors get
        // a JSON body here.
        if (!response.body.empty())
            return;
        switch (response.status) {
        case NotFound:
            SendError(response, NotFound, "no such page: " + request.path);
            break;
        case PayloadTooLarge:
            SendError(response, PayloadTooLarge, "the request is larger than this server takes");
            break;
        default:
            SendError(response, response.status, "the request could not be served");
            break;
        }
    });
    // An exception a route lets through becomes a 500 carrying its what() text, or "internal
    // error" if it is not a std::exception.
    server.set_exception_handler([](httplib::Request const &, httplib::Response &response, std::exception_ptr error) {
        std::string message = "internal error";
        try {
            std::rethrow_exception(error);
        } catch (std::exception const &exception) {
            message = exception.what();
        } catch (...) {
        }
        SendError(response, InternalError, message);
    });
}

// Polls the sheet file every watchInterval. The lock is dropped around ReloadIfChanged, so Stop
// can take it and wake this wait.
void InspectServer::Impl::Watch() {
    std::unique_lock lock(watchMutex);
    while (!stopping) {
        watchWake.wait_for(lock, options.watchInterval, [this] { return stopping.load(); });
        if (stopping)
            break;
        lock.unlock();
        session.ReloadIfChanged();
        lock.lock();
    }
}

InspectServer::InspectServer(InspectSession &session, ServerOptions options)
    : m_impl(std::make_unique<Impl>(session, std::move(options))) {}

InspectServer::~InspectServer() { Stop(); }

int InspectServer::GetPort() const { return m_impl->port; }

std::string const &InspectServer::GetToken() const { return m_impl->token; }

std::string InspectServer::GetUrl() const {
    std::string host = m_impl->options.host;
    if (host == "0.0.0.0" || host == "::")
        host = "127.0.0.1";
    else if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    // The token rides in the query, so the page can send it back in X-Lumstyle-Token.
    return "http://" + host + ":" + std::to_string(m_impl->port) + "/?token=" + m_impl->token;
}

// A server that was already stopped does not start.
void InspectServer::Run() {
    if (m_impl->stopping)
        return;
    std::thread watcher([this] { m_impl->Watch(); });
    // Blocks until the accept loop ends. Stop is then called again to wake the watcher and the
    // streams before joining.
    m_impl->server.listen_after_bind();
    Stop();
    watcher.join();
}

void InspectServer::RunUntilSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigset_t previous;
    // Blocked before the waiter and the server threads start, so they inherit the mask and only
    // sigwait receives these signals.
    pthread_sigmask(SIG_BLOCK, &signals, &previous);
    std::atomic<bool> served{false};
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        // served tells a real signal apart from the wake-up sent after Run has ended, which needs
        // no Stop.
        if (!served)
            Stop();
    });
    Run();
    served = true;
    // Wakes the waiter when Stop came from elsewhere.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    // Restores the caller's mask once the waiter has gone.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Sets stopping under watchMutex so Watch cannot miss it, then wakes Watch. It stops the session
// so waiting streams return, ends the accept loop even before it has started, and then stops the
// library's server.
void InspectServer::Stop() {
    {
        std::lock_guard lock(m_impl->watchMutex);
        m_impl->stopping = true;
    }
    m_impl->watchWake.notify_all();
    m_impl->session.Stop();
    m_impl->server.ShutDownListener();
    m_impl->server.stop();
}

} // namespace lumstylemodel::inspect
