#pragma once

#include <memory>

#include <glib-object.h>
#include <glib.h>

namespace orvanel {

struct gobject_unref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

/// Owns one strong reference to a GObject. Not for widgets, which their container owns.
template <typename T>
using gobject_ptr = std::unique_ptr<T, gobject_unref>;

/// Adopts a reference the caller already owns (a *_new() result, say).
template <typename T>
gobject_ptr<T> adopt(T* object) noexcept {
    return gobject_ptr<T>{object};
}

/// Frees a boxed or plain C object with the function `release`:
///     std::unique_ptr<WebKitUserScript, release_with<webkit_user_script_unref>>
template <auto release>
struct release_with {
    template <typename T>
    void operator()(T* object) const noexcept {
        release(object);
    }
};

struct gfree {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};
using gchar_ptr = std::unique_ptr<gchar, gfree>;

struct gbytes_unref {
    void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
using gbytes_ptr = std::unique_ptr<GBytes, gbytes_unref>;

struct gerror_free {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using gerror_ptr = std::unique_ptr<GError, gerror_free>;

/// Fills a gerror_ptr through a GError** out-parameter:
///     gerror_ptr error;
///     g_file_get_contents(path, &text, &length, out_param(error));
class gerror_out {
  public:
    explicit gerror_out(gerror_ptr& target) noexcept : target_{target} {}
    gerror_out(const gerror_out&) = delete;
    gerror_out& operator=(const gerror_out&) = delete;
    gerror_out(gerror_out&&) = delete;
    gerror_out& operator=(gerror_out&&) = delete;
    ~gerror_out() { target_.reset(raw_); }
    // NOLINTNEXTLINE(google-explicit-constructor): it stands in for a GError** argument.
    operator GError**() noexcept { return &raw_; }

  private:
    gerror_ptr& target_;
    GError* raw_ = nullptr;
};

inline gerror_out out_param(gerror_ptr& target) noexcept {
    return gerror_out{target};
}

}  // namespace orvanel
