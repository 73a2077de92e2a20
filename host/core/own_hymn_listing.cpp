#include "core/own_hymn_listing.hpp"

#include "core/json_writer.hpp"
#include "core/own_hymn_message.hpp"

namespace orvanel {
namespace {

void write_listing_members(json_writer& out, const own_hymn_listing& listing) {
    out.key("hymns").begin_array();
    for (const auto& entry : listing.hymns) {
        out.begin_object()
            .integer_member("handle", static_cast<std::int64_t>(entry.handle))
            .integer_member("id", entry.id)
            .string_member("file", entry.file)
            .integer_member("modified", entry.modified)
            .boolean_member("duplicate", entry.duplicate)
            .key("hymn");
        write_page_hymn(out, entry.hymn);
        out.end_object();
    }
    out.end_array().key("trash").begin_array();
    for (const auto& entry : listing.trash) {
        out.begin_object()
            .integer_member("trash", static_cast<std::int64_t>(entry.trash))
            .string_member("title", entry.title)
            .string_member("file", entry.file)
            .integer_member("deleted", entry.deleted)
            .end_object();
    }
    out.end_array().key("unreadable").begin_array();
    for (const auto& entry : listing.unreadable) {
        out.begin_object()
            .string_member("file", entry.file)
            .string_member("reason", entry.reason)
            .end_object();
    }
    out.end_array();
}

std::string handle_reply(std::string_view key, file_handle handle) {
    json_writer out;
    return out.begin_object()
        .integer_member(key, static_cast<std::int64_t>(handle))
        .end_object()
        .take();
}

}  // namespace

std::string unreadable_text(unreadable_reason reason) {
    switch (reason) {
        case unreadable_reason::too_large:
            return "ficheiro demasiado grande";
        case unreadable_reason::not_utf8:
            return "o texto não está em UTF-8";
        case unreadable_reason::doctype:
        case unreadable_reason::malformed:
            return "XML mal formado";
        case unreadable_reason::not_openlyrics:
            return "não é um hino OpenLyrics";
        case unreadable_reason::unreadable:
            break;
    }
    return "não foi possível ler o ficheiro";
}

own_hymn_listing listing_of(const std::vector<folder_file>& hymns,
                            const std::vector<folder_file>& trash) {
    own_hymn_listing listing;
    for (const auto& file : hymns) {
        if (const auto* hymn = std::get_if<own_hymn>(&file.content)) {
            listing.hymns.push_back({file.handle, store_number(hymn->identity), file.file_name,
                                     file.modified_ms, !file.same_identity.empty(), *hymn});
        } else {
            listing.unreadable.push_back(
                {file.file_name, unreadable_text(std::get<unreadable_reason>(file.content))});
        }
    }
    for (const auto& file : trash) {
        const auto* hymn = std::get_if<own_hymn>(&file.content);
        listing.trash.push_back({file.handle, hymn != nullptr ? hymn->title : file.file_name,
                                 file.file_name, file.modified_ms});
    }
    return listing;
}

std::string own_hymns_reply(const own_hymn_listing& listing) {
    json_writer out;
    out.begin_object();
    write_listing_members(out, listing);
    return out.end_object().take();
}

std::string own_hymn_ids_reply(const own_hymn_listing& listing) {
    json_writer out;
    out.begin_object().key("ids").begin_array();
    for (const auto& entry : listing.hymns) {
        out.integer(entry.id);
    }
    return out.end_array().end_object().take();
}

std::string saved_reply(file_handle handle, std::int64_t id) {
    json_writer out;
    return out.begin_object()
        .integer_member("handle", static_cast<std::int64_t>(handle))
        .integer_member("id", id)
        .end_object()
        .take();
}

std::string deleted_reply(file_handle trash) {
    return handle_reply("trash", trash);
}

std::string restored_reply(file_handle handle) {
    return handle_reply("handle", handle);
}

std::string kept_reply(const std::vector<file_handle>& trash) {
    json_writer out;
    out.begin_object().key("trash").begin_array();
    for (const file_handle handle : trash) {
        out.integer(static_cast<std::int64_t>(handle));
    }
    return out.end_array().end_object().take();
}

std::string own_hymns_event(const own_hymn_listing& listing) {
    json_writer out;
    out.begin_object().string_member("type", "own-hymns");
    write_listing_members(out, listing);
    return out.end_object().take();
}

refusal_error folder_refusal(const folder_outcome& outcome) {
    const auto code = refusal_code_named(outcome.problem);
    std::string detail = code ? std::string{} : outcome.problem;
    if (outcome.error) {
        detail += (detail.empty() ? "" : ": ") + outcome.error.message();
    }
    return refusal_error{code.value_or(refusal_code::host_failed), detail};
}

}  // namespace orvanel
