// The inspector's HTTP server: the page, its JSON interface and the events
// that tell open pages of changes, over one InspectSession.
//
//   using namespace lumstylemodel::inspect;
//   InspectSession session(sessionOptions);
//   InspectServer server(session, {});             // binds 127.0.0.1 on a free port
//   std::cout << server.GetUrl() << "\n";          // http://127.0.0.1:PORT/?token=...
//   server.RunUntilSignal();                       // serves until SIGINT or SIGTERM
//
// What it serves. Its own page (/, /inspector.css, /inspector.js, compiled
// into the library) and the session: GET /api/state (charts, layers,
// problem), /api/text (the sheet text), /api/explain?chart=N&part=P[&row=R],
// /api/locate?pointer=P, /api/pick?chart=N&x=X&y=Y (what lies under a point),
// /api/events (server-sent events: "version" when the session changes); POST
// /api/sheet (the body is the new text; a Server-Timing header says where
// the time of the edit went), /api/edit (a part of the text replaced:
// {"textVersion", "begin", "end", "text"}; 409 when the text has moved on)
// and /api/save. No path of a request ever reaches the file system: the only
// files are those the session was given.
//
// Safety. It binds 127.0.0.1 unless told otherwise. Every request must name
// this server in its Host header (127.0.0.1, localhost or [::1] with the
// port, or the bound host), which defeats DNS rebinding: 403 otherwise. Every
// POST must carry the token (the X-Lumstyle-Token header; the start URL gives
// it to the page) and, when it has an Origin, this server's: 403 otherwise.
// Bodies larger than maxRequestBytes get 413. Each connection serves one
// request. At most workerThreads requests are served at once plus
// maxWatchers event streams (503 for one more); connections beyond
// maxWaitingConnections waiting for a worker are answered 503 at once.
// Malformed requests get 400 and the server keeps serving.
//
// Threads. Stop may be called from any thread, and once Run returned the
// server is done (a server runs once).
#pragma once

#include <lumstylemodel/inspect/Export.h>
#include <lumstylemodel/inspect/InspectSession.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace lumstylemodel::inspect {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;      // 0: any free port
    std::string token; // empty: a random one
    std::size_t maxRequestBytes = std::size_t(32) << 20;
    std::size_t workerThreads = 8;
    std::size_t maxWatchers = 64;
    std::size_t maxWaitingConnections = 256;
    // How often the sheet file is checked for another program's edits.
    std::chrono::milliseconds watchInterval{250};
    // An event stream with no news sends a comment this often, so a closed
    // page is noticed (at the latest at the second one) and its worker freed.
    std::chrono::milliseconds heartbeat{5000};
};

class LUMSTYLEMODEL_INSPECT_API InspectServer {
public:
    // Binds the address; InspectError when it cannot (the port is taken, the
    // host is not an address of this machine). The session must outlive the
    // server.
    InspectServer(InspectSession &session, ServerOptions options);
    ~InspectServer();
    InspectServer(InspectServer const &) = delete;
    InspectServer &operator=(InspectServer const &) = delete;

    int GetPort() const;
    std::string const &GetToken() const;
    // The page's address with the token: "http://127.0.0.1:8000/?token=...".
    std::string GetUrl() const;

    // Serves until Stop; also watches the sheet file.
    void Run();
    // Blocks SIGINT and SIGTERM in this thread (call it before starting other
    // threads, which inherit the mask), serves, and stops cleanly on either.
    void RunUntilSignal();
    // Ends the event streams, stops accepting, and lets Run return once the
    // requests being served are answered.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumstylemodel::inspect
