#pragma once

#include <string>

#include "core/json_writer.hpp"
#include "core/own_hymn.hpp"
#include "protocol/messages.hpp"

namespace orvanel {

// One own hymn as the pages see it. The page names a file only by an opaque handle and never
// sees a path. A hymn the page sends is read by its table structure (page-hymn: every field of
// its kind, within the limits) and then made the host's own_hymn by host_form(page_hymn&&,
// own_hymn&), defined beside these: a new part (name "") named after the names taken ("v2",
// "c2"), the order read from the user's writing, the identity in canonical form, and nothing
// hymn_problem() refuses, whose word is the refusal's code.

/// The hymn as the page's JSON has it.
std::string page_hymn_json(const own_hymn& hymn);

/// The hymn as the host lists it (the table's listed-hymn): the page's fields, with the parts
/// packed in one text, `words`. Thousands of them go to a page at once.
std::string listed_hymn_json(const own_hymn& hymn);

/// The parts as listed-hymn's `words` has them: each part's kind, name and lines separated by
/// U+001F, and the parts by U+001E.
std::string packed_words(const own_hymn& hymn);
void write_page_hymn(json_writer& out, const own_hymn& hymn);

/// Whether the hymn keeps to the limits the message table holds a page's hymn to (characters of a
/// field and of a line, parts, lines of a part) and its save-hymn message fits a page's message:
/// the limits of the editor and of an import, which a file in the hymns' folder must meet too, or
/// the page could show it but never save it again.
bool within_page_limits(const own_hymn& hymn);

/// The page's edit of a hymn laid over the hymn its file held, so that what the page does not
/// show (the parts' languages, the authors' roles, the songbooks, themes and notes, dates) is
/// kept when it saves.
own_hymn apply_page_edit(const own_hymn& before, const own_hymn& edit);

}  // namespace orvanel
