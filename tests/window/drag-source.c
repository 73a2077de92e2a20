/*
 * drag-source: a window that offers one URI by drag and drop, as a file manager or a browser's
 * address bar does.
 *
 *   drag-source URI
 *
 * It shows a 200 x 200 window titled "drag-source" at 0,0 and prints "ready" once it is mapped;
 * a drag that starts inside it carries URI as text/uri-list and as text. It ends when its input
 * ends.
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char* uri;

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                             guint info, guint time, gpointer user_data) {
    (void)widget, (void)context, (void)time, (void)user_data;
    if (info == 0) {
        gchar* uris[] = {(gchar*)uri, NULL};
        gtk_selection_data_set_uris(data, uris);
    } else {
        gtk_selection_data_set_text(data, uri, -1);
    }
}

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer user_data) {
    (void)widget, (void)event, (void)user_data;
    printf("ready\n");
    fflush(stdout);
    return FALSE;
}

static gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer user_data) {
    (void)channel, (void)condition, (void)user_data;
    char buffer[256];
    if (read(0, buffer, sizeof buffer) <= 0)
        gtk_main_quit();
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: drag-source URI\n", stderr);
        return 2;
    }
    uri = argv[1];
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag-source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    static const GtkTargetEntry targets[] = {
        {(gchar*)"text/uri-list", 0, 0},
        {(gchar*)"text/plain", 0, 1},
        {(gchar*)"UTF8_STRING", 0, 1},
    };
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, G_N_ELEMENTS(targets),
                        GDK_ACTION_COPY | GDK_ACTION_LINK);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
    g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_input, NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
