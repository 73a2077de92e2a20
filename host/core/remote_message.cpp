#include "core/remote_message.hpp"

#include <utility>

#include "core/json_writer.hpp"
#include "core/remote_address.hpp"
#include "core/remote_name.hpp"
#include "core/stream_look.hpp"

namespace orvanel {
namespace {

void write_slide_members(json_writer& out, const remote_slide& slide) {
    out.string_member("number", slide.number)
        .string_member("title", slide.title)
        .string_member("label", slide.label)
        .strings_member("lines", slide.lines);
}

/// The members of what is live and the order, inside an object being written.
void write_live_members(json_writer& out, const remote_live& live) {
    out.key("live");
    if (live.live) {
        const auto& shown = *live.live;
        out.begin_object().key("hymnId");
        if (shown.hymn_id) {
            out.integer(*shown.hymn_id);
        } else {
            out.null();
        }
        write_slide_members(out, shown.slide);
        out.boolean_member("black", shown.black).key("next");
        if (shown.next) {
            out.begin_object();
            write_slide_members(out, *shown.next);
            out.end_object();
        } else {
            out.null();
        }
        if (shown.reference) {
            out.string_member("reference", *shown.reference);
        }
        if (shown.fit) {
            out.key("fit")
                .begin_object()
                .strings_member("lines", shown.fit->lines)
                .integer_member("rows", shown.fit->rows)
                .end_object();
        }
        out.end_object();
    } else {
        out.null();
    }
    out.key("order").begin_array();
    for (const auto& entry : live.order) {
        out.begin_object()
            .integer_member("id", entry.id)
            .string_member("number", entry.number)
            .string_member("title", entry.title)
            .end_object();
    }
    out.end_array();
}

void write_status_members(json_writer& out, const remote_status& status) {
    const std::uint16_t port = status.bound_port != 0 ? status.bound_port : status.settings.port;
    // A link only while there is a server behind it.
    const std::string url = status.listening ? remote_url(status.address, port) : std::string{};
    out.boolean_member("enabled", status.settings.enabled)
        .integer_member("port", status.settings.port)
        .boolean_member("listening", status.listening)
        .string_member("error", status.error)
        .string_member("address", status.address)
        .string_member("url", url)
        .key("pairing");
    if (status.pairing) {
        const auto& p = *status.pairing;
        out.begin_object()
            .string_member("role", role_name(p.role))
            .string_member("url", pairing_link(url, p))
            .string_member("code", p.code)
            .integer_member("expires", p.expires)
            .string_member("check", p.check)
            .string_member("device", p.device)
            .integer_member("wrongTries", p.wrong_tries)
            .integer_member("refusedAddresses", p.refused_peers)
            .end_object();
    } else {
        out.null();
    }
    out.key("devices").begin_array();
    for (const auto& d : status.devices) {
        out.begin_object()
            .string_member("id", d.id)
            .string_member("role", role_name(d.role))
            .string_member("name", d.name)
            .integer_member("lastSeen", d.last_seen)
            .string_member("address", d.address)
            .end_object();
    }
    out.end_array();
    out.key("stream").begin_object();
    write_stream_look_members(out, status.stream);
    out.end_object();
}

}  // namespace

std::optional<refusal_code> host_form(std::string_view word, remote_role& out) {
    const auto role = role_named(word);
    if (!role) {
        return refusal_code::malformed;
    }
    out = *role;
    return std::nullopt;
}

void write_host_form(json_writer& out, remote_role value) {
    out.string(role_name(value));
}

std::string remote_live_json(const remote_live& live) {
    json_writer out;
    out.begin_object();
    write_live_members(out, live);
    return out.end_object().take();
}

phone_input read_phone_input(std::string_view json) {
    auto message = read_phone_message(json);
    if (!message) {
        return {};
    }
    if (std::holds_alternative<phone_beat_message>(*message)) {
        return {true, std::nullopt};
    }
    auto& press = std::get<phone_action_message>(*message);
    if (press.action != "pick") {
        return {false, remote_action{std::move(press.action), std::nullopt, {}, {}}};
    }
    if (press.hymn_id) {
        return {false, remote_action{"pick", press.hymn_id, {}, {}}};
    }
    if (press.text) {
        return {false, remote_action{"pick", std::nullopt, {}, std::move(*press.text)}};
    }
    if (press.code) {
        return {false, remote_action{"pick", std::nullopt, std::move(*press.code), {}}};
    }
    return {};
}

std::optional<remote_action> parse_phone_message(std::string_view json) {
    return read_phone_input(json).action;
}

std::optional<pairing_offer> parse_pair_body(std::string_view json) {
    auto body = read_pair_body(json);
    if (!body || (!body->secret && !body->code)) {
        return std::nullopt;
    }
    pairing_offer offer;
    if (body->secret) {
        offer.secret = std::move(*body->secret);
    } else {
        offer.code = std::move(*body->code);
    }
    offer.name = sanitise_device_name(body->name.value_or(std::string{}));
    return offer;
}

std::optional<std::string> parse_wait_body(std::string_view json) {
    auto body = read_pair_wait_body(json);
    if (!body) {
        return std::nullopt;
    }
    return std::move(body->claim);
}

std::string remote_action_event(const remote_action& action, std::int64_t press) {
    json_writer out;
    out.begin_object()
        .string_member("type", "remote-action")
        .string_member("action", action.action);
    if (action.hymn_id) {
        out.integer_member("hymnId", *action.hymn_id);
    } else if (!action.text.empty()) {
        out.string_member("text", action.text);
    } else if (!action.code.empty()) {
        out.string_member("code", action.code);
    }
    return out.integer_member("press", press).end_object().take();
}

std::string remote_hello_frame(remote_role role, std::string_view name) {
    json_writer out;
    return out.begin_object()
        .string_member("type", "hello")
        .string_member("role", role_name(role))
        .string_member("name", name)
        .end_object()
        .take();
}

std::string remote_state_frame(const remote_live& live) {
    json_writer out;
    out.begin_object().string_member("type", "state");
    write_live_members(out, live);
    return out.end_object().take();
}

std::string remote_refused_frame(std::string_view reason, std::string_view code,
                                 std::string_view why) {
    json_writer out;
    out.begin_object().string_member("type", "refused").string_member("reason", reason);
    if (!code.empty()) {
        out.string_member("code", code);
    }
    if (!why.empty()) {
        out.string_member("why", why);
    }
    return out.end_object().take();
}

std::string remote_beat_frame() {
    json_writer out;
    return out.begin_object().string_member("type", "beat").end_object().take();
}

std::string remote_url(std::string_view address, std::uint16_t port) {
    if (address.empty()) {
        return {};
    }
    return "http://" + url_host(address) + ":" + std::to_string(port);
}

std::string pairing_link(std::string_view url, const pairing_view& pairing) {
    if (url.empty()) {
        return {};
    }
    return std::string{url} + std::string{role_link(pairing.role)} + "#" + pairing.secret;
}

std::string remote_status_json(const remote_status& status) {
    json_writer out;
    out.begin_object();
    write_status_members(out, status);
    return out.end_object().take();
}

std::string remote_copied_reply(bool copied) {
    json_writer out;
    return out.begin_object().boolean_member("copied", copied).end_object().take();
}

std::string remote_status_event(const remote_status& status) {
    json_writer out;
    out.begin_object().string_member("type", "remote-status");
    write_status_members(out, status);
    return out.end_object().take();
}

}  // namespace orvanel
