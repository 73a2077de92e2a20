// The remote's server, reached over real sockets by libsoup's own client from the same thread:
// every request runs the main loop until its answer comes, so no test sleeps.
#include "remote_server.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/remote_token.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// The array length n counts the terminating NUL, so the span takes n - 1 bytes: "console.log(1)"
// has n = 15 and gives 14 bytes. The span only points at its argument. That holds here because
// string literals live for the whole program.
template <std::size_t n>
std::span<const std::uint8_t> bytes_of(const char (&text)[n]) {
    return {reinterpret_cast<const std::uint8_t*>(text), n - 1};
}

// Each entry gives a path, the bytes served, the content type and a flag that opens it to a phone
// with no cookie. The pairing page and its script carry true, and the access tests rest on that
// split: pair-1.js must load without pairing, remote-2.js must not. The array is static, so every
// server a test builds can point at it.
const remote_page fixture_pages[] = {
    {"/pair.html", bytes_of("<!doctype html><script src=\"/assets/pair-1.js\"></script>"),
     "text/html; charset=utf-8", true},
    {"/remote.html", bytes_of("<!doctype html>remote"), "text/html; charset=utf-8", false},
    {"/stage.html", bytes_of("<!doctype html>stage"), "text/html; charset=utf-8", false},
    {"/stream.html", bytes_of("<!doctype html>stream"), "text/html; charset=utf-8", false},
    {"/assets/pair-1.js", bytes_of("console.log(1)"), "text/javascript", true},
    {"/assets/remote-2.js", bytes_of("console.log(2)"), "text/javascript", false},
};

/// Runs the main loop until `done` holds or `limit` passes; false on the time-out.
template <typename condition>
bool run_until(condition done, std::chrono::seconds limit = std::chrono::seconds{5}) {
    // The limit is measured on the steady clock, not on the fixture's `now`, which stands still
    // unless a test moves it. The condition is checked before the deadline, so one that becomes
    // true in the last turn still counts as met.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // FALSE makes the turn return at once when nothing is ready. A blocking turn could sleep
        // past the deadline when no event comes.
        g_main_context_iteration(nullptr, FALSE);
        // The pause is skipped once the condition holds. This means the condition can run twice in
        // one turn, so a condition with side effects has to bear being called that often.
        if (!done()) {
            g_usleep(1000);
        }
    }
    // The condition held; the caller can read what it waited for without another turn of the loop.
    return true;
}

// What a test looks at in an answer, copied out of libsoup's message so that it outlives the
// message. When the connection failed, status stays 0 and only `error` is filled.
struct response {
    guint status = 0;
    std::string body;
    std::string location;
    std::vector<std::string> cookies;
    std::string csp;
    /// Set when the connection failed rather than answered.
    std::string error;
};

// One request as a test describes it. An empty cookie sends no Cookie header, an absent origin
// sends no Origin header, and an absent host leaves the Host header to libsoup. The optionals let
// a test tell "no header" from a header with an odd value such as "null".
struct request {
    std::string method = "GET";
    std::string path = "/";
    std::string cookie;
    std::optional<std::string> origin;
    std::optional<std::string> host;
    std::string body;
};

// Where an asynchronous send leaves its outcome. libsoup's callback writes through a plain pointer
// to it, so it has to stay in place until `done` is true.
struct pending_fetch {
    bool done = false;
    gbytes_ptr bytes;
    gerror_ptr error;
};

/// Sends `message` on `session` without waiting; `pending` is done once its answer is read.
void send_async(SoupSession* session, SoupMessage* message, pending_fetch& pending) {
    // The callback has no captures, so that it converts to the C function pointer GLib expects;
    // `pending` travels as the user data instead. The callback runs from the main loop, so nothing
    // is filled in until the caller turns it.
    soup_session_send_and_read_async(
        session, message, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& p = *static_cast<pending_fetch*>(data);
            p.bytes.reset(soup_session_send_and_read_finish(SOUP_SESSION(source), result,
                                                            out_param(p.error)));
            // Set after the bytes and the error are stored, so whoever sees it true can read both.
            p.done = true;
        },
        &pending);
}

// A server and an HTTP client in one thread, with the peer's address, the clock and the network
// addresses supplied by the test. The callbacks given to the server capture `this`, so what they
// write to has to outlive it: TearDown drops the server first, and it is also declared after
// `peer`, `actions`, `events` and `now`.
struct remote_server_test : testing::Test {
    // Declared before `folder`, which is initialised from its path; members are built in the order
    // of declaration.
    testing_support::temporary_folder temporary{"orvanel-remote"};
    const fs::path folder = temporary.path();
    std::vector<std::uint8_t> peer{192, 168, 1, 5};
    // The JSON of each press the server passed on to the presenting page, in order.
    std::vector<std::string> actions;
    // The status messages the server announced, in order; tests look at the last one.
    std::vector<std::string> events;
    // The server's clock in milliseconds. It moves only when a test adds to it, which makes expiry
    // and press rates exact instead of dependent on how fast the test runs.
    std::int64_t now = 1'700'000'000'000;
    std::unique_ptr<remote_server> server;
    gobject_ptr<SoupSession> session = adopt(soup_session_new());

    // Every test of the fixture begins with a server that listens and has no paired device. Tests
    // that need other options drop this server and build their own in the same folder.
    void SetUp() override {
        start();
        enable();
    }

    void TearDown() override {
        // The server goes first, while the members its callbacks use still exist. The turns after
        // it stop at the first one that finds nothing to do, and at fifty in any case.
        server.reset();
        // Let libsoup finish closing what the server let go.
        for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }

    // The options are built afresh at each call, so a test can change a few fields of its copy and
    // start a server with them, as the heartbeat and idle tests do.
    remote_server_options options() {
        remote_server_options o;
        o.data_folder = folder.string();
        o.announce = [this](const std::string& e) { events.push_back(e); };
        o.act = [this](const std::string& a) { actions.push_back(a); };
        o.pages = fixture_pages;
        // The lambda reads `now` at each call, so adding to the field is enough to move the
        // server's time on.
        o.clock = [this] { return now; };
        o.random = system_random;
        // The connection is ignored and the fixture's `peer` returned, as it stands when the
        // server asks. A test therefore sets `peer` before it connects, and leaves it alone until
        // the server has accepted.
        o.peer_address = [this](GSocketConnection*) { return peer; };
        // A fixed address, so links and statuses can be compared as text on any machine. The
        // listening socket is still reached over 127.0.0.1.
        o.addresses = [] { return network_addresses{"192.168.1.20", {"192.168.1.20"}}; };
        // The long poll of /pair/wait gives up after two seconds, well within the five that
        // run_until allows; otherwise an answer of "waiting" would show up as a time-out.
        o.wait_s = 2;
        return o;
    }

    // The new server is built before the assignment drops an old one. Tests that restart therefore
    // call server.reset() first, so that two servers never share the folder.
    void start() { server = std::make_unique<remote_server>(options()); }

    // Port 0 asks the system for a free port, so test runs side by side do not collide. The port
    // that was given is then read from server->port().
    void enable(bool on = true) { server->answer(remote_set_request{on, 0}); }

    // Worked out at each call, because the port can change when a test restarts the server or
    // turns the switch off and on.
    [[nodiscard]] std::string base() const {
        return "http://127.0.0.1:" + std::to_string(server->port());
    }
    [[nodiscard]] std::string own_origin() const { return base(); }

    // Turns a request into a libsoup message for the current server. It stays separate from fetch
    // so that a test can send a message and act while the answer is still pending, or use it for a
    // WebSocket.
    gobject_ptr<SoupMessage> message_for(const request& r) {
        auto message = adopt(soup_message_new(r.method.c_str(), (base() + r.path).c_str()));
        SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
        if (!r.cookie.empty()) {
            soup_message_headers_replace(headers, "Cookie", r.cookie.c_str());
        }
        if (r.origin) {
            soup_message_headers_replace(headers, "Origin", r.origin->c_str());
        }
        if (r.host) {
            soup_message_headers_replace(headers, "Host", r.host->c_str());
        }
        // Only a POST carries the body; for any other method `r.body` is ignored. g_bytes_new
        // copies the text, so the message does not depend on `r` staying alive.
        if (r.method == "POST") {
            const gbytes_ptr body{g_bytes_new(r.body.data(), r.body.size())};
            soup_message_set_request_body_from_bytes(message.get(), "application/json", body.get());
        }
        // Redirects are the answer under test, not something to follow.
        soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        return message;
    }

    // Sends one request and turns the main loop until it is answered. The loop serves both ends,
    // client and server, so a blocking send here would wait for a server that never gets to run.
    response fetch(const request& r) {
        auto message = message_for(r);
        pending_fetch pending;
        send_async(session.get(), message.get(), pending);
        EXPECT_TRUE(run_until([&] { return pending.done; })) << r.method << " " << r.path;
        return read(message.get(), pending);
    }

    // Static and free of the fixture's state, so the namespace tests, which have no fixture, can
    // use it too. A failed connection returns early, since the message then has no answer to read.
    static response read(SoupMessage* message, const pending_fetch& pending) {
        response out;
        if (pending.error) {
            out.error = pending.error->message;
            return out;
        }
        out.status = soup_message_get_status(message);
        if (pending.bytes) {
            gsize size = 0;
            const auto* data =
                static_cast<const char*>(g_bytes_get_data(pending.bytes.get(), &size));
            // GLib gives a null pointer for empty bytes, and a null must not reach assign; an
            // empty text with size 0 stands in for it.
            out.body.assign(data != nullptr ? data : "", size);
        }
        SoupMessageHeaders* headers = soup_message_get_response_headers(message);
        const char* location = soup_message_headers_get_one(headers, "Location");
        out.location = location != nullptr ? location : "";
        const char* csp = soup_message_headers_get_one(headers, "Content-Security-Policy");
        out.csp = csp != nullptr ? csp : "";
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        // Walks all the headers instead of asking for one by name, because an answer may set
        // several cookies and a test has to be able to see that there are none, or exactly one.
        while (soup_message_headers_iter_next(&iter, &name, &value) != FALSE) {
            // Header names do not depend on case, so the comparison does not either.
            if (g_ascii_strcasecmp(name, "Set-Cookie") == 0) {
                out.cookies.emplace_back(value);
            }
        }
        return out;
    }

    // A POST as the server's own page would send it, with the Origin the server expects. Tests of
    // foreign or missing origins call fetch directly instead.
    response post(const std::string& path, const std::string& body,
                  const std::string& cookie = {}) {
        return fetch({"POST", path, cookie, own_origin(), std::nullopt, body});
    }

    /// The "orvanel=..." part of a response's cookie.
    static std::string cookie_of(const response& r) {
        // Cuts the attributes off at the first semicolon: "orvanel=abc; HttpOnly" gives
        // "orvanel=abc", the form a browser sends back. Without such a cookie the result is empty,
        // and message_for then sends no Cookie header.
        for (const auto& c : r.cookies) {
            if (c.starts_with("orvanel=")) {
                return c.substr(0, c.find(';'));
            }
        }
        return {};
    }

