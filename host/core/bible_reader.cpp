// A Bible file read once with libxml2's streaming reader (xmlTextReader): the file's bytes come
// through a read callback of ours, which counts them for the progress, checks the cancel flag
// and the size bound, so that neither depends on libxml2 reading in any particular way.

#include "core/bible_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bible_collector.hpp"

namespace orvanel {
namespace {

using bible_detail::format_reader;
using bible_detail::verse_collector;
using bible_detail::xml_element;

constexpr std::uint64_t progress_step = std::uint64_t{256} * 1024;
constexpr int nodes_between_cancel_checks = 4096;

// Never entities from outside, nor a DTD, nor the network; libxml2's own messages go to the
// error handler below, not to stderr. The blank text between elements is kept: in a Bible it
// is the space between two words (`<w>In</w> <w>the</w>`).
constexpr int parse_options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_NOCDATA | XML_PARSE_COMPACT;

struct reader_deleter {
    void operator()(xmlTextReader* reader) const noexcept { xmlFreeTextReader(reader); }
};
using reader_ptr = std::unique_ptr<xmlTextReader, reader_deleter>;

std::string_view view(const xmlChar* text) noexcept {
    return text == nullptr ? std::string_view{}
                           : std::string_view{reinterpret_cast<const char*>(text)};
}

// Where the bytes come from: a file descriptor, or bytes in memory.
struct byte_source {
    int fd = -1;
    std::string_view memory;
    std::uint64_t total = 0;
    std::uint64_t read = 0;
    std::uint64_t reported = 0;
    const bible_read_options* options = nullptr;
    bool cancelled = false;
    bool failed = false;
    bool too_large = false;

    [[nodiscard]] bool cancel_asked() const noexcept {
        return options->cancel != nullptr && options->cancel->load(std::memory_order_relaxed);
    }

    void report() {
        if (options->progress && read - reported >= progress_step) {
            reported = read;
            options->progress(read, total);
        }
    }
};

int read_bytes(void* context, char* buffer, int length) {
    auto& source = *static_cast<byte_source*>(context);
    if (source.cancel_asked()) {
        source.cancelled = true;
        return -1;
    }
    const auto wanted = static_cast<std::size_t>(std::max(length, 0));
    std::size_t got = 0;
    if (source.fd < 0) {
        got = std::min(wanted, source.memory.size());
        std::copy_n(source.memory.data(), got, buffer);
        source.memory.remove_prefix(got);
    } else {
        ssize_t n = 0;
        do {
            n = ::read(source.fd, buffer, wanted);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            source.failed = true;
            return -1;
        }
        got = static_cast<std::size_t>(n);
    }
    source.read += got;
    // A file that grew past the bound since it was measured is refused all the same.
    if (source.read > max_bible_file_bytes) {
        source.too_large = true;
        return -1;
    }
    source.report();
    return static_cast<int>(got);
}

int close_nothing(void* /*context*/) {
    return 0;
}

void on_error(void* context, xmlError* error) {
    auto& detail = *static_cast<std::string*>(context);
    if (detail.empty() && error != nullptr && error->level >= XML_ERR_ERROR) {
        detail = "line " + std::to_string(error->line) + ": " +
                 std::string{view(reinterpret_cast<const xmlChar*>(error->message))};
        while (!detail.empty() && detail.back() == '\n') {
            detail.pop_back();
        }
    }
}

class reader_element final : public xml_element {
  public:
    explicit reader_element(xmlTextReader* reader) : reader_{reader} {}

    [[nodiscard]] std::string_view name() const override {
        return view(xmlTextReaderConstLocalName(reader_));
    }
    [[nodiscard]] int depth() const override { return xmlTextReaderDepth(reader_); }
    [[nodiscard]] bool empty() const override { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    [[nodiscard]] std::string attribute(const char* attribute_name) const override {
        xmlChar* value =
            xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(attribute_name));
        std::string out{view(value)};
        xmlFree(value);
        return out;
    }

