#include "core/remote_name.hpp"

#include "core/utf8.hpp"

namespace orvanel {
namespace {

bool is_dropped(char32_t c) noexcept {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||       // C0, DEL, C1
           c == 0x2028 || c == 0x2029 ||                 // line and paragraph separators
           c == 0x061C || c == 0x200E || c == 0x200F ||  // the direction marks
           (c >= 0x202A && c <= 0x202E) ||               // embeddings and overrides
           (c >= 0x2066 && c <= 0x2069) ||               // isolates
           c == 0xFEFF;                                  // a byte-order mark inside a name
}

}  // namespace

std::string sanitise_device_name(std::string_view name) {
    std::string kept;
    std::size_t characters = 0;
    // Where the text ends without the spaces at its end.
    std::size_t end_without_spaces = 0;
    while (!name.empty() && characters < max_device_name_chars) {
        const utf8_step next = decode_utf8(name);
        if (!next.valid) {
            name.remove_prefix(next.length);
            continue;
        }
        const std::string_view bytes = name.substr(0, next.length);
        name.remove_prefix(next.length);
        if (is_dropped(next.code) || (next.code == ' ' && kept.empty())) {
            continue;
        }
        kept += bytes;
        ++characters;
        if (next.code != ' ') {
            end_without_spaces = kept.size();
        }
    }
    kept.resize(end_without_spaces);
    return kept.empty() ? std::string{"Dispositivo"} : kept;
}

}  // namespace orvanel