    // value() throws when no pairing is open, so the secret and the code have to be read before
    // the pairing is used, cancelled or expired.
    std::string pairing_secret() { return server->status().pairing.value().secret; }
    std::string pairing_code() { return server->status().pairing.value().code; }

    /// Pairs a phone of `role` the whole way; returns its cookie.
    std::string pair(remote_role role) {
        // Opens a new pairing for each call, since its secret works once. The switch must be on,
        // as a pairing cannot start without it.
        server->answer(remote_pair_request{role});
        const response offered =
            post("/pair", R"({"secret":")" + pairing_secret() + R"(","name":"Telemóvel"})");
        // The two ways a pairing goes. A role that cannot press is paired by the secret alone and
        // gets its cookie in this first answer, with 200. A role that can press gets 202 and a
        // claim, and has to wait for the operator.
        if (!role_presses(role)) {
            EXPECT_EQ(offered.status, 200U) << offered.body;
            return cookie_of(offered);
        }
        EXPECT_EQ(offered.status, 202U) << offered.body;
        // The marker "claim":" with its quotes is 9 characters long, so the claim starts 9 after
        // it is found, and it is 32 characters long.
        const std::string claim = offered.body.substr(offered.body.find(R"("claim":")") + 9, 32);
        // Accepted before the phone asks, so the wait below is answered at once instead of running
        // its two seconds.
        server->answer(remote_pair_accept_request{});
        const response paired = post("/pair/wait", R"({"claim":")" + claim + R"("})");
        EXPECT_EQ(paired.status, 200U) << paired.body;
        return cookie_of(paired);
    }

    // The client's end of a WebSocket and what it heard. It is held by unique_ptr because the
    // signal handlers keep its address: moving the pointer leaves the object where it is.
    struct socket_client {
        gobject_ptr<SoupWebsocketConnection> connection;
        std::string error;
        std::vector<std::string> received;
        bool closed = false;
        gushort close_code = 0;
    };

    // Opens /ws with the given cookie and returns a client whose connection is null when the
    // server refused, so a refusal is a result to test and not a failure. With no origin given,
    // the server's own is used.
    std::unique_ptr<socket_client> open_socket(const std::string& cookie,
                                               std::optional<std::string> origin = {}) {
        auto client = std::make_unique<socket_client>();
        // The Origin is left out here because libsoup sets it from the argument of the connect
        // call below.
        auto message = message_for({"GET", "/ws", cookie, std::nullopt, std::nullopt, ""});
        bool done = false;
        // The callback takes one pointer but has two things to fill, so both travel in this local.
        // It stays valid because the loop is turned here until the callback has run.
        struct context {
            socket_client* client;
            bool* done;
        } ctx{client.get(), &done};
        const std::string from = origin.value_or(own_origin());
        soup_session_websocket_connect_async(
            session.get(), message.get(), from.c_str(), nullptr, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& c = *static_cast<context*>(data);
                gerror_ptr error;
                c.client->connection = adopt(soup_session_websocket_connect_finish(
                    SOUP_SESSION(source), result, out_param(error)));
                if (error) {
                    c.client->error = error->message;
                }
                *c.done = true;
            },
            &ctx);
        EXPECT_TRUE(run_until([&] { return done; }));
        // The handlers are connected before the loop turns again, so the server's first frames,
        // which it sends unasked, are all counted. Tests rely on that when they index `received`
        // from 0.
        if (client->connection) {
            g_signal_connect(
                client->connection.get(), "message",
                G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                    gsize size = 0;
                    const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                    // The payload is taken with its size, as the bytes need not end in a NUL.
                    static_cast<socket_client*>(data)->received.emplace_back(text, size);
                }),
                client.get());
            g_signal_connect(client->connection.get(), "closed",
                             G_CALLBACK(+[](SoupWebsocketConnection* connection, gpointer data) {
                                 auto& c = *static_cast<socket_client*>(data);
                                 c.closed = true;
                                 // Read when the connection closes, so a test can tell a
                                 // revocation from another ending.
                                 c.close_code =
                                     soup_websocket_connection_get_close_code(connection);
                             }),
                             client.get());
        }
        return client;
    }
};

// A prefix route stands for many paths, so it needs a real file behind it. remote-2.js is one that
// the fixture keeps for paired devices, so a refusal there comes from the missing pairing and not
// from a missing file.
std::string path_of(const remote_route& route) {
    return route.prefix ? std::string{route.path} + "remote-2.js" : std::string{route.path};
}

TEST_F(remote_server_test,
       every_route_that_needs_a_device_refuses_the_unpaired_the_bad_and_the_revoked) {
    // Paired and then revoked, to have a token that was once good. Both are done before the loop,
    // so one phone serves every route.
    const std::string revoked = pair(remote_role::comando);
    const std::string id = server->status().devices.at(0).id;
    server->answer(remote_revoke_request{id});
    const std::string unknown = "orvanel=" + new_token(system_random);
    // Each pair names a kind of cookie and gives its value. The last one sends the hash of a
    // token, which is what devices.json holds: reading that file must not be enough to get in.
    // substr(8) drops the 8 characters of "orvanel=".
    const std::vector<std::pair<std::string, std::string>> holders{
        {"no cookie", ""},
        {"a cookie of another form", "orvanel=abc"},
        {"a token never given", unknown},
        {"a revoked token", revoked},
        {"the token's hash", "orvanel=" + token_hash(revoked.substr(8))},
    };
    std::size_t closed_routes = 0;
    for (const remote_route& route : remote_server::routes()) {
        if (route.unpaired) {
            continue;
        }
        // Counted so that the test cannot pass by looking at nothing, should the route table come
        // to mark every route as open.
        ++closed_routes;
        for (const auto& [what, cookie] : holders) {
            // The server's own origin goes with every request, so that a refusal here can be laid
            // to the cookie alone.
            const response r = fetch({std::string{route.method}, path_of(route), cookie,
                                      own_origin(), std::nullopt, ""});
            // A page answers with a redirect, since a person is looking at it and can be led to
            // the pairing. Anything else is asked for by a script, which needs a plain 403.
            if (route.page) {
                // A browser source's link names the stream page: its pairing pairs by itself.
                const std::string pairing = route.path == "/stream" ? "/pair?stream" : "/pair";
                EXPECT_EQ(r.status, 303U) << route.path << " with " << what;
                EXPECT_EQ(r.location, pairing) << route.path << " with " << what;
            } else {
                EXPECT_EQ(r.status, 403U) << route.path << " with " << what;
            }
            // A refusal must not hand out or renew a cookie.
            EXPECT_TRUE(r.cookies.empty()) << route.path << " with " << what;
        }
    }
    EXPECT_GE(closed_routes, 4U);
    for (const auto& [what, cookie] : holders) {
        // The WebSocket is tried on its own, through a real handshake, since a plain GET would not
        // show whether an upgrade is accepted.
        const auto socket = open_socket(cookie);
        EXPECT_FALSE(socket->connection) << "the WebSocket with " << what;
    }
    // What an unpaired phone may reach: the pairing page and what it loads.
    EXPECT_EQ(fetch({"GET", "/pair"}).status, 200U);
    // Together these lines keep three answers apart: an open file is served, an unknown path is
    // 404, and a known path asked with a method it does not take is 405.
    EXPECT_EQ(fetch({"GET", "/assets/pair-1.js"}).status, 200U);
    EXPECT_EQ(fetch({"GET", "/assets/none.js"}).status, 404U);
    EXPECT_EQ(fetch({"GET", "/elsewhere"}).status, 404U);
    EXPECT_EQ(fetch({"DELETE", "/pair", "", own_origin()}).status, 405U);
}

TEST_F(remote_server_test, a_palco_tablet_pairs_by_the_secret_and_only_watches) {
    server->answer(remote_pair_request{remote_role::palco});
    const response paired =
        post("/pair", R"({"secret":")" + pairing_secret() + R"(","name":"Tablet \u202Eda banda"})");
    ASSERT_EQ(paired.status, 200U) << paired.body;
    EXPECT_EQ(paired.body, R"({"state":"paired","role":"palco"})");
    ASSERT_EQ(paired.cookies.size(), 1U);
    // Max-Age is a year in seconds, 365 * 24 * 3600 = 31536000. The whole tail is compared, so
    // dropping or reordering an attribute fails here.
    EXPECT_TRUE(
        paired.cookies[0].ends_with("; HttpOnly; SameSite=Strict; Path=/; Max-Age=31536000"))
        << paired.cookies[0];
    const std::string cookie = cookie_of(paired);
    // Eight characters for "orvanel=" and 43 for the token.
    EXPECT_EQ(cookie.size(), 8U + 43U);
    EXPECT_FALSE(server->status().pairing.has_value());
    EXPECT_EQ(server->status().devices.at(0).name, "Tablet da banda");
    EXPECT_EQ(server->status().devices.at(0).address, "192.168.1.20");

    const response stage = fetch({"GET", "/stage", cookie});
    EXPECT_EQ(stage.status, 200U);
    EXPECT_EQ(stage.body, "<!doctype html>stage");
    EXPECT_EQ(stage.csp, "default-src 'self'; connect-src 'self' ws://127.0.0.1:" +
                             std::to_string(server->port()) +
                             "; img-src 'self' data:; style-src 'self'; script-src 'self'; "
                             "frame-ancestors 'none'; base-uri 'none'; form-action 'none'; "
                             "object-src 'none'");
    // The cookie is renewed on each page.
    EXPECT_EQ(cookie_of(stage), cookie);
    // A paired device that asks for another role's page is led to its own, not to the pairing.
    const response remote = fetch({"GET", "/remote", cookie});
    EXPECT_EQ(remote.status, 303U);
    EXPECT_EQ(remote.location, "/stage");

    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection) << socket->error;
    // The server greets first: one frame that says who the device is, then one with the present
    // state. Waiting for both fixes the index of what comes next.
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 2; }));
    EXPECT_EQ(socket->received[0], R"({"type":"hello","role":"palco","name":"Tablet da banda"})");
    EXPECT_EQ(socket->received[1], R"({"type":"state","live":null,"order":[]})");
    // The press is well formed, so it is the role that gets it refused. The refusal comes back as
    // a frame and the socket stays open.
    soup_websocket_connection_send_text(socket->connection.get(),
                                        R"({"type":"action","action":"next"})");
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 3; }));
    EXPECT_EQ(socket->received[2], R"({"type":"refused","reason":"watch-only"})");
    EXPECT_TRUE(actions.empty());
    // No extension was agreed: compression stays off.
    EXPECT_EQ(soup_websocket_connection_get_extensions(socket->connection.get()), nullptr);
}

