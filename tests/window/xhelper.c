/* Small X11 client for the window tests, for the two things no installed tool does without a
 * window manager:
 *
 *   xhelper close WINDOW   asks WINDOW to close the way a window manager's close button does
 *                          (WM_PROTOCOLS / WM_DELETE_WINDOW); `xdotool windowclose` destroys the
 *                          window instead, which an application never sees as a request.
 *   xhelper watch-maps     prints "ready" once it listens, then "map 0x..." for every top-level
 *                          window mapped on the display; when its standard input closes it makes
 *                          one round trip to the server, prints what is still pending and "done".
 *                          The round trip guarantees that every map made before the input closed
 *                          has been reported.
 */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int close_window(Display *display, Window window) {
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

static void report_maps(Display *display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            printf("map 0x%lx\n", (unsigned long)event.xmap.window);
        }
    }
    fflush(stdout);
}

static int watch_maps(Display *display) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    puts("ready");
    fflush(stdout);

    struct pollfd fds[2] = {
        {.fd = ConnectionNumber(display), .events = POLLIN},
        {.fd = STDIN_FILENO, .events = POLLIN},
    };
    for (;;) {
        report_maps(display);
        if (poll(fds, 2, -1) < 0) {
            return 1;
        }
        if (fds[1].revents != 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                XSync(display, False);
                report_maps(display);
                puts("done");
                return 0;
            }
        }
    }
}

int main(int argc, char **argv) {
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xhelper: cannot open display %s\n", XDisplayName(NULL));
        return 2;
    }
    int status = 2;
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        status = close_window(display, (Window)strtoul(argv[2], NULL, 0));
    } else if (argc == 2 && strcmp(argv[1], "watch-maps") == 0) {
        status = watch_maps(display);
    } else {
        fprintf(stderr, "usage: xhelper close WINDOW | xhelper watch-maps\n");
    }
    XCloseDisplay(display);
    return status;
}