  private:
    xmlTextReader* reader_;
};

// Whether the document the reader began has a root element of one of our formats. Ends the
// reader: once asked for its document, it leaves the document to us, to free after it.
bool parsed_root_is_a_bible(reader_ptr& reader) {
    xmlDoc* doc = xmlTextReaderCurrentDoc(reader.get());
    reader.reset();
    if (doc == nullptr) {
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(doc);
    const bool bible = root != nullptr && bible_detail::is_bible_root(view(root->name));
    xmlFreeDoc(doc);
    return bible;
}

bible_read_result read_from(byte_source& source, bible_sink& sink,
                            const bible_read_options& options) {
    // libxml2 sets up its globals once, before any thread parses.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    bible_read_result result;
    source.options = &options;
    reader_ptr reader{
        xmlReaderForIO(read_bytes, close_nothing, &source, nullptr, nullptr, parse_options)};
    if (!reader) {
        result.problem = bible_problem::unreadable;
        return result;
    }
    xmlTextReaderSetStructuredErrorHandler(reader.get(), on_error, &result.detail);

    verse_collector collector{sink, options.fallback_name};
    std::unique_ptr<format_reader> format;
    bool root_seen = false;
    int status = 0;
    int nodes = 0;
    const reader_element element{reader.get()};
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (++nodes == nodes_between_cancel_checks) {
            nodes = 0;
            if (source.cancel_asked()) {
                source.cancelled = true;
                break;
            }
        }
        switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT:
                if (!root_seen) {
                    root_seen = true;
                    format = bible_detail::reader_for_root(element.name(), collector);
                    if (!format) {
                        result.problem = bible_problem::not_a_bible;
                        return result;
                    }
                }
                format->start(element);
                if (element.empty()) {
                    format->end(element.name(), element.depth(), true);
                }
                break;
            case XML_READER_TYPE_END_ELEMENT:
                format->end(element.name(), element.depth(), false);
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                if (format) {
                    format->text(view(xmlTextReaderConstValue(reader.get())));
                }
                break;
            default:
                break;
        }
        if (collector.stopped()) {
            result.stopped_by_sink = true;
            result.problem = bible_problem::cancelled;
            return result;
        }
    }
    if (source.cancelled) {
        result.problem = bible_problem::cancelled;
    } else if (source.too_large) {
        result.problem = bible_problem::too_large;
    } else if (source.failed) {
        result.problem = bible_problem::unreadable;
    } else if (status != 0) {
        // Bytes that never made an element are no XML at all, let alone a Bible. The reader
        // parses ahead of what it hands out, so a small file may fail before its root is
        // handed out: the tree it began tells what the root was.
        if (!root_seen) {
            root_seen = parsed_root_is_a_bible(reader);
        }
        result.problem = root_seen ? bible_problem::malformed_xml : bible_problem::not_a_bible;
    } else if (!root_seen) {
        result.problem = bible_problem::not_a_bible;
    }
    if (result.problem != bible_problem::none) {
        return result;
    }
    result.books = collector.finish();
    if (collector.stopped()) {
        result.stopped_by_sink = true;
        result.problem = bible_problem::cancelled;
        return result;
    }
    result.info = collector.info();
    result.verses = collector.verses();
    if (result.verses == 0) {
        result.problem = bible_problem::no_verses;
    }
    if (options.progress) {
        options.progress(source.read, source.total);
    }
    return result;
}

}  // namespace

bible_read_result read_bible(const std::filesystem::path& path, bible_sink& sink,
                             const bible_read_options& options) {
    bible_read_result result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.problem = bible_problem::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.problem = bible_problem::unreadable;
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > max_bible_file_bytes) {
        ::close(fd);
        result.problem = bible_problem::too_large;
        return result;
    }
    byte_source source;
    source.fd = fd;
    source.total = static_cast<std::uint64_t>(info.st_size);
    result = read_from(source, sink, options);
    ::close(fd);
    return result;
}

bible_read_result read_bible_bytes(std::string_view bytes, bible_sink& sink,
                                   const bible_read_options& options) {
    if (bytes.size() > max_bible_file_bytes) {
        bible_read_result result;
        result.problem = bible_problem::too_large;
        return result;
    }
    byte_source source;
    source.memory = bytes;
    source.total = bytes.size();
    return read_from(source, sink, options);
}

}  // namespace orvanel
