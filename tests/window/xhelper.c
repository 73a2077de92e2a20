/* Small X11 client for the window tests, for what no installed tool does without a window
 * manager:
 *
 *   xhelper close WINDOW   asks WINDOW to close the way a window manager's close button does
 *                          (WM_PROTOCOLS / WM_DELETE_WINDOW); `xdotool windowclose` destroys the
 *                          window instead, which an application never sees as a request.
 *   xhelper watch-maps     prints "ready" once it listens, then "map 0x..." for every top-level
 *                          window mapped on the display; when its standard input closes it makes
 *                          one round trip to the server, prints what is still pending and "done".
 *                          The round trip guarantees that every map made before the input closed
 *                          has been reported.
 *   xhelper wm             a window manager reduced to the two duties the tests look at, as every
 *                          desktop's manager performs them: a resize request is held to the
 *                          window's WM_NORMAL_HINTS (minimum and maximum size), and a
 *                          _NET_WM_STATE request for full screen covers the screen and records
 *                          the state in the window's _NET_WM_STATE, then gives the old geometry
 *                          back when it is removed. It draws no frame and places windows where
 *                          they ask. Prints "ready" once it manages the display; ends with its
 *                          standard input.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int close_window(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

static void report_maps(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            printf("map 0x%lx\n", (unsigned long)event.xmap.window);
        }
    }
    fflush(stdout);
}

/* Waits until the X connection has events or standard input closes; returns 0 for the latter. */
static int wait_for_events(Display* display) {
    struct pollfd fds[2] = {
        {.fd = ConnectionNumber(display), .events = POLLIN},
        {.fd = STDIN_FILENO, .events = POLLIN},
    };
    if (XPending(display) > 0) {
        return 1;
    }
    if (poll(fds, 2, -1) < 0) {
        return 0;
    }
    if (fds[1].revents != 0) {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            return 0;
        }
    }
    return 1;
}

static int watch_maps(Display* display) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        report_maps(display);
        if (!wait_for_events(display)) {
            XSync(display, False);
            report_maps(display);
            puts("done");
            return 0;
        }
    }
}

/* --- wm ----------------------------------------------------------------------------------------
 */

struct saved_geometry {
    Window window;
    int x, y;
    unsigned width, height;
};

enum { max_saved = 16 };
static struct saved_geometry saved[max_saved];

static struct saved_geometry* saved_for(Window window, int create) {
    for (int i = 0; i < max_saved; i++) {
        if (saved[i].window == window) {
            return &saved[i];
        }
    }
    for (int i = 0; create && i < max_saved; i++) {
        if (saved[i].window == None) {
            saved[i].window = window;
            return &saved[i];
        }
    }
    return NULL;
}

static void clamp_to_hints(Display* display, Window window, int* width, int* height) {
    XSizeHints hints;
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied)) {
        return;
    }
    if (hints.flags & PMinSize) {
        if (*width < hints.min_width)
            *width = hints.min_width;
        if (*height < hints.min_height)
            *height = hints.min_height;
    }
    if (hints.flags & PMaxSize) {
        if (hints.max_width > 0 && *width > hints.max_width)
            *width = hints.max_width;
        if (hints.max_height > 0 && *height > hints.max_height)
            *height = hints.max_height;
    }
}

static void configure_request(Display* display, const XConfigureRequestEvent* request) {
    XWindowChanges changes = {
        .x = request->x,
        .y = request->y,
        .width = request->width,
        .height = request->height,
        .border_width = request->border_width,
        .sibling = request->above,
        .stack_mode = request->detail,
    };
    unsigned long mask = request->value_mask;
    if (mask & (CWWidth | CWHeight)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, request->window, &attributes)) {
            if (!(mask & CWWidth))
                changes.width = attributes.width;
            if (!(mask & CWHeight))
                changes.height = attributes.height;
        }
        clamp_to_hints(display, request->window, &changes.width, &changes.height);
        mask |= CWWidth | CWHeight;
    }
    XConfigureWindow(display, request->window, (unsigned)mask, &changes);
}

static void set_fullscreen(Display* display, Window window, int on) {
    const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    struct saved_geometry* geometry = saved_for(window, on);
    if (on) {
        if (geometry == NULL) {
            return;
        }
        Window root;
        unsigned border, depth;
        XGetGeometry(display, window, &root, &geometry->x, &geometry->y, &geometry->width,
                     &geometry->height, &border, &depth);
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0, (unsigned)DisplayWidth(display, screen),
                          (unsigned)DisplayHeight(display, screen));
        XChangeProperty(display, window, net_wm_state, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)&fullscreen, 1);
    } else {
        if (geometry != NULL) {
            XMoveResizeWindow(display, window, geometry->x, geometry->y, geometry->width,
                              geometry->height);
            geometry->window = None;
        }
        XDeleteProperty(display, window, net_wm_state);
    }
}

static int is_fullscreen(Display* display, Window window) {
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    int found = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != NULL) {
        for (unsigned long i = 0; i < count; i++) {
            found |= ((Atom*)data)[i] == fullscreen;
        }
        XFree(data);
    }
    return found;
}

static void state_request(Display* display, const XClientMessageEvent* message) {
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if ((Atom)message->data.l[1] != fullscreen && (Atom)message->data.l[2] != fullscreen) {
        return;
    }
    const long action = message->data.l[0]; /* 0 remove, 1 add, 2 toggle */
    const int now = is_fullscreen(display, message->window);
    const int wanted = action == 2 ? !now : action == 1;
    if (wanted != now) {
        set_fullscreen(display, message->window, wanted);
    }
}

static int redirect_refused = 0;

static int on_redirect_error(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    redirect_refused = 1;
    return 0;
}

static int window_manager(Display* display) {
    const Window root = DefaultRootWindow(display);
    XSetErrorHandler(on_redirect_error);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (redirect_refused) {
        fprintf(stderr, "xhelper: another window manager runs on this display\n");
        return 1;
    }

    /* GDK asks whether the manager supports a hint through these two root properties. */
    const Atom supported[] = {
        XInternAtom(display, "_NET_WM_STATE", False),
        XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
    };
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom check_atom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, root, check_atom, XA_WINDOW, 32, PropModeReplace,
                    (const unsigned char*)&check, 1);
    XChangeProperty(display, check, check_atom, XA_WINDOW, 32, PropModeReplace,
                    (const unsigned char*)&check, 1);
    XChangeProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char*)"xhelper", 7);
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, (const unsigned char*)supported,
                    (int)(sizeof supported / sizeof supported[0]));
    XSync(display, False);
    puts("ready");
    fflush(stdout);

    const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    while (wait_for_events(display)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                XMapWindow(display, event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                configure_request(display, &event.xconfigurerequest);
            } else if (event.type == ClientMessage && event.xclient.message_type == net_wm_state) {
                state_request(display, &event.xclient);
            }
        }
        XFlush(display);
    }
    XDeleteProperty(display, root, check_atom);
    XDeleteProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False));
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xhelper: cannot open display %s\n", XDisplayName(NULL));
        return 2;
    }
    int status = 2;
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        status = close_window(display, (Window)strtoul(argv[2], NULL, 0));
    } else if (argc == 2 && strcmp(argv[1], "watch-maps") == 0) {
        status = watch_maps(display);
    } else if (argc == 2 && strcmp(argv[1], "wm") == 0) {
        status = window_manager(display);
    } else {
        fprintf(stderr, "usage: xhelper close WINDOW | xhelper watch-maps | xhelper wm\n");
    }
    XCloseDisplay(display);
    return status;
}