TEST_F(remote_server_test, a_stream_pairs_by_its_link_once_opens_only_its_page_and_only_watches) {
    server->answer(remote_pair_request{remote_role::transmissao});
    const std::string link = server->pairing_link();
    EXPECT_EQ(link, base().replace(7, 9, "192.168.1.20") + "/stream#" + pairing_secret());
    EXPECT_NE(remote_status_json(server->status()).find(R"("url":")" + link + R"(")"),
              std::string::npos);
    // The browser source has no cookie yet: its page sends it to pair by itself.
    const response unpaired = fetch({"GET", "/stream"});
    EXPECT_EQ(unpaired.status, 303U);
    EXPECT_EQ(unpaired.location, "/pair?stream");
    // What the page's script would do: take the secret from behind the # and post it.
    const std::string secret = link.substr(link.find('#') + 1);
    const response paired =
        post("/pair", R"({"secret":")" + secret + R"(","name":"Fonte de navegador"})");
    ASSERT_EQ(paired.status, 200U) << paired.body;
    EXPECT_EQ(paired.body, R"({"state":"paired","role":"transmissao"})");
    const std::string cookie = cookie_of(paired);
    // The link works once, and there is no link to copy any more.
    EXPECT_EQ(post("/pair", R"({"secret":")" + secret + R"(","name":"Outro"})").status, 410U);
    EXPECT_EQ(server->pairing_link(), "");
    EXPECT_EQ(server->status().devices.at(0).role, remote_role::transmissao);

    const response stream = fetch({"GET", "/stream", cookie});
    EXPECT_EQ(stream.status, 200U);
    EXPECT_EQ(stream.body, "<!doctype html>stream");
    // Its own policy: no picture, no frame, nothing fetched but its own files and its socket.
    EXPECT_EQ(stream.csp,
              "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; "
              "connect-src ws://127.0.0.1:" +
                  std::to_string(server->port()) +
                  "; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    EXPECT_EQ(cookie_of(stream), cookie);
    // Each kind opens its own pages: the others send it to its own.
    const std::string phone = pair(remote_role::comando);
    const std::string tablet = pair(remote_role::palco);
    // Each row gives a cookie, a page that is not its own and where it must be sent. The stream
    // was paired first, so it stays at index 0 of the device list for the revocation further down.
    const struct {
        std::string cookie;
        const char* path;
        const char* to;
    } sent[] = {
        {cookie, "/remote", "/stream"},
        {cookie, "/stage", "/stream"},
        {phone, "/stream", "/remote"},
        {tablet, "/stream", "/stage"},
    };
    for (const auto& c : sent) {
        const response r = fetch({"GET", c.path, c.cookie});
        EXPECT_EQ(r.status, 303U) << c.path << " for " << c.to;
        EXPECT_EQ(r.location, c.to) << c.path;
    }

    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection) << socket->error;
    // A stream gets three frames at the start where a tablet gets two: the third is its look,
    // which only a stream page draws by.
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 3; }));
    EXPECT_EQ(socket->received[0],
              R"({"type":"hello","role":"transmissao","name":"Fonte de navegador"})");
    EXPECT_EQ(socket->received[1], R"({"type":"state","live":null,"order":[]})");
    EXPECT_EQ(socket->received[2],
              R"({"type":"look","place":"foot","band":30,"backdrop":false,"mark":false})");
    soup_websocket_connection_send_text(socket->connection.get(),
                                        R"({"type":"action","action":"black"})");
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 4; }));
    EXPECT_EQ(socket->received[3], R"({"type":"refused","reason":"watch-only"})");
    EXPECT_TRUE(actions.empty());

    // Revoked, it stops at once: its socket is closed, its page leads back to the pairing.
    server->answer(remote_revoke_request{server->status().devices.at(0).id});
    // The close has to arrive by the loop alone, as the client sends nothing that could provoke
    // it.
    ASSERT_TRUE(run_until([&] { return socket->closed; }));
    EXPECT_EQ(socket->close_code, remote_server::revoked_close_code);
    EXPECT_EQ(fetch({"GET", "/stream", cookie}).location, "/pair?stream");
}

TEST_F(remote_server_test, a_stream_link_runs_out_with_the_pairings_code) {
    server->answer(remote_pair_request{remote_role::transmissao});
    const std::string link = server->pairing_link();
    ASSERT_FALSE(link.empty());
    // Exactly the lifetime, not a millisecond more, so the end of the period already counts as
    // expired.
    now += pairing_lifetime_ms;
    // Nothing was asked of the server between the two calls: the link goes by the clock alone.
    EXPECT_EQ(server->pairing_link(), "");
    EXPECT_EQ(post("/pair", R"({"secret":")" + link.substr(link.find('#') + 1) + R"("})").status,
              410U);
    EXPECT_TRUE(server->status().devices.empty());
    // Nor is there a link while the remote does not listen.
    server->answer(remote_pair_request{remote_role::transmissao});
    // Here the pairing is fresh, so only the switch can be what empties the link.
    enable(false);
    EXPECT_EQ(server->pairing_link(), "");
}

TEST_F(remote_server_test, the_stream_look_reaches_the_stream_pages_at_once_and_is_kept) {
    // The stream and the tablet are open together, to show that the change goes to one and not to
    // the other.
    const auto stream = open_socket(pair(remote_role::transmissao));
    const auto tablet = open_socket(pair(remote_role::palco));
    ASSERT_TRUE(
        run_until([&] { return stream->received.size() >= 3 && tablet->received.size() >= 2; }));
    // Drops what the pairings announced, so the last event below belongs to the new look.
    events.clear();
    const std::string reply = server->answer(stream_look_set_request{{"top", 45, true, true}});
    EXPECT_NE(reply.find(R"("stream":{"place":"top","band":45,"backdrop":true,"mark":true})"),
              std::string::npos);
    // The greeting took the indexes 0 to 2, so the new look is frame 3.
    ASSERT_TRUE(run_until([&] { return stream->received.size() >= 4; }));
    EXPECT_EQ(stream->received[3],
              R"({"type":"look","place":"top","band":45,"backdrop":true,"mark":true})");
    // Every window hears of it; only a stream page is told.
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find(R"("place":"top")"), std::string::npos);
    // Nothing can be waited for when the point is that no frame comes. These turns give a wrong
    // one the chance to arrive before the count is checked.
    for (int i = 0; i < 20; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    EXPECT_EQ(tablet->received.size(), 2U);

    // Kept across a restart, in a private file; a file that cannot be read is the default look.
    struct stat info {};
    ASSERT_EQ(::stat((folder / "stream.json").c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    // The old server is gone before the new one reads the folder, as in a real restart.
    server.reset();
    start();
    EXPECT_EQ(server->status().stream, (stream_look{"top", 45, true, true}));
    server.reset();
    // The stream is a temporary, so the text is written and the file closed at the end of this
    // statement, before the next server reads it.
    std::ofstream{folder / "stream.json"} << "{not json";
    start();
    EXPECT_EQ(server->status().stream, default_stream_look());

    // A look that cannot be kept still holds for this run, and says so.
    fs::remove(folder / "stream.json");
    // A folder with something in it stands where the file should go, so the write fails whatever
    // the rights of the user running the test.
    fs::create_directories(folder / "stream.json" / "in-the-way");
    // The inner catch looks at the code and throws again, because EXPECT_THROW checks the type of
    // the exception but gives no access to it.
    EXPECT_THROW(
        {
            try {
                server->answer(stream_look_set_request{{"foot", 20, false, false}});
            } catch (const refusal_error& e) {
                EXPECT_EQ(e.code(), refusal_code::not_saved);
                throw;
            }
        },
        refusal_error);
    EXPECT_EQ(server->status().stream, (stream_look{"foot", 20, false, false}));
}

TEST_F(remote_server_test, a_comando_phone_steps_the_presenting_page_and_sees_what_is_live) {
    const std::string cookie = pair(remote_role::comando);
    ASSERT_FALSE(cookie.empty());
    EXPECT_EQ(fetch({"GET", "/remote", cookie}).status, 200U);
    EXPECT_EQ(fetch({"GET", "/assets/remote-2.js", cookie}).status, 200U);
    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection) << socket->error;
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 2; }));
    // Six messages, of which four are presses. "reload" is no known action, and the \t in "Jo\t3"
    // is a JSON escape, so the server receives a text with a control character in it.
    for (const char* action : {R"({"type":"action","action":"next"})",
                               R"({"type":"action","action":"pick","code":"S12"})",
                               R"({"type":"action","action":"reload"})",
                               R"({"type":"action","action":"pick","text":"João 3:16"})",
                               R"({"type":"action","action":"pick","text":"Jo\t3"})",
                               R"({"type":"action","action":"black"})"}) {
        soup_websocket_connection_send_text(socket->connection.get(), action);
    }
    // The messages arrive in order and "black" is the last of them, so once four actions are in,
    // the two refused ones have been dealt with as well.
    ASSERT_TRUE(run_until([&] { return actions.size() >= 4; }));
    // Each press the page gets is numbered, for a refusal to name; what the table refuses is none.
    EXPECT_EQ(actions,
              (std::vector<std::string>{
                  R"({"type":"remote-action","action":"next","press":1})",
                  R"({"type":"remote-action","action":"pick","code":"S12","press":2})",
                  R"({"type":"remote-action","action":"pick","text":"João 3:16","press":3})",
                  R"({"type":"remote-action","action":"black","press":4})"}));

    // The presenting page's report of what it shows, which the server passes on to the phones as a
    // state frame.
    remote_live live;
    live.live = remote_live_slide{12,
                                  {"12", "Grandioso és Tu", "Verso 1", {"Senhor meu Deus"}},
                                  false,
                                  std::nullopt,
                                  std::nullopt};
    live.order = {{12, "12", "Grandioso és Tu"}};
    server->answer(remote_live_message{live});
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 3; }));
    // Index 2 comes right after the two frames of the greeting, so this also shows that neither of
    // the refused messages above was answered.
    EXPECT_EQ(socket->received[2],
              R"({"type":"state","live":{"hymnId":12,"number":"12","title":"Grandioso és Tu",)"
              R"("label":"Verso 1","lines":["Senhor meu Deus"],"black":false,"next":null},)"
              R"("order":[{"id":12,"number":"12","title":"Grandioso és Tu"}]})");

    // A passage of the order: its version, its reference, its verses, and its foot for the stream.
    live.live =
        remote_live_slide{std::nullopt,
                          {"WEB", "Salmos 23", "Salmos 23:1–2", {"1 Yahweh is my shepherd;"}},
                          false,
                          std::nullopt,
                          "Salmos 23:1–2 · WEB"};
    live.order = {{12, "12", "Grandioso és Tu"}, {1'234'567, "WEB", "Salmos 23"}};
    server->answer(remote_live_message{live});
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 4; }));
    // A passage has no hymn, so hymnId is null. The "reference" key appears here and is left out
    // of the frame for the hymn, which was given none.
    EXPECT_EQ(
        socket->received[3],
        R"({"type":"state","live":{"hymnId":null,"number":"WEB","title":"Salmos 23",)"
        R"("label":"Salmos 23:1–2","lines":["1 Yahweh is my shepherd;"],"black":false,"next":null,)"
        R"("reference":"Salmos 23:1–2 · WEB"},)"
        R"("order":[{"id":12,"number":"12","title":"Grandioso és Tu"},{"id":1234567,"number":"WEB","title":"Salmos 23"}]})");
}

