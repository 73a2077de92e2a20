// A GFilterInputStream with the pollable interface libsoup reads through, written out by hand
// rather than with G_DEFINE_TYPE, whose expansion is not C++ the checks accept.

#include "remote_counted_stream.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "core/remote_frames.hpp"

namespace orvanel {
namespace {

struct counted_stream {
    GFilterInputStream parent;
    websocket_meter* meter;
    /// The connection whose input this is, closed with it: libsoup closes what it was handed,
    /// and only the connection's own close closes the socket.
    GIOStream* connection;
};

struct counted_stream_class {
    GFilterInputStreamClass parent_class;
};

GType counted_stream_type() noexcept;

counted_stream* self_of(gpointer stream) noexcept {
    return reinterpret_cast<counted_stream*>(
        g_type_check_instance_cast(static_cast<GTypeInstance*>(stream), counted_stream_type()));
}

GInputStream* base_of(gpointer stream) noexcept {
    return g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(stream));
}

/// Shows the meter what a read brought; turns a read that passes the bound into an error.
gssize counted(gpointer stream, const void* buffer, gssize count, GError** error) noexcept {
    if (count <= 0) {
        return count;
    }
    const std::span bytes{static_cast<const std::uint8_t*>(buffer),
                          static_cast<std::size_t>(count)};
    if (!self_of(stream)->meter->take(bytes)) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE,
                            "a WebSocket message over the remote's bound");
        return -1;
    }
    return count;
}

bool over(gpointer stream, GError** error) noexcept {
    if (!self_of(stream)->meter->over()) {
        return false;
    }
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE,
                        "a WebSocket message over the remote's bound");
    return true;
}

gssize read_fn(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
               GError** error) noexcept {
    if (over(stream, error)) {
        return -1;
    }
    const gssize got = g_input_stream_read(base_of(stream), buffer, count, cancellable, error);
    return counted(stream, buffer, got, error);
}

gssize skip_fn(GInputStream* stream, gsize count, GCancellable* cancellable,
               GError** error) noexcept {
    // Skipped bytes are counted like read ones.
    std::array<char, 4096> buffer{};
    return read_fn(stream, buffer.data(), std::min(count, buffer.size()), cancellable, error);
}

gboolean can_poll(GPollableInputStream* stream) noexcept {
    GInputStream* base = base_of(stream);
    return G_IS_POLLABLE_INPUT_STREAM(base) != FALSE &&
                   g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(base)) != FALSE
               ? TRUE
               : FALSE;
}

gboolean is_readable(GPollableInputStream* stream) noexcept {
    return g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(base_of(stream)));
}

GSource* create_source(GPollableInputStream* stream, GCancellable* cancellable) noexcept {
    GSource* base =
        g_pollable_input_stream_create_source(G_POLLABLE_INPUT_STREAM(base_of(stream)), nullptr);
    GSource* source = g_pollable_source_new_full(stream, base, cancellable);
    g_source_unref(base);
    return source;
}

gssize read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count,
                        GError** error) noexcept {
    if (over(stream, error)) {
        return -1;
    }
    const gssize got = g_pollable_input_stream_read_nonblocking(
        G_POLLABLE_INPUT_STREAM(base_of(stream)), buffer, count, nullptr, error);
    return counted(stream, buffer, got, error);
}

gboolean close_fn(GInputStream* stream, GCancellable* cancellable, GError** error) noexcept {
    const gboolean closed = G_INPUT_STREAM_CLASS(g_type_class_peek(G_TYPE_FILTER_INPUT_STREAM))
                                ->close_fn(stream, cancellable, error);
    g_io_stream_close(self_of(stream)->connection, nullptr, nullptr);
    return closed;
}

void finalize(GObject* object) noexcept {
    counted_stream* self = self_of(object);
    delete self->meter;
    g_object_unref(self->connection);
    G_OBJECT_CLASS(g_type_class_peek(G_TYPE_FILTER_INPUT_STREAM))->finalize(object);
}

void class_init(gpointer klass, gpointer /*data*/) noexcept {
    G_OBJECT_CLASS(klass)->finalize = finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = read_fn;
    G_INPUT_STREAM_CLASS(klass)->skip = skip_fn;
    G_INPUT_STREAM_CLASS(klass)->close_fn = close_fn;
}

void pollable_init(gpointer iface, gpointer /*data*/) noexcept {
    auto* pollable = static_cast<GPollableInputStreamInterface*>(iface);
    pollable->can_poll = can_poll;
    pollable->is_readable = is_readable;
    pollable->create_source = create_source;
    pollable->read_nonblocking = read_nonblocking;
}

GType register_type() noexcept {
    const GType type = g_type_register_static_simple(
        G_TYPE_FILTER_INPUT_STREAM, g_intern_static_string("OrvanelCountedStream"),
        sizeof(counted_stream_class), class_init, sizeof(counted_stream), nullptr, GTypeFlags{});
    const GInterfaceInfo pollable{pollable_init, nullptr, nullptr};
    g_type_add_interface_static(type, G_TYPE_POLLABLE_INPUT_STREAM, &pollable);
    return type;
}

GType counted_stream_type() noexcept {
    static const GType type = register_type();
    return type;
}

}  // namespace

GInputStream* counted_stream_new(GIOStream* connection, std::size_t max_message_bytes) {
    auto meter = std::make_unique<websocket_meter>(max_message_bytes);
    auto* stream = static_cast<GInputStream*>(g_object_new(
        counted_stream_type(), "base-stream", g_io_stream_get_input_stream(connection), nullptr));
    counted_stream* self = self_of(stream);
    self->meter = meter.release();
    self->connection = G_IO_STREAM(g_object_ref(connection));
    return stream;
}

void counted_stream_count_frames(GInputStream* stream) {
    self_of(stream)->meter->count_frames();
}

}  // namespace orvanel
