/*
 * Builds the JSON that tells a page about hymn files, deleted files and files that could not be
 * read. own_hymns_reply() writes a full listing; own_hymn_changes gathers later changes by handle,
 * and its event() sorts them into the same three lists plus one of removed handles. Both go
 * through write_list(), which picks a write_entry() by the element's type, so an entry has the
 * same shape in a listing and in an event. The short replies answer single requests, and
 * folder_refusal() turns a failed folder operation into an error to throw.
 */
#include "core/own_hymn_listing.hpp"

#include "core/json_writer.hpp"

namespace orvanel {
namespace {

void write_entry(json_writer& out, const own_hymn_entry& entry) {
    // The hymn goes in through raw(), so hymn_json must already be one complete JSON value; a
    // broken one would spoil the whole reply.
    out.begin_object()
        .integer_member("handle", static_cast<std::int64_t>(entry.handle))
        .integer_member("id", entry.id)
        .string_member("file", entry.file)
        .integer_member("modified", entry.modified)
        .boolean_member("duplicate", entry.duplicate)
        .key("hymn")
        .raw(entry.hymn_json)
        .end_object();
}

void write_entry(json_writer& out, const trash_entry& entry) {
    out.begin_object()
        .integer_member("trash", static_cast<std::int64_t>(entry.trash))
        .string_member("title", entry.title)
        .string_member("file", entry.file)
        .integer_member("deleted", entry.deleted)
        .end_object();
}

void write_entry(json_writer& out, const unreadable_file& entry) {
    out.begin_object()
        .integer_member("handle", static_cast<std::int64_t>(entry.handle))
        .string_member("file", entry.file)
        .string_member("reason", entry.reason)
        .end_object();
}

template <typename entry>
void write_list(json_writer& out, std::string_view name, const std::vector<entry>& entries) {
    // The array is written for an empty list too, so the reader finds the key whether or not there
    // are entries.
    out.key(name).begin_array();
    for (const auto& item : entries) {
        write_entry(out, item);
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

void own_hymn_changes::listed(own_hymn_entry entry) {
    // While told_ is unset a change is dropped, not kept for later; the other overloads and
    // removed() do the same.
    if (!told_) {
        return;
    }
    // The key is copied out first, so that it does not depend on an entry being moved from in the
    // same call.
    const auto handle = entry.handle;
    // A later change replaces an earlier one of the same handle: 7 listed and then removed ends as
    // gone, and event() names 7 under "removed" alone.
    changes_.insert_or_assign(handle, std::move(entry));
}

void own_hymn_changes::listed(trash_entry entry) {
    if (!told_) {
        return;
    }
    const auto handle = entry.trash;
    // Trash handles are keys of the same map as hymn handles, so one number must not stand for a
    // hymn and a trash entry at once.
    changes_.insert_or_assign(handle, std::move(entry));
}

void own_hymn_changes::listed(unreadable_file entry) {
    if (!told_) {
        return;
    }
    const auto handle = entry.handle;
    changes_.insert_or_assign(handle, std::move(entry));
}

void own_hymn_changes::removed(file_handle handle) {
    if (!told_) {
        return;
    }
    changes_.insert_or_assign(handle, gone{});
}

// Reads the changes without emptying them, so a second call with nothing new in between gives the
// same entries.
std::string own_hymn_changes::event(std::uint64_t version) const {
    std::vector<own_hymn_entry> hymns;
    std::vector<trash_entry> trash;
    std::vector<unreadable_file> unreadable;
    std::vector<file_handle> removed;
    for (const auto& [handle, change] : changes_) {
        // The last branch takes whatever the three tests leave, which is gone. An alternative
        // added to the variant without a test here would be reported as removed.
        if (const auto* hymn = std::get_if<own_hymn_entry>(&change)) {
            hymns.push_back(*hymn);
        } else if (const auto* deleted = std::get_if<trash_entry>(&change)) {
            trash.push_back(*deleted);
        } else if (const auto* file = std::get_if<unreadable_file>(&change)) {
            unreadable.push_back(*file);
        } else {
            removed.push_back(handle);
        }
    }
    json_writer out;
    out.begin_object()
        .string_member("type", "own-hymns-changed")
        .integer_member("version", static_cast<std::int64_t>(version));
    write_list(out, "hymns", hymns);
    write_list(out, "trash", trash);
    write_list(out, "unreadable", unreadable);
    out.key("removed").begin_array();
    // Nothing is left of a removed entry but its handle, so this list holds plain numbers instead
    // of objects.
    for (const auto handle : removed) {
        out.integer(static_cast<std::int64_t>(handle));
    }
    return json_latin1(out.end_array().end_object().take());
}

std::string unreadable_text(unreadable_reason reason) {
    // With no default case, a compiler can warn about a reason left out. The break leads to the
    // general text below, which also serves a value outside the enumeration.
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
        case unreadable_reason::over_limits:
            // The numbers come from the same constants as the checks in within_page_limits(), so
            // the text follows when a limit changes.
            return "o hino é grande demais: no máximo " + std::to_string(limits::hymn_field_chars) +
                   " caracteres num campo, " + std::to_string(limits::hymn_line_chars) +
                   " numa linha, " + std::to_string(limits::hymn_part_lines) +
                   " linhas numa parte e " + std::to_string(limits::hymn_parts) + " partes";
        case unreadable_reason::unreadable:
            break;
    }
    return "não foi possível ler o ficheiro";
}

std::string own_hymns_reply(const own_hymn_listing& listing) {
    json_writer out;
    out.begin_object().integer_member("version", static_cast<std::int64_t>(listing.version));
    write_list(out, "hymns", listing.hymns);
    write_list(out, "trash", listing.trash);
    write_list(out, "unreadable", listing.unreadable);
    // Thousands of hymns' words: as a text the page keeps in a byte a character (json_latin1).
    return json_latin1(out.end_object().take());
}

std::string own_hymn_ids_reply(const std::vector<std::int64_t>& ids) {
    json_writer out;
    out.begin_object().key("ids").begin_array();
    for (const auto id : ids) {
        out.integer(id);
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

// The key tells which kind of handle the page gets: trash 7 gives {"trash":7} here, while
// restored_reply(7) gives {"handle":7}.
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

// A problem that is a refusal code's word becomes that code and is left out of the detail; another
// text becomes the detail of host_failed. The system's message follows if there is an error:
// "disk" with the message "full" gives "disk: full", and a known word with it gives just "full".
refusal_error folder_refusal(const folder_outcome& outcome) {
    const auto code = refusal_code_named(outcome.problem);
    std::string detail = code ? std::string{} : outcome.problem;
    if (outcome.error) {
        detail += (detail.empty() ? "" : ": ") + outcome.error.message();
    }
    return refusal_error{code.value_or(refusal_code::host_failed), detail};
}

}  // namespace orvanel