TEST_F(remote_server_test,
       a_press_the_page_refuses_comes_back_with_its_reason_to_that_phone_alone) {
    const auto phone = open_socket(pair(remote_role::comando));
    // A second phone of the same role, paired and connected in the same way, so that only the
    // press can decide who is told.
    const auto other = open_socket(pair(remote_role::comando));
    ASSERT_TRUE(
        run_until([&] { return phone->received.size() >= 2 && other->received.size() >= 2; }));
    soup_websocket_connection_send_text(phone->connection.get(),
                                        R"({"type":"action","action":"pick","code":"999"})");
    ASSERT_TRUE(run_until([&] { return !actions.empty(); }));
    ASSERT_EQ(actions[0], R"({"type":"remote-action","action":"pick","code":"999","press":1})");
    // A refusal naming no press handed out is nobody's.
    server->answer(remote_refuse_message{2, "unsaved", std::nullopt, std::nullopt});
    // Press 1 is the one handed out above, so its number leads back to the phone that sent it. The
    // page never learns which phone that was.
    server->answer(remote_refuse_message{1, "no-hymn", "999", std::nullopt});
    // Counts the frames that are refusals, leaving the greeting out.
    const auto refusals = [](const socket_client& c) {
        return std::ranges::count_if(c.received, [](const std::string& f) {
            return f.find(R"("refused")") != std::string::npos;
        });
    };
    ASSERT_TRUE(run_until([&] { return refusals(*phone) == 1; }));
    EXPECT_NE(
        std::ranges::find(phone->received,
                          std::string{R"({"type":"refused","reason":"no-hymn","code":"999"})"}),
        phone->received.end());
    // A reference the page cannot show comes back with the page's words for why.
    soup_websocket_connection_send_text(phone->connection.get(),
                                        R"({"type":"action","action":"pick","text":"João 22"})");
    ASSERT_TRUE(run_until([&] { return actions.size() >= 2; }));
    ASSERT_EQ(actions[1], R"({"type":"remote-action","action":"pick","text":"João 22","press":2})");
    // The number 2 that belonged to nobody before has now been handed out, so this time the
    // refusal finds its phone.
    server->answer(remote_refuse_message{2, "no-passage", std::nullopt, "João tem 21 capítulos"});
    ASSERT_TRUE(run_until([&] { return refusals(*phone) == 2; }));
    EXPECT_EQ(phone->received.back(),
              R"({"type":"refused","reason":"no-passage","why":"João tem 21 capítulos"})");
    // Checked last, after both refusals were delivered.
    EXPECT_EQ(refusals(*other), 0);
}

TEST_F(remote_server_test, a_comando_phone_waits_for_the_operator_with_the_check_code_both_show) {
    server->answer(remote_pair_request{remote_role::comando});
    // Paired by the typed code this time, where the helper pair() uses the secret. Both lead to
    // the same claim for a role that presses.
    const response offered =
        post("/pair", R"({"code":")" + pairing_code() + R"(","name":"Pedro"})");
    ASSERT_EQ(offered.status, 202U);
    // Taken after the offer: the check code and the device's name are compared with what the phone
    // was just sent and what it gave.
    const auto view = server->status().pairing.value();
    EXPECT_NE(offered.body.find(R"("check":")" + view.check + "\""), std::string::npos)
        << offered.body;
    EXPECT_EQ(view.device, "Pedro");
    const std::string claim = offered.body.substr(offered.body.find(R"("claim":")") + 9, 32);
    // Not accepted yet: the long poll ends in "waiting", and the phone asks again.
    const response waited = post("/pair/wait", R"({"claim":")" + claim + R"("})");
    // The answer comes when the two seconds of wait_s are over. It repeats the 202 of the offer,
    // and carries no cookie as nobody has accepted.
    EXPECT_EQ(waited.status, 202U);
    EXPECT_TRUE(waited.cookies.empty());

    // The operator accepts while the phone waits.
    auto message = message_for(
        {"POST", "/pair/wait", "", own_origin(), std::nullopt, R"({"claim":")" + claim + R"("})"});
    pending_fetch pending;
    // Sent without fetch, which would turn the loop until the answer and leave no moment for the
    // operator to accept.
    send_async(session.get(), message.get(), pending);
    // Enough turns to bring the request to the server and have it waiting there.
    for (int i = 0; i < 20; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    // Without this check the test could pass by accepting before the phone had begun to wait.
    EXPECT_FALSE(pending.done);
    server->answer(remote_pair_accept_request{});
    ASSERT_TRUE(run_until([&] { return pending.done; }));
    const response paired = read(message.get(), pending);
    EXPECT_EQ(paired.status, 200U) << paired.body << paired.error;
    EXPECT_EQ(paired.body, R"({"state":"paired","role":"comando"})");
    EXPECT_EQ(fetch({"GET", "/remote", cookie_of(paired)}).status, 200U);
    // The claim is spent once the cookie has been given, so asking again does not yield a second
    // one.
    EXPECT_EQ(post("/pair/wait", R"({"claim":")" + claim + R"("})").status, 410U);
}

TEST_F(remote_server_test, a_cancelled_pairing_ends_the_wait) {
    server->answer(remote_pair_request{remote_role::comando});
    const response offered = post("/pair", R"({"code":")" + pairing_code() + R"("})");
    const std::string claim = offered.body.substr(offered.body.find(R"("claim":")") + 9, 32);
    // Cancelled before the phone asks. The wait then ends with 410, a final answer, and not with
    // the 202 that would have it ask again.
    server->answer(remote_pair_cancel_request{});
    EXPECT_EQ(post("/pair/wait", R"({"claim":")" + claim + R"("})").status, 410U);
    // With no pairing left, an acceptance that comes late has nothing to accept and is refused by
    // an exception.
    EXPECT_THROW(server->answer(remote_pair_accept_request{}), std::runtime_error);
}

TEST_F(remote_server_test, codes_are_throttled_per_address_and_work_once) {
    server->answer(remote_pair_request{remote_role::palco});
    const std::string code = pairing_code();
    // Codes are random, so a fixed wrong one could happen to be right. If the code is "000000"
    // then "111111" is sent, and in every other case "000000" is wrong.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // A stranger's wrong codes shut the stranger out, not the operator's pairing.
    peer = {192, 168, 1, 66};
    // The loop starts at 1 and so stops one short of the limit. With the limit at 5 these are four
    // tries answered as merely wrong.
    for (int i = 1; i < pairing_attempts_per_peer; ++i) {
        const response r = post("/pair", R"({"code":")" + wrong + R"("})");
        EXPECT_EQ(r.status, 403U);
        EXPECT_EQ(r.body, R"({"state":"refused","reason":"wrong"})");
    }
    // The first is the fifth wrong code, which reaches the limit. The second is the right code
    // from the same address, refused just the same: a shut-out peer must not learn that it guessed
    // well.
    for (const std::string& tried : {wrong, code}) {
        const response r = post("/pair", R"({"code":")" + tried + R"("})");
        EXPECT_EQ(r.status, 429U);
        EXPECT_EQ(r.body, R"({"state":"refused","reason":"too-many"})");
    }
    // The Settings row hears of it.
    ASSERT_TRUE(server->status().pairing.has_value());
    // Five and not six: the right code sent while shut out was not counted as a wrong try.
    EXPECT_EQ(server->status().pairing->wrong_tries, pairing_attempts_per_peer);
    EXPECT_EQ(server->status().pairing->refused_peers, 1);
    EXPECT_NE(events.back().find(R"("wrongTries":5,"refusedAddresses":1)"), std::string::npos)
        << events.back();
    peer = {192, 168, 1, 5};
    // The operator's own phone, at another address, still pairs with the same code.
    EXPECT_EQ(post("/pair", R"({"code":")" + code + R"("})").status, 200U);
    EXPECT_EQ(server->status().devices.size(), 1U);

    // Wrong codes from many addresses end a pairing, at fifty.
    server->answer(remote_pair_request{remote_role::palco});
    const std::string next = pairing_code();
    const std::string miss = next == "000000" ? "111111" : "000000";
    for (int i = 1; i < pairing_attempts; ++i) {
        peer = {10, 0, static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>(i)};
        EXPECT_EQ(post("/pair", R"({"code":")" + miss + R"("})").status, 403U) << i;
    }
    peer = {10, 1, 0, 1};
    // The try that reaches the total. It gets 410, for a pairing that is over, instead of the 403
    // of a wrong code.
    EXPECT_EQ(post("/pair", R"({"code":")" + miss + R"("})").status, 410U);
    // The right code comes too late, from the same address that has made only one try, so it is
    // the end of the pairing that refuses it.
    EXPECT_EQ(post("/pair", R"({"code":")" + next + R"("})").status, 410U);
    EXPECT_EQ(server->status().devices.size(), 1U);
    peer = {192, 168, 1, 5};

    server->answer(remote_pair_request{remote_role::palco});
    const std::string secret = pairing_secret();
    EXPECT_EQ(post("/pair", R"({"secret":")" + secret + R"("})").status, 200U);
    // The secret is spent by its first use; a second post finds no pairing.
    EXPECT_EQ(post("/pair", R"({"secret":")" + secret + R"("})").status, 410U);
    // A body that is valid JSON but has neither a code nor a secret is a malformed request, told
    // apart from a pairing that is over.
    EXPECT_EQ(post("/pair", R"({"nothing":1})").status, 400U);
    // Off: no pairing can start.
    enable(false);
    EXPECT_THROW(server->answer(remote_pair_request{remote_role::palco}), std::runtime_error);
}

TEST_F(remote_server_test, two_phones_racing_for_one_code_exactly_one_wins) {
    server->answer(remote_pair_request{remote_role::palco});
    const std::string body = R"({"code":")" + pairing_code() + R"("})";
    // A second session: its own connection, as a second phone has.
    const auto other = adopt(soup_session_new());
    // Both messages carry the same code and are built before either is sent.
    std::array<gobject_ptr<SoupMessage>, 2> messages{
        message_for({"POST", "/pair", "", own_origin(), std::nullopt, body}),
        message_for({"POST", "/pair", "", own_origin(), std::nullopt, body})};
    std::array<pending_fetch, 2> pending;
    // Neither send turns the loop, so both requests are under way before the server handles the
    // first.
    send_async(session.get(), messages[0].get(), pending[0]);
    send_async(other.get(), messages[1].get(), pending[1]);
    ASSERT_TRUE(run_until([&] { return pending[0].done && pending[1].done; }));
    std::vector<guint> statuses{read(messages[0].get(), pending[0]).status,
                                read(messages[1].get(), pending[1]).status};
    // Either phone may win, so the statuses are sorted before they are compared.
    std::ranges::sort(statuses);
    EXPECT_EQ(statuses, (std::vector<guint>{200, 410}));
    EXPECT_EQ(server->status().devices.size(), 1U);
}

TEST_F(remote_server_test, a_foreign_host_or_origin_is_refused) {
    const std::string cookie = pair(remote_role::comando);
    const std::string port = std::to_string(server->port());
    for (const remote_route& route : remote_server::routes()) {
        // Three ways to be wrong: a foreign name with the right port, the server's own address
        // without its port, and a private address that is not the server's.
        for (const std::string& host :
             std::vector<std::string>{"evil.example:" + port, "192.168.1.20", "10.9.9.9:" + port}) {
            // The Origin is made to agree with the Host, and the cookie is good, so a check that
            // only compared the two headers with each other would let these through.
            const response r = fetch(
                {std::string{route.method}, path_of(route), cookie, "http://" + host, host, "{}"});
            EXPECT_EQ(r.status, 403U) << route.path << " as " << host;
        }
    }
    // The laptop's own address is a name of it.
    EXPECT_EQ(fetch({"GET", "/pair", "", std::nullopt, "192.168.1.20:" + port}).status, 200U);
    server->answer(remote_pair_request{remote_role::palco});
    const std::string body = R"({"secret":")" + pairing_secret() + R"("})";
    // The four origins are none at all, the "null" a browser sends for an opaque origin, another
    // host, and the right host under https. An origin is scheme, host and port together, so the
    // last is foreign too.
    for (const std::optional<std::string>& origin :
         {std::optional<std::string>{}, std::optional<std::string>{"null"},
          std::optional<std::string>{"http://evil.example:" + port},
          std::optional<std::string>{"https://127.0.0.1:" + port}}) {
        EXPECT_EQ(fetch({"POST", "/pair", "", origin, std::nullopt, body}).status, 403U)
            << origin.value_or("(none)");
    }
    // None of them used the secret up.
    EXPECT_EQ(post("/pair", body).status, 200U);
    // The cookie is good in all three tries and only the last has the right origin, which shows
    // that the first two were refused for their origin. A WebSocket needs this check of its own,
    // as browsers let a page open one to another host.
    EXPECT_FALSE(open_socket(cookie, "http://evil.example:" + port)->connection);
    EXPECT_FALSE(open_socket(cookie, "null")->connection);
    EXPECT_TRUE(open_socket(cookie)->connection);
}

TEST_F(remote_server_test, a_body_over_64_kib_is_refused_unread) {
    server->answer(remote_pair_request{remote_role::palco});
    // The secret in the body is the right one, so the pairing would succeed if the body were read.
    // The name alone fills the limit, and the rest of the JSON takes the whole above it.
    std::string big = R"({"secret":")" + pairing_secret() + R"(","name":")";
    big += std::string(remote_server::max_body_bytes, 'a') + R"("})";
    const response r = post("/pair", big);
    EXPECT_EQ(r.status, 413U) << r.error;
    // The pairing was never read: it still waits for its phone.
    EXPECT_TRUE(server->status().pairing.has_value());
}

