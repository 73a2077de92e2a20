/* Watches one pixel of the X screen and reports when it turns a given colour.
 *
 *   pixel_probe X Y RRGGBB TOLERANCE TIMEOUT_MS
 *
 * Prints "ready" once connected, then, when the pixel at X,Y is within TOLERANCE of RRGGBB in
 * every channel, the CLOCK_MONOTONIC time in nanoseconds (the clock Node's process.hrtime uses)
 * and exits 0; exits 1 on timeout. Reading one pixel costs a fraction of a millisecond, so it can
 * poll every few milliseconds where a screenshot tool takes a tenth of a second per look. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int near(unsigned long a, unsigned long b, int tolerance) {
    long d = (long)a - (long)b;
    return d >= -tolerance && d <= tolerance;
}

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: pixel_probe X Y RRGGBB TOLERANCE TIMEOUT_MS\n");
        return 2;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]);
    unsigned long want = strtoul(argv[3], NULL, 16);
    int tolerance = atoi(argv[4]);
    long long deadline = now_ns() + atoll(argv[5]) * 1000000LL;

    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "pixel_probe: cannot open display %s\n", XDisplayName(NULL));
        return 2;
    }
    Window root = DefaultRootWindow(display);
    puts("ready");
    fflush(stdout);

    const struct timespec pause = {0, 3 * 1000000L};
    while (now_ns() < deadline) {
        XImage *image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image != NULL) {
            unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            /* A 24-bit TrueColor screen, as Xvfb's: red, green and blue in that byte order. */
            if (near((pixel >> 16) & 0xff, (want >> 16) & 0xff, tolerance) &&
                near((pixel >> 8) & 0xff, (want >> 8) & 0xff, tolerance) &&
                near(pixel & 0xff, want & 0xff, tolerance)) {
                printf("%lld\n", now_ns());
                return 0;
            }
        }
        nanosleep(&pause, NULL);
    }
    return 1;
}
