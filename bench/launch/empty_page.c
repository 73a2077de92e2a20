/* The least a WebKitGTK application can show: one window of Orvanel's size whose web view holds a
 * teal page and nothing else. Its start-up time and memory are the floor that Orvanel is measured
 * against. Like Orvanel it turns the DMA-BUF renderer off, which under software rendering halves
 * the time to the first paint. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char page[] =
    "<!doctype html><html><body style=\"margin:0;background:#065160\"></body></html>";

int main(int argc, char **argv) {
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    gtk_init(&argc, &argv);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Empty page");
    gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget *view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, NULL);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