/// A TCP connection that sends nothing, as a client that holds sockets open would.
struct raw_connection {
    gobject_ptr<GSocketConnection> connection;

    // Asks without blocking, and consumes up to 16 bytes when there are any. A connection with
    // unread data counts as open; repeated calls work through that data until the end or an error
    // shows. Call it only on a connection whose answer is no longer needed.
    [[nodiscard]] bool closed_by_server() const {
        GSocket* socket = g_socket_connection_get_socket(connection.get());
        if (g_socket_condition_check(socket, G_IO_IN) == 0) {
            return false;
        }
        std::array<char, 16> buffer{};
        // Zero is the other side's orderly close and a negative result an error such as a reset;
        // both count as closed.
        return g_socket_receive_with_blocking(socket, buffer.data(), buffer.size(), FALSE, nullptr,
                                              nullptr) <= 0;
    }
};

// The blocking connect works although the server shares the thread, because the system completes
// the handshake for a listening socket before the server accepts. A refused connect leaves
// `connection` null, which the test of the switch relies on.
raw_connection connect_raw(std::uint16_t port) {
    const auto client = adopt(g_socket_client_new());
    raw_connection raw;
    raw.connection =
        adopt(g_socket_client_connect_to_host(client.get(), "127.0.0.1", port, nullptr, nullptr));
    return raw;
}

/// Connects from another loopback address (127.0.0.2, ...), as another peer would.
raw_connection connect_raw_from(std::uint16_t port, const char* local) {
    const auto client = adopt(g_socket_client_new());
    // Port 0 leaves the local port to the system, so several connections can come from one
    // address.
    const auto from = adopt(g_inet_socket_address_new_from_string(local, 0));
    g_socket_client_set_local_address(client.get(), from.get());
    raw_connection raw;
    raw.connection =
        adopt(g_socket_client_connect_to_host(client.get(), "127.0.0.1", port, nullptr, nullptr));
    return raw;
}

// The pointer is borrowed: the connection keeps the socket, so it must not be released or used
// after the raw_connection is gone.
GSocket* socket_of(const raw_connection& raw) {
    return g_socket_connection_get_socket(raw.connection.get());
}

/// Writes `bytes` whole, running the main loop while the socket is full; false once the server
/// has closed the connection.
bool write_all(const raw_connection& raw, std::string_view bytes) {
    while (!bytes.empty()) {
        gerror_ptr error;
        // A blocking send would hang once the socket is full, since the server that has to empty
        // it runs in this same thread.
        const gssize sent = g_socket_send_with_blocking(socket_of(raw), bytes.data(), bytes.size(),
                                                        FALSE, nullptr, out_param(error));
        if (sent < 0 && !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            return false;
        }
        if (sent > 0) {
            // A send may take only part of the bytes, so what was taken is cut from the front and
            // the rest goes round again.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else {
            // Lets the server read, which makes room in the socket for the next try.
            g_main_context_iteration(nullptr, FALSE);
        }
    }
    return true;
}

/// What the server sent, read until `done` holds for it or the connection ends (five seconds
/// at most).
std::string read_until(const raw_connection& raw,
                       const std::function<bool(const std::string&)>& done) {
    std::string got;
    bool ended = false;
    // The result is not looked at: on a time-out the caller gets what has come so far, and its own
    // check fails on that text.
    run_until([&] {
        std::array<char, 4096> buffer{};
        // Takes all that is there before asking `done`. Once the connection has ended, `ended`
        // keeps it from being read again.
        while (!ended && g_socket_condition_check(socket_of(raw), G_IO_IN) != 0) {
            const gssize n = g_socket_receive_with_blocking(socket_of(raw), buffer.data(),
                                                            buffer.size(), FALSE, nullptr, nullptr);
            if (n <= 0) {
                ended = true;
            } else {
                got.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        return ended || done(got);
    });
    return got;
}

// The blank line ends an HTTP head. Bytes that came with it are taken off the socket too, so the
// result may hold the start of what follows.
std::string read_head(const raw_connection& raw) {
    return read_until(
        raw, [](const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; });
}

/// A client's frame, masked (with a zero key, so the payload stays as it is).
std::string client_frame(bool fin, std::uint8_t opcode, std::string_view payload) {
    // The first byte holds the FIN bit and the opcode: a final text frame, opcode 1, is 0x81, and
    // an unfinished one 0x01.
    std::string out(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
    const std::size_t n = payload.size();
    // The second byte has the mask bit and the length when that is below 126, so "ping" gives
    // 0x84. Longer payloads put 126 there and the length in two bytes, high byte first: 16384
    // gives 0xFE 0x40 0x00. Two bytes hold at most 65535, so the payload must not be longer.
    if (n < 126) {
        out += static_cast<char>(0x80 | n);
    } else {
        out += static_cast<char>(0x80 | 126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    }
    out.append(4, '\0');
    out.append(payload);
    return out;
}

/// The upgrade to the device's WebSocket, written by hand; true once the server agreed.
bool raw_upgrade(const raw_connection& raw, const std::string& host, const std::string& cookie) {
    // Host and Origin name the same server, as a browser on its page would send them. Everything
    // but the cookie is in order, so a refusal would be about the device.
    const std::string request =
        "GET /ws HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
        "\r\nCookie: " + cookie +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // 101 is the status by which a server agrees to change protocol. Any other answer, or none in
    // time, makes the result false.
    return write_all(raw, request) && read_head(raw).starts_with("HTTP/1.1 101");
}

/// The heap in use, malloc's arenas and its mapped blocks together.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    // Both parts are needed: large blocks are mapped on their own and do not appear in uordblks,
    // so a buffer that grew big would be missed without hblkhd.
    return info.uordblks + info.hblkhd;
}

TEST_F(remote_server_test, the_bare_address_leads_to_the_pairing_or_the_devices_own_page) {
    const std::string phone = pair(remote_role::comando);
    const std::string tablet = pair(remote_role::palco);
    const std::string stream = pair(remote_role::transmissao);
    // Each row gives a holder of the bare address, its cookie and the page it must be led to. The
    // two without a valid token both go to the pairing.
    const struct {
        const char* who;
        std::string cookie;
        const char* page;
    } cases[] = {
        {"a phone not paired", "", "/pair"},
        {"a revoked or unknown token", "orvanel=" + new_token(system_random), "/pair"},
        {"a Comando phone", phone, "/remote"},
        {"a Palco tablet", tablet, "/stage"},
        {"a stream's browser source", stream, "/stream"},
    };
    for (const auto& c : cases) {
        const response r = fetch({"GET", "/", c.cookie});
        EXPECT_EQ(r.status, 303U) << c.who;
        EXPECT_EQ(r.location, c.page) << c.who;
    }
}

TEST_F(remote_server_test, two_host_headers_or_an_absolute_target_naming_another_host_are_refused) {
    const std::string own = "127.0.0.1:" + std::to_string(server->port());
    // Whole requests written by hand, because the libsoup client would not send two Host headers
    // or a target that disagrees with the Host. The first and the last row are correct requests,
    // which shows that the refusals come from what was altered.
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"one Host, ours", "GET /pair HTTP/1.1\r\nHost: " + own + "\r\n\r\n", "HTTP/1.1 200"},
        {"two Host headers, the last ours",
         "GET /pair HTTP/1.1\r\nHost: evil.example:80\r\nHost: " + own + "\r\n\r\n",
         "HTTP/1.1 400"},
        {"two Host headers, the first ours",
         "GET /pair HTTP/1.1\r\nHost: " + own + "\r\nHost: evil.example:80\r\n\r\n",
         "HTTP/1.1 400"},
        {"two Host headers, both ours",
         "GET /pair HTTP/1.1\r\nHost: " + own + "\r\nHost: " + own + "\r\n\r\n", "HTTP/1.1 400"},
        {"an absolute target naming another host",
         "GET http://evil.example/pair HTTP/1.1\r\nHost: " + own + "\r\n\r\n", "HTTP/1.1 400"},
        {"an absolute target naming another port",
         "GET http://127.0.0.1:1/pair HTTP/1.1\r\nHost: " + own + "\r\n\r\n", "HTTP/1.1 400"},
        {"an absolute target naming this server",
         "GET http://" + own + "/pair HTTP/1.1\r\nHost: " + own + "\r\n\r\n", "HTTP/1.1 200"},
    };
    for (const auto& c : cases) {
        // A new connection for each row, so one refused request cannot influence the next.
        const raw_connection raw = connect_raw(server->port());
        ASSERT_TRUE(write_all(raw, c.request)) << c.what;
        EXPECT_TRUE(read_head(raw).starts_with(c.status)) << c.what;
    }
}

TEST_F(remote_server_test, slow_peers_never_shut_out_new_phones_nor_a_paired_phones_socket) {
    server.reset();
    auto o = options();
    // The real peers, 127.0.0.2 to 127.0.0.9, with a short deadline and a short life for the
    // connections that are not a device's socket.
    o.peer_address = nullptr;
    // Short enough for the test to see them pass, and different from each other. The silence is
    // set far longer, so that the paired phone, which sends no beats here, is not closed for being
    // quiet.
    o.request_deadline_ms = 1500;
    o.connection_ms = 2000;
    o.heartbeat_ms = 100;
    o.silence_ms = 60'000;
    server = std::make_unique<remote_server>(o);
    enable();
    const std::string cookie = pair(remote_role::comando);
    // The connections used for pairing have to be gone, or the counts below would not start from
    // zero.
    ASSERT_TRUE(run_until([&] { return server->connections() == 0; }));

    // Eight from each of eight addresses, each a request line and then a byte at a time.
    std::vector<raw_connection> slow;
    // Eight addresses with eight connections each make 64, the most the server holds, without any
    // address going over its own limit.
    for (int address = 2; address <= 9; ++address) {
        const std::string local = "127.0.0." + std::to_string(address);
        for (std::size_t i = 0; i < remote_server::max_connections_per_peer; ++i) {
            slow.push_back(connect_raw_from(server->port(), local.c_str()));
            ASSERT_TRUE(slow.back().connection);
            ASSERT_TRUE(write_all(slow.back(), "GET /pair HTTP/1.1\r\n"));
        }
        // Accepted as they come, as a server's backlog is short.
        ASSERT_TRUE(run_until([&] { return server->connections() == slow.size(); }));
    }
    ASSERT_TRUE(run_until([&] { return server->connections() == remote_server::max_connections; }));
    auto last_drip = std::chrono::steady_clock::now();
    // Adds one byte to every request line, at most every 200 ms however often the condition calls
    // it. The requests are thus never quite silent and never complete, so only a deadline on the
    // whole request can end them.
    const auto drip = [&] {
        if (std::chrono::steady_clock::now() - last_drip < std::chrono::milliseconds{200}) {
            return;
        }
        last_drip = std::chrono::steady_clock::now();
        for (const auto& s : slow) {
            // The result is ignored, since a connection that the server has closed is just what
            // the test waits for.
            write_all(s, "X");
        }
    };

    // Every place is taken, by strangers: the paired phone's socket and a new phone still get in.
    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection) << socket->error;
    EXPECT_EQ(fetch({"GET", "/pair"}).status, 200U);
    // The drips keep no connection past its deadline...
    std::size_t closed = 0;
    // The deadline of 1500 ms and the life of 2000 ms both fit in the five seconds of run_until.
    ASSERT_TRUE(run_until([&] {
        drip();
        closed = static_cast<std::size_t>(
            std::ranges::count_if(slow, [](const auto& s) { return s.closed_by_server(); }));
        return closed == slow.size();
    })) << closed
        << " of " << slow.size() << " slow connections closed";
    // ...and the device's socket lives by its beats, past the deadlines of a request.
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 2 + 30; }));
    // Thirty beats at 100 ms are about three seconds, more than the 2000 ms a connection that is
    // not a device's socket may live.
    EXPECT_FALSE(socket->closed);
    EXPECT_EQ(server->sockets(), 1U);
}

