#pragma once

#include <webkit2/webkit2.h>

namespace orvanel {

struct shell_state;

/// The name of the message handler through which a test's page script reports to the test.
inline constexpr const char* page_report_handler = "orvanelTestReport";

/// Lets the pages of a view with this content manager report to the test host's `page_report`
/// hook; does nothing without the hook (the product). A page cannot send its reports to the test
/// itself: the content-security policy holds its requests to the app's origin.
void attach_page_reports(shell_state& state, WebKitUserContentManager* manager);

}  // namespace orvanel
