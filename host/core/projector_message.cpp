/*
 * Writes the JSON about the slide on show and the monitors, as replies to requests and as events.
 * Events carry a "type" member and replies do not; apart from that both share write_live_state()
 * and write_monitors(), so a page reads the same shape from either.
 */
#include "core/projector_message.hpp"

#include "core/json_writer.hpp"

namespace orvanel {
namespace {

void write_live_state(json_writer& out, const live_state& state) {
    // "hymnId" is present even without a hymn, as null, whereas "passage" is left out when there
    // is none.
    out.begin_object().key("hymnId");
    if (state.hymn_id) {
        out.integer(*state.hymn_id);
    } else {
        out.null();
    }
    out.integer_member("index", state.index)
        .number_member("size", state.size)
        .boolean_member("black", state.black);
    // A passage's slide goes as the text the operator's page laid out, so that the audience
    // draws exactly what the operator's preview shows.
    if (state.passage) {
        out.key("passage");
        write_structure(out, *state.passage);
    }
    out.end_object();
}

// Adds a member, so the caller must have an object open and close it afterwards.
// write_live_state() differs: it writes a complete value, to stand alone or after a key.
void write_monitors(json_writer& out, const std::vector<monitor_info>& monitors) {
    out.key("monitors").begin_array();
    for (const auto& monitor : monitors) {
        out.begin_object()
            .string_member("name", monitor.name)
            .integer_member("x", monitor.x)
            .integer_member("y", monitor.y)
            .integer_member("width", monitor.width)
            .integer_member("height", monitor.height)
            .integer_member("scale", monitor.scale)
            .boolean_member("primary", monitor.primary)
            .boolean_member("window", monitor.window)
            .boolean_member("audience", monitor.audience)
            .end_object();
    }
    out.end_array();
}

/// An event of `type` with no other member.
std::string bare_event(std::string_view type) {
    json_writer out;
    return out.begin_object().string_member("type", type).end_object().take();
}

}  // namespace

// The state object by itself; ready_reply() and live_event() put the same object under "state".
std::string live_state_json(const live_state& state) {
    json_writer out;
    write_live_state(out, state);
    return out.take();
}

std::string monitors_reply(const std::vector<monitor_info>& monitors) {
    json_writer out;
    out.begin_object();
    write_monitors(out, monitors);
    return out.end_object().take();
}

std::string opened_reply(bool opened) {
    json_writer out;
    return out.begin_object().boolean_member("opened", opened).end_object().take();
}

// Takes no argument because its answer is fixed, unlike opened_reply(), which can also say false.
std::string closed_reply() {
    json_writer out;
    return out.begin_object().boolean_member("closed", true).end_object().take();
}

// Without a state the reply is {"state":null}, so the page can tell that nothing is set from the
// value and need not look for a missing key.
std::string ready_reply(const std::optional<live_state>& state) {
    json_writer out;
    out.begin_object().key("state");
    if (state) {
        write_live_state(out, *state);
    } else {
        out.null();
    }
    return out.end_object().take();
}

// The list of monitors_reply() with a type in front: no monitors give
// {"type":"monitors","monitors":[]}.
std::string monitors_event(const std::vector<monitor_info>& monitors) {
    json_writer out;
    out.begin_object().string_member("type", "monitors");
    write_monitors(out, monitors);
    return out.end_object().take();
}

std::string audience_closed_event() {
    return bare_event("audience-closed");
}

std::string audience_failed_event() {
    return bare_event("audience-failed");
}

// Takes a state that must exist, so "state" is an object here and not null as it can be in
// ready_reply().
std::string live_event(const live_state& state) {
    json_writer out;
    out.begin_object().string_member("type", "live").key("state");
    write_live_state(out, state);
    return out.end_object().take();
}

}  // namespace orvanel