TEST_F(remote_server_test, a_device_that_beats_keeps_its_socket_and_a_silent_one_is_closed) {
    server.reset();
    auto o = options();
    // The server beats eight times within the silence it allows, so the phone's ten heard beats
    // can stand for the passing of that time.
    o.heartbeat_ms = 50;
    o.silence_ms = 400;
    server = std::make_unique<remote_server>(o);
    enable();
    const std::string phone = pair(remote_role::comando);
    const std::string tablet = pair(remote_role::palco);
    const auto beating = open_socket(phone);
    const auto silent = open_socket(tablet);
    ASSERT_TRUE(beating->connection && silent->connection);
    // The phone beats every 100 ms, four times within the allowed 400. The source holds a plain
    // pointer to the connection, so it has to be removed before the connection goes.
    const guint beats = g_timeout_add(
        100,
        +[](gpointer connection) -> gboolean {
            soup_websocket_connection_send_text(static_cast<SoupWebsocketConnection*>(connection),
                                                R"({"type":"beat"})");
            return G_SOURCE_CONTINUE;
        },
        beating->connection.get());
    // EXPECT and not ASSERT from here on: a failed ASSERT would leave the test without removing
    // the timer, which would then fire on a freed connection.
    EXPECT_TRUE(run_until([&] { return silent->closed; }));
    const auto beats_heard = [](const socket_client& c) {
        return std::ranges::count(c.received, std::string{R"({"type":"beat"})"});
    };
    // Ten beats heard is longer than the silence lasts: the phone that beats is kept.
    EXPECT_TRUE(run_until([&] { return beats_heard(*beating) >= 10; }));
    EXPECT_FALSE(beating->closed);
    // One of the two sockets remains, so the silent one was dropped from the server's own count
    // and not only closed towards the client.
    EXPECT_EQ(server->sockets(), 1U);
    // A beat is no press, and a tablet's beat is not refused.
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(std::ranges::count(silent->received,
                                 std::string{R"({"type":"refused","reason":"watch-only"})"}),
              0);
    g_source_remove(beats);
}

TEST_F(remote_server_test,
       a_phones_presses_are_kept_to_a_persons_rate_and_the_rest_dropped_unanswered) {
    const std::string cookie = pair(remote_role::comando);
    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection);
    ASSERT_TRUE(run_until([&] { return socket->received.size() >= 2; }));
    // Sends without turning the loop, so all the messages of a call wait together when the server
    // starts to read.
    const auto send = [&](int count) {
        for (int i = 0; i < count; ++i) {
            soup_websocket_connection_send_text(socket->connection.get(),
                                                R"({"type":"action","action":"next"})");
        }
    };
    // A hundred at one instant: the burst passes, the rest is counted and dropped.
    send(100);
    // Every message ends up in one of the two counts, so their sum says when the server has dealt
    // with them all. Waiting for the actions alone would not show whether more were to come.
    ASSERT_TRUE(run_until([&] { return actions.size() + server->dropped_messages() == 100; }));
    // The clock stands still, so no allowance is regained while the messages are read and the
    // number is exact.
    EXPECT_EQ(actions.size(), limits::phone_press_burst);
    EXPECT_EQ(server->dropped_messages(), 100 - limits::phone_press_burst);
    // A second later, a second's worth more.
    now += 1000;
    send(30);
    // The sums run on from the first hundred: 100 + 30 messages in all.
    ASSERT_TRUE(run_until([&] { return actions.size() + server->dropped_messages() == 130; }));
    EXPECT_EQ(actions.size(), limits::phone_press_burst + limits::phone_presses_per_second);
    // Nothing dropped was answered.
    EXPECT_TRUE(std::ranges::none_of(socket->received, [](const std::string& f) {
        return f.find("refused") != std::string::npos;
    }));
    // Another device has its own rate.
    const auto other = open_socket(pair(remote_role::comando));
    soup_websocket_connection_send_text(other->connection.get(),
                                        R"({"type":"action","action":"black"})");
    // Until now every action was "next", so "black" as the last one can only come from the second
    // phone, which presses while the first has used up its allowance.
    EXPECT_TRUE(run_until([&] { return actions.back().find("black") != std::string::npos; }));
}

TEST_F(remote_server_test,
       an_endless_websocket_message_closes_the_device_and_leaves_the_heap_flat) {
    // The silence of a message that never ends would close the socket too, in its time: not here.
    server.reset();
    auto o = options();
    // Ten minutes, far beyond what the test takes, so that a close has to come from the size of
    // the message.
    o.silence_ms = 600'000;
    server = std::make_unique<remote_server>(o);
    enable();
    // Even a tablet that only watches, or anyone replaying its cookie.
    const std::string cookie = pair(remote_role::palco);
    const raw_connection raw = connect_raw(server->port());
    ASSERT_TRUE(raw_upgrade(raw, "127.0.0.1:" + std::to_string(server->port()), cookie));
    ASSERT_TRUE(run_until([&] { return server->sockets() == 1; }));
    // Measured after the upgrade, so the socket's own buffers are not counted as growth.
    const std::size_t before = heap_in_use();
    // A text frame without FIN, then continuation frames without end: 32 MiB in frames of 16 KiB,
    // each well within libsoup's bound per frame.
    const std::string piece(16 * 1024, 'a');
    // Opcode 1 without FIN opens a text message, and opcode 0 without FIN goes on with it. No
    // frame ever has FIN, so a reader that waits for the whole message would have to keep every
    // piece.
    const std::string first = client_frame(false, 1, piece);
    const std::string more = client_frame(false, 0, piece);
    std::size_t sent = 0;
    std::size_t most = before;
    bool open = write_all(raw, first);
    // Ends when the server closes, which is the result wanted, or at 32 MiB if it goes on reading.
    while (open && sent < std::size_t{32} * 1024 * 1024) {
        open = write_all(raw, more);
        sent += piece.size();
        // The highest value is kept after each frame, as memory given back when the socket closes
        // would hide the growth. `most` starts at `before`, so the difference below cannot go
        // under zero.
        most = std::max(most, heap_in_use());
    }
    EXPECT_TRUE(run_until([&] { return server->sockets() == 0 && raw.closed_by_server(); }))
        << "the server still reads a message of " << sent << " bytes";
    EXPECT_LT(most - before, std::size_t{2} * 1024 * 1024) << "with " << sent << " bytes sent";
    // A message within the bound, in pieces, is read whole as before.
    const raw_connection phone = connect_raw(server->port());
    ASSERT_TRUE(raw_upgrade(phone, "127.0.0.1:" + std::to_string(server->port()),
                            pair(remote_role::comando)));
    // Three frames: the start of the press, a ping, and the rest with FIN. The protocol allows a
    // control frame between the pieces of a message, so the ping must neither end nor spoil the
    // press that is put together around it.
    ASSERT_TRUE(write_all(phone, client_frame(false, 1, R"({"type":"action",)") +
                                     client_frame(true, 9, "ping") +
                                     client_frame(true, 0, R"("action":"next"})")));
    EXPECT_TRUE(run_until([&] { return !actions.empty(); }));
}

