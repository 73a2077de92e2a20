/* Watches points of the X screen and reports when all of them show given colours at once.
 *
 *   pixel_probe TOLERANCE TIMEOUT_MS X,Y,RRGGBB [X,Y,RRGGBB ...]
 *
 * Prints "ready" once connected, then, when every point is within TOLERANCE of its colour in
 * every channel in one look, the CLOCK_MONOTONIC time in nanoseconds (the clock Node's
 * process.hrtime uses) and exits 0; exits 1 on timeout. Reading a pixel costs a fraction of a
 * millisecond, so it can look every few milliseconds where a screenshot tool takes a tenth of a
 * second per look. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define MAX_POINTS 16

struct point {
    int x, y;
    unsigned long colour;
};

static long long now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int near(unsigned long a, unsigned long b, int tolerance) {
    long d = (long)a - (long)b;
    return d >= -tolerance && d <= tolerance;
}

/* A 24-bit TrueColor screen, as Xvfb's: red, green and blue in that byte order. */
static int shows(Display *display, Window root, const struct point *p, int tolerance) {
    XImage *image = XGetImage(display, root, p->x, p->y, 1, 1, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return near((pixel >> 16) & 0xff, (p->colour >> 16) & 0xff, tolerance) &&
           near((pixel >> 8) & 0xff, (p->colour >> 8) & 0xff, tolerance) &&
           near(pixel & 0xff, p->colour & 0xff, tolerance);
}

int main(int argc, char **argv) {
    if (argc < 4 || argc - 3 > MAX_POINTS) {
        fprintf(stderr, "usage: pixel_probe TOLERANCE TIMEOUT_MS X,Y,RRGGBB [X,Y,RRGGBB ...] (at most %d points)\n",
                MAX_POINTS);
        return 2;
    }
    int tolerance = atoi(argv[1]);
    long long deadline = now_ns() + atoll(argv[2]) * 1000000LL;
    struct point points[MAX_POINTS];
    int count = argc - 3;
    for (int i = 0; i < count; i++) {
        if (sscanf(argv[i + 3], "%d,%d,%lx", &points[i].x, &points[i].y, &points[i].colour) != 3) {
            fprintf(stderr, "pixel_probe: not X,Y,RRGGBB: %s\n", argv[i + 3]);
            return 2;
        }
    }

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
        int all = 1;
        for (int i = 0; i < count && all; i++) all = shows(display, root, &points[i], tolerance);
        if (all) {
            printf("%lld\n", now_ns());
            return 0;
        }
        nanosleep(&pause, NULL);
    }
    return 1;
}
