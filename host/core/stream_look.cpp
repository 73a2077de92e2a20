/*
 * Reads and writes the stream's look as JSON. Reading starts from the defaults and replaces a
 * member only when its value is accepted, so that bad text still yields a usable look. Both
 * outputs share one member writer and so cannot drift apart: one is the bare object with a closing
 * newline, the other a message that opens with its type.
 */
#include "core/stream_look.hpp"

#include <array>

#include "core/json_fields.hpp"
#include "core/json_reader.hpp"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 2> places{"foot", "top"};
constexpr std::int64_t default_band = 30;

}  // namespace

stream_look default_stream_look() {
    return stream_look{"foot", default_band, false, false};
}

stream_look read_stream_look(std::string_view text) {
    stream_look look = default_stream_look();
    const auto value = parse_json(text);
    // Valid JSON that is not an object, such as a list, gives the defaults just as broken JSON
    // does.
    if (!value || value->as_object() == nullptr) {
        return look;
    }
    // Each member on its own: a file another version wrote keeps what this one can read.
    if (std::string place; !read_choice(value->member("place"), places, place)) {
        look.place = place;
    }
    // The readers answer false when they have filled in the value, hence the negation. A band
    // outside the limits is not clamped to them: the default band stays.
    if (std::int64_t band = 0;
        !read_whole(value->member("band"), static_cast<double>(limits::stream_band_min),
                    static_cast<double>(limits::stream_band_max), band)) {
        look.band = band;
    }
    if (bool on = false; !read_boolean(value->member("backdrop"), on)) {
        look.backdrop = on;
    }
    if (bool on = false; !read_boolean(value->member("mark"), on)) {
        look.mark = on;
    }
    return look;
}

// Expects an object already open in `out` and leaves it open, so that a caller can put members of
// its own before these.
void write_stream_look_members(json_writer& out, const stream_look& look) {
    out.string_member("place", look.place)
        .integer_member("band", look.band)
        .boolean_member("backdrop", look.backdrop)
        .boolean_member("mark", look.mark);
}

std::string stream_look_json(const stream_look& look) {
    json_writer out;
    out.begin_object();
    write_stream_look_members(out, look);
    return out.end_object().take() + "\n";
}

std::string stream_look_frame(const stream_look& look) {
    json_writer out;
    out.begin_object().string_member("type", "look");
    write_stream_look_members(out, look);
    return out.end_object().take();
}

}  // namespace orvanel