TEST_F(remote_server_test,
       at_most_8_connections_a_peer_and_64_in_all_the_oldest_stranger_making_room) {
    std::vector<raw_connection> held;
    for (std::size_t i = 0; i < remote_server::max_connections_per_peer; ++i) {
        held.push_back(connect_raw(server->port()));
        // Only says that the system took the connection; whether the server accepted it is waited
        // for below.
        ASSERT_TRUE(held.back().connection);
    }
    ASSERT_TRUE(run_until(
        [&] { return server->connections() == remote_server::max_connections_per_peer; }));
    // From the same peer as the eight before it. The server closes the newcomer and not an older
    // one, since the limit per peer must not let a peer push out its own connections.
    const raw_connection ninth = connect_raw(server->port());
    EXPECT_TRUE(run_until([&] { return ninth.closed_by_server(); }));
    for (const auto& h : held) {
        EXPECT_FALSE(h.closed_by_server());
    }
    // Other peers may still connect, up to 64 in all.
    std::uint8_t host = 10;
    // The eight connections held already leave room for seven more peers with eight each: 8 + 7 *
    // 8 = 64.
    while (server->connections() < remote_server::max_connections) {
        peer = {192, 168, 2, host};
        for (int i = 0; i < 8 && held.size() < remote_server::max_connections; ++i) {
            held.push_back(connect_raw(server->port()));
        }
        ++host;
        // The server asks for the peer's address when it accepts, so all eight must be accepted
        // before the next round changes `peer`. Otherwise some would be counted for the wrong
        // address.
        ASSERT_TRUE(run_until([&] { return server->connections() == held.size(); })) << held.size();
    }
    // Full: a new connection takes the place of the oldest that showed no token.
    peer = {192, 168, 3, 1};
    raw_connection over = connect_raw(server->port());
    // held.front() was the first to connect and showed no token, so it is the one to go. The
    // newest of the held ones stays.
    EXPECT_TRUE(run_until([&] { return held.front().closed_by_server(); }));
    EXPECT_FALSE(over.closed_by_server());
    EXPECT_FALSE(held.back().closed_by_server());
    // Still at the limit: one came and one went.
    EXPECT_EQ(server->connections(), remote_server::max_connections);
    // A connection that goes makes room again.
    held.clear();
    over.connection.reset();
    ASSERT_TRUE(run_until([&] { return server->connections() == 0; }));
    EXPECT_EQ(fetch({"GET", "/pair"}).status, 200U);
}

