#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// A start-up step that fails on purpose, so that tests see each failure's report.
enum class injected_fault {
    none,
    /// The worker thread that builds the context cannot be created.
    thread,
    /// Building the context throws on the worker.
    context,
    /// The shell refuses to run.
    run,
    /// Activating the application throws before a window exists.
    activate,
};

/// What the test host adds to a run: the product's main passes this empty, and an empty value
/// changes nothing. The shell is one build for both, so the window tests drive the code users
/// get; only these values differ.
struct shell_hooks {
    /// Lets WebKitWebDriver drive the web context; its session then asks for the windows.
    bool automation = false;
    /// Script source added at document start to every page. The page's console messages then go
    /// to stdout too, for whoever reads the test's output.
    std::optional<std::string> page_script;
    injected_fault fault = injected_fault::none;
    /// Takes each text a page posts to the "orvanelTestReport" message handler, at once: how a
    /// test's page script reports to the test, since the page itself may reach nothing outside
    /// the app's origin.
    std::function<void(std::string_view)> page_report;
    /// Answers the file dialogs in the desktop's place: called with the dialog's kind
    /// ("import-files", "import-folder", "export-hymn", "export-hymns", "save-service",
    /// "open-service"), it gives the paths the user would have chosen, or nothing for a cancel.
    std::function<std::optional<std::vector<std::string>>(std::string_view)> choose_paths;
    /// The laptop's address as the remote shows and accepts it, in place of the default route's:
    /// a test machine may have no network at all.
    std::optional<std::string> remote_address;
};

}  // namespace orvanel