TEST_F(remote_server_test, peers_outside_the_local_network_are_refused_at_accept) {
    // A public IPv4 address, one from the range providers share among customers, and one from the
    // IPv6 documentation range. Four bytes make an IPv4 address and sixteen an IPv6 one.
    for (const std::vector<std::uint8_t>& address :
         {std::vector<std::uint8_t>{8, 8, 8, 8}, std::vector<std::uint8_t>{100, 64, 0, 1},
          std::vector<std::uint8_t>{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}) {
        peer = address;
        const response r = fetch({"GET", "/pair"});
        // Status 0 with an error means that no HTTP answer came at all: the connection was ended
        // without a word about what listens here.
        EXPECT_EQ(r.status, 0U);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(server->connections(), 0U);
    }
    // An address in fd00::/8, the private range of IPv6, counts as local just as 192.168 does for
    // IPv4.
    peer = {0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(fetch({"GET", "/pair"}).status, 200U);
}

TEST_F(remote_server_test, a_frame_over_64_kib_closes_the_socket) {
    const std::string cookie = pair(remote_role::comando);
    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection);
    // Blanks are not a message the server knows, so this frame tests the size alone: it is under
    // the limit and must leave the socket open.
    const std::string small(remote_server::max_message_bytes - 100, ' ');
    soup_websocket_connection_send_text(socket->connection.get(), small.c_str());
    // One byte over the limit, the smallest frame that has to be refused.
    const std::string big(remote_server::max_message_bytes + 1, ' ');
    soup_websocket_connection_send_text(socket->connection.get(), big.c_str());
    ASSERT_TRUE(run_until([&] { return socket->closed; }));
    // The frame under the limit passed: the server kept the socket until the big one.
    EXPECT_EQ(socket->received.size(), 2U);
}

TEST_F(remote_server_test, revoking_closes_the_tokens_sockets_at_once_and_only_those) {
    const std::string phone = pair(remote_role::comando);
    const std::string tablet = pair(remote_role::palco);
    const auto phone_socket = open_socket(phone);
    const auto tablet_socket = open_socket(tablet);
    ASSERT_TRUE(phone_socket->connection && tablet_socket->connection);
    // The phone was paired first, so it is the first in the list.
    const std::string phone_id = server->status().devices.at(0).id;
    // Real time, because the fixture's clock stands still and would show no delay.
    const auto revoked_at = std::chrono::steady_clock::now();
    server->answer(remote_revoke_request{phone_id});
    ASSERT_TRUE(run_until([&] { return phone_socket->closed; }));
    EXPECT_LT(std::chrono::steady_clock::now() - revoked_at, std::chrono::seconds{1});
    EXPECT_EQ(phone_socket->close_code, remote_server::revoked_close_code);
    EXPECT_FALSE(tablet_socket->closed);
    EXPECT_EQ(fetch({"GET", "/remote", phone}).status, 303U);
    // The tablet's token still opens its page, so the revocation took one device and not the whole
    // list.
    EXPECT_EQ(fetch({"GET", "/stage", tablet}).status, 200U);
    server->answer(remote_revoke_all_request{});
    ASSERT_TRUE(run_until([&] { return tablet_socket->closed; }));
    EXPECT_EQ(fetch({"GET", "/stage", tablet}).status, 303U);
}

TEST_F(remote_server_test, listeners_follow_the_switch) {
    const std::string cookie = pair(remote_role::palco);
    const auto socket = open_socket(cookie);
    ASSERT_TRUE(socket->connection);
    // Kept before the switch goes off, because port() is 0 afterwards and the old number is needed
    // to try the closed port.
    const std::uint16_t port = server->port();
    enable(false);
    EXPECT_EQ(server->port(), 0U);
    EXPECT_FALSE(server->status().listening);
    // Closed at once: the open socket and the port.
    ASSERT_TRUE(run_until([&] { return socket->closed; }));
    EXPECT_FALSE(connect_raw(port).connection);
    // The pairings stay, and the switch is kept for the next start.
    enable(true);
    EXPECT_TRUE(server->status().listening);
    // The new port may be another one; fetch asks the server for it. The cookie from before still
    // opens the page, so switching off did not forget the device.
    EXPECT_EQ(fetch({"GET", "/stage", cookie}).status, 200U);
}

TEST_F(remote_server_test, the_switch_and_the_pairings_survive_a_restart_in_private_files) {
    server->answer(remote_set_request{true, 0});
    const std::string cookie = pair(remote_role::palco);
    const fs::path devices = folder / "devices.json";
    struct stat info {};
    ASSERT_EQ(::stat(devices.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat((folder / "remote.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    std::ifstream file{devices};
    const std::string text{std::istreambuf_iterator<char>{file}, {}};
    // The file must not hold the token itself, only its hash, so a copy of the file gives nobody a
    // cookie. The second check makes sure that the right file was read and the device is in it.
    EXPECT_EQ(text.find(cookie.substr(8)), std::string::npos);
    EXPECT_NE(text.find(token_hash(cookie.substr(8))), std::string::npos);

    server.reset();
    start();
    // remote.json says port 0 in this test: a start listens again by itself.
    ASSERT_TRUE(server->status().listening);
    EXPECT_EQ(fetch({"GET", "/stage", cookie}).status, 200U);
}

TEST_F(remote_server_test,
       a_devices_file_that_cannot_be_read_means_no_devices_and_a_failed_save_says_so) {
    const std::string cookie = pair(remote_role::palco);
    server.reset();
    // Text that no JSON parser takes. The server has to start all the same, with an empty list.
    std::ofstream{folder / "devices.json"} << "{not json";
    start();
    EXPECT_TRUE(server->status().devices.empty());
    // The cookie was good before the file was spoilt. With no list to compare it with, it has to
    // be refused, not accepted.
    EXPECT_EQ(fetch({"GET", "/stage", cookie}).status, 303U);

    const std::string again = pair(remote_role::palco);
    // A folder in the file's place: the write fails for root too.
    fs::remove(folder / "devices.json");
    fs::create_directories(folder / "devices.json" / "in-the-way");
    // Written as a plain try so that the code can be checked; ADD_FAILURE covers the case that
    // nothing is thrown.
    try {
        server->answer(remote_revoke_all_request{});
        ADD_FAILURE() << "the revocation could not be saved, and said nothing";
    } catch (const refusal_error& e) {
        EXPECT_EQ(e.code(), refusal_code::not_saved);
    }
    // It still holds for this run.
    EXPECT_EQ(fetch({"GET", "/stage", again}).status, 303U);
}

TEST_F(remote_server_test, the_status_tells_every_window_of_each_change) {
    // Drops the status that switching on announced, so the events below come from the pairing.
    events.clear();
    server->answer(remote_pair_request{remote_role::palco});
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().starts_with(R"({"type":"remote-status","enabled":true,)"))
        << events.back();
    EXPECT_NE(events.back().find(R"("url":"http://192.168.1.20:)"), std::string::npos);
    EXPECT_NE(events.back().find("/pair#" + pairing_secret()), std::string::npos);
    const std::string code = pairing_code();
    now += pairing_lifetime_ms;
    // The status leaves an expired pairing out by the clock, before any phone has tried its code.
    EXPECT_NE(server->answer(remote_status_request{}).find(R"("pairing":null)"), std::string::npos);
    EXPECT_EQ(post("/pair", R"({"code":")" + code + R"("})").status, 410U);
    // The windows are told as well, and do not have to ask to see the pairing go.
    EXPECT_NE(events.back().find(R"("pairing":null)"), std::string::npos);
}

TEST_F(remote_server_test, an_idle_connection_is_closed) {
    server.reset();
    auto o = options();
    // One second, so the close comes well within the five seconds of run_until. The client sends
    // nothing at all, so no request ever begins.
    o.idle_timeout_s = 1;
    server = std::make_unique<remote_server>(o);
    enable();
    const raw_connection idle = connect_raw(server->port());
    ASSERT_TRUE(run_until([&] { return server->connections() == 1; }));
    EXPECT_TRUE(run_until([&] { return idle.closed_by_server(); }));
}

/// A server's options for a test in a network namespace of its own: the fixture's pages, a clock
/// that stands still, the presses kept in `actions`.
remote_server_options namespace_options(const testing_support::temporary_folder& folder,
                                        std::vector<std::string>& actions) {
    remote_server_options o;
    o.data_folder = folder.path().string();
    // Keeps a reference, so the vector has to outlive the server. Both callers declare it before
    // the server.
    o.act = [&actions](const std::string& a) { actions.push_back(a); };
    o.pages = fixture_pages;
    o.clock = [] { return std::int64_t{1'700'000'000'000}; };
    o.random = system_random;
    // No peer address is set, so the server takes the real one of each connection, which is what
    // these tests are about.
    return o;
}

/// Pairs a Comando phone the whole way over `base` ("http://address:port"), the operator
/// accepting at once; the answer that carries its cookie.
response pair_comando_over(remote_server& server, SoupSession* session, const std::string& base) {
    // Like the fixture's post, but for any address: the Origin is the base the phone uses, which
    // here is not 127.0.0.1.
    const auto post = [&](const std::string& path, const std::string& body) {
        auto message = adopt(soup_message_new("POST", (base + path).c_str()));
        soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Origin",
                                     base.c_str());
        const gbytes_ptr bytes{g_bytes_new(body.data(), body.size())};
        soup_message_set_request_body_from_bytes(message.get(), "application/json", bytes.get());
        pending_fetch pending;
        send_async(session, message.get(), pending);
        EXPECT_TRUE(run_until([&] { return pending.done; }));
        return remote_server_test::read(message.get(), pending);
    };
    server.answer(remote_pair_request{remote_role::comando});
    const response offered =
        post("/pair", R"({"code":")" + server.status().pairing.value().code + R"("})");
    EXPECT_EQ(offered.status, 202U) << offered.error;
    // The operator accepts before the phone asks, so the wait below is answered with the cookie
    // straight away.
    server.answer(remote_pair_accept_request{});
    const std::string claim = offered.body.substr(offered.body.find(R"("claim":")") + 9, 32);
    return post("/pair/wait", R"({"claim":")" + claim + R"("})");
}

// Browsers treat 127.0.0.1 as a secure context and a phone's address is not one, so the server
// is also reached the way a phone reaches it: over an address of an interface of its own, in a
// network namespace of this test's own (nothing outside it sees the address). The test runs
// itself again inside the namespace.
constexpr const char* namespace_address = "10.213.0.1";

TEST(remote_server_network, is_reached_over_the_address_of_the_default_route) {
    // The variable is set only by the command below, so it tells the inner run from the outer one
    // and keeps the test from starting itself without end.
    if (std::getenv("ORVANEL_REMOTE_NAMESPACE") == nullptr) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to make a network namespace of its own (CI runs as root)";
        }
        // Makes a network with one veth pair and a default route through orv0, then runs this
        // program again inside it. /proc/<pid>/exe names the binary of the waiting outer process,
        // wherever it lies. With -e the shell stops at the first command that fails.
        const std::string command =
            "unshare --net -- sh -ec '"
            "ip link add orv0 type veth peer name orv1; "
            "ip addr add 10.213.0.1/24 dev orv0; ip addr add 10.213.0.2/24 dev orv1; "
            "ip link set lo up; ip link set orv0 up; ip link set orv1 up; "
            "ip route add default via 10.213.0.2 dev orv0; "
            "ORVANEL_REMOTE_NAMESPACE=1 exec /proc/" +
            std::to_string(::getpid()) + "/exe --gtest_filter=remote_server_network.*'";
        // The inner run's exit status becomes the command's, so a failure inside fails the outer
        // test too.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    const testing_support::temporary_folder folder{"orvanel-remote"};
    std::vector<std::string> actions;
    const remote_server_options o = namespace_options(folder, actions);
    {
        remote_server server{o};
        server.answer(remote_set_request{true, 0});
        const remote_status status = server.status();
        // No addresses were given in the options, so the server found this one by itself, from the
        // default route set up above.
        ASSERT_EQ(status.address, namespace_address);
        const std::string base =
            "http://" + std::string{namespace_address} + ":" + std::to_string(server.port());

        const auto session = adopt(soup_session_new());
        const response paired = pair_comando_over(server, session.get(), base);
        ASSERT_EQ(paired.status, 200U);
        EXPECT_EQ(server.status().devices.at(0).address, namespace_address);
        // The peer is the laptop's own private address here, which the check at accept let in.
        auto message = adopt(soup_message_new("GET", (base + "/ws").c_str()));
        soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Cookie",
                                     remote_server_test::cookie_of(paired).c_str());
        gobject_ptr<SoupWebsocketConnection> socket;
        bool done = false;
        // The same pattern as in open_socket: one pointer for the callback, two things to fill,
        // both alive until the loop has run it.
        struct context {
            gobject_ptr<SoupWebsocketConnection>* socket;
            bool* done;
        } ctx{&socket, &done};
        soup_session_websocket_connect_async(
            session.get(), message.get(), base.c_str(), nullptr, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& c = *static_cast<context*>(data);
                c.socket->reset(
                    soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr));
                *c.done = true;
            },
            &ctx);
        ASSERT_TRUE(run_until([&] { return done; }));
        // A refused handshake leaves the pointer null, and the send below needs a connection.
        ASSERT_TRUE(socket);
        soup_websocket_connection_send_text(socket.get(), R"({"type":"action","action":"next"})");
        EXPECT_TRUE(run_until([&] { return !actions.empty(); }));
    }
}

// A link that goes silent, as a phone's Wi-Fi does when it leaves: no close, no reset, nothing.
// The phone is a socket made in a network namespace of its own, joined to the server's by a veth
// pair whose end is taken down; the test runs itself again inside a namespace for the server.
TEST(remote_server_silent_link, closes_the_devices_socket_and_takes_nothing_it_sent_meanwhile) {
    if (std::getenv("ORVANEL_REMOTE_NAMESPACE") == nullptr) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to make network namespaces of its own (CI runs as root)";
        }
        // The inner namespace begins with nothing but its loopback; the link to the phone is made
        // by the test itself, which has to move one end of it elsewhere.
        const std::string command =
            "unshare --net -- sh -ec 'ip link set lo up; "
            "ORVANEL_REMOTE_NAMESPACE=1 exec /proc/" +
            std::to_string(::getpid()) + "/exe --gtest_filter=remote_server_silent_link.*'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    // Only the server's end gets an address here. orv3 stays as it is until the phone's namespace
    // exists and it can be moved there.
    ASSERT_EQ(
        std::system(
            "ip link add orv2 type veth peer name orv3 && ip addr add 10.214.0.1/24 dev orv2 && "
            "ip link set orv2 up"),
        0);
    const testing_support::temporary_folder folder{"orvanel-remote"};
    std::vector<std::string> actions;
    remote_server_options o = namespace_options(folder, actions);
    // This namespace has no default route to find an address by, so the server is told its own.
    o.addresses = [] { return network_addresses{"10.214.0.1", {"10.214.0.1"}}; };
    remote_server server{o};
    server.answer(remote_set_request{true, 0});
    const std::string host = "10.214.0.1:" + std::to_string(server.port());

    // Paired over the server's own side of the link.
    const auto session = adopt(soup_session_new());
    // An address of the machine itself is reached without the veth link, so pairing works before
    // the other end is up.
    const response paired = pair_comando_over(server, session.get(), "http://" + host);
    ASSERT_EQ(paired.status, 200U);

    // The phone's socket, made on a thread that moved to a namespace of its own: a socket stays
    // in the namespace it was made in.
    std::promise<pid_t> moved_to;
    // The three promises order the two threads: the phone reports its namespace, the test moves
    // the link there and says so, and the phone then connects and hands its connection over.
    std::promise<void> moved;
    std::promise<GSocketConnection*> made;
    std::thread phone{[&] {
        // On Linux this moves the calling thread alone, so the server's thread stays in its own
        // network. A result of 0 in place of a thread id tells the test that it failed.
        if (::unshare(CLONE_NEWNET) != 0) {
            moved_to.set_value(0);
            return;
        }
        // The thread's id and not the process's, since the namespace belongs to this thread only.
        moved_to.set_value(::gettid());
        moved.get_future().wait();
        // A child of this thread is in its namespace: the phone's end of the link, up.
        const int set_up = std::system(
            "ip link set lo up && ip addr add 10.214.0.2/24 dev orv3 && ip link set orv3 up");
        const auto client = adopt(g_socket_client_new());
        // Blocking is fine here, because the server accepts in the other thread. A null connection
        // stands for any failure, and the test checks for it after the join.
        GSocketConnection* connection =
            set_up == 0 ? g_socket_client_connect_to_host(client.get(), "10.214.0.1", server.port(),
                                                          nullptr, nullptr)
                        : nullptr;
        made.set_value(connection);
    }};
    const pid_t tid = moved_to.get_future().get();
    ASSERT_NE(tid, 0) << "no network namespace for the phone";
    // EXPECT and not ASSERT, so that the line below is reached in any case: the phone's thread
    // waits for it and could not be joined otherwise.
    EXPECT_EQ(std::system(("ip link set orv3 netns " + std::to_string(tid)).c_str()), 0);
    moved.set_value();
    auto connecting = made.get_future();
    // The server accepts in this thread's loop.
    ASSERT_TRUE(run_until(
        [&] { return connecting.wait_for(std::chrono::seconds{0}) == std::future_status::ready; }));
    phone.join();
    raw_connection raw;
    // The connection came through the promise as a plain pointer; from here the raw_connection
    // owns it.
    raw.connection = adopt(connecting.get());
    ASSERT_TRUE(raw.connection) << "the phone could not reach the server";
    ASSERT_TRUE(raw_upgrade(raw, host, remote_server_test::cookie_of(paired)));
    // A beat first, so the server has heard from the phone over this socket before the link goes.
    ASSERT_TRUE(write_all(raw, client_frame(true, 1, R"({"type":"beat"})")));
    ASSERT_TRUE(run_until([&] { return server.sockets() == 1; }));

    // The link goes silent; what the phone sends now waits in its own socket.
    ASSERT_EQ(std::system("ip link set orv2 down"), 0);
    // The write succeeds although nothing can leave: the system takes the bytes into the socket's
    // buffer and goes on trying to deliver them.
    ASSERT_TRUE(write_all(raw, client_frame(true, 1, R"({"type":"action","action":"next"})")));
    // Thirty seconds in place of five, as the server's own heartbeat and silence times apply here;
    // the options leave them as they are.
    EXPECT_TRUE(run_until([&] { return server.sockets() == 0; }, std::chrono::seconds{30}))
        << "the server still holds the socket of a phone it has not heard from";
    // The link comes back: the press arrives at a socket the server has closed, and is refused
    // by the system (a reset), never read.
    ASSERT_EQ(std::system("ip link set orv2 up"), 0);
    // A longer limit again: TCP waits longer between its tries while the link is down, so the next
    // one may come some time after the link is back.
    EXPECT_TRUE(run_until([&] { return raw.closed_by_server(); }, std::chrono::seconds{60}));
    // The press was made while the server could not hear it. Carried out now, it would change the
    // slide long after the person pressed.
    EXPECT_TRUE(actions.empty());
}

}  // namespace
}  // namespace orvanel
