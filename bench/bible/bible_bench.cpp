// The Bible core's figures: the import of a real Bible file (the WEB's OSIS export) on one
// thread, word searches over the whole Bible, passages and chapters. Prints the samples' order
// statistics and, last, one line of JSON for bench/bible/bible-bench.ts; it never judges them.
//
//   orvanel_bible_bench <Bible file> <scratch folder> [imports] [search rounds]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/bible_library.hpp"

namespace {

using orvanel::bible_import_request;
using orvanel::bible_library;
using orvanel::passage_range;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The nearest-rank percentile, as bench/stats.ts takes it.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(values.size()))));
    return values[rank - 1];
}

// The values, rounded to whole milliseconds or not, between separators.
std::string joined(const std::vector<double>& values, const char* separator, bool whole) {
    std::string all;
    for (const double value : values) {
        if (!all.empty()) {
            all += separator;
        }
        all += whole ? std::to_string(static_cast<long>(value)) : std::to_string(value);
    }
    return all;
}

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <Bible file> <scratch folder> [imports] [rounds]\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path scratch = argv[2];
    const int imports = argc > 3 ? std::atoi(argv[3]) : 3;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 20;

    std::vector<double> import_ms;
    std::string file_name;
    for (int i = 0; i < imports; ++i) {
        std::filesystem::remove_all(scratch);
        bible_library library{scratch};
        std::error_code error;
        library.prepare(error);
        bible_import_request request;
        request.source = source;
        const auto start = clock_type::now();
        const auto out = library.import(request);
        import_ms.push_back(ms_since(start));
        if (out.problem != orvanel::bible_problem::none) {
            std::fprintf(stderr, "import failed: %s %s\n",
                         std::string{orvanel::problem_code(out.problem)}.c_str(),
                         out.detail.c_str());
            return 1;
        }
        file_name = out.bible.file_name;
    }
    const auto bytes = std::filesystem::file_size(source);
    const auto stored = std::filesystem::file_size(scratch / "bibles" / file_name);
    std::printf(
        "import of %s (%.1f MB): %s ms each, median %.0f ms; database %.1f MB, peak RSS "
        "%.1f MiB\n",
        source.filename().c_str(), static_cast<double>(bytes) / 1e6,
        joined(import_ms, ", ", true).c_str(), percentile(import_ms, 50),
        static_cast<double>(stored) / 1e6, peak_rss_mib());

    bible_library library{scratch};
    orvanel::bible_file_problem problem = orvanel::bible_file_problem::none;
    const auto open_start = clock_type::now();
    const auto bible = library.open(file_name, problem);
    const double open_ms = ms_since(open_start);
    if (!bible) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }

    // From the rarest to the commonest words of the WEB: "the" matches some 25,000 verses.
    const std::vector<std::string> searches{"shepherd",
                                            "Jesus wept",
                                            "grace",
                                            "love",
                                            "faith hope love",
                                            "Yahweh",
                                            "light darkness",
                                            "mercy",
                                            "God",
                                            "and",
                                            "the",
                                            "prayer fasting",
                                            "kingdom heaven",
                                            "Abraham Isaac Jacob",
                                            "son man"};
    std::vector<double> search_ms;
    double worst_common = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& words : searches) {
            const auto start = clock_type::now();
            const auto found = bible->search(words);
            const double ms = ms_since(start);
            search_ms.push_back(ms);
            if (words == "the") {
                worst_common = std::max(worst_common, ms);
            }
            if (found.verses.empty()) {
                std::fprintf(stderr, "no verse for \"%s\"\n", words.c_str());
            }
        }
    }
    std::printf(
        "word search over the whole Bible (%zu samples, %zu queries): p50 %.2f ms, p95 "
        "%.2f ms, max %.2f ms; \"the\" at worst %.2f ms\n",
        search_ms.size(), searches.size(), percentile(search_ms, 50), percentile(search_ms, 95),
        percentile(search_ms, 100), worst_common);

    const std::vector<std::vector<passage_range>> passages{
        {{"John", 3, 16, 3, 21}},
        {{"Gen", 1, 1, 2, 3}},
        {{"Ps", 23, 0, 23, orvanel::whole_chapter_end}},
        {{"Rom", 8, 28, 8, 39}, {"Eph", 2, 8, 2, 10}},
        {{"Ps", 119, 1, 119, 176}},
        {{"Tob", 1, 1, 1, 10}},
    };
    std::vector<double> passage_ms;
    std::vector<double> chapter_ms;
    for (int round = 0; round < rounds * 10; ++round) {
        for (const auto& ranges : passages) {
            const auto start = clock_type::now();
            const auto found = bible->passage(ranges);
            passage_ms.push_back(ms_since(start));
            if (found.verses.empty()) {
                std::fprintf(stderr, "an empty passage\n");
            }
        }
        const auto start = clock_type::now();
        (void)bible->chapter("Ps", 119);
        chapter_ms.push_back(ms_since(start));
    }
    std::printf(
        "passage (%zu samples, 6 to 176 verses): p50 %.3f ms, p95 %.3f ms; Psalm 119 as "
        "a chapter p95 %.3f ms; open %.1f ms\n",
        passage_ms.size(), percentile(passage_ms, 50), percentile(passage_ms, 95),
        percentile(chapter_ms, 95), open_ms);
    std::printf(
        "{\"source_bytes\":%zu,\"database_bytes\":%zu,\"verses\":%llu,\"import_ms\":[%s],"
        "\"peak_rss_mib\":%.1f,\"open_ms\":%.2f,\"search_p50_ms\":%.3f,\"search_p95_ms\":%.3f,"
        "\"search_max_ms\":%.3f,\"passage_p50_ms\":%.4f,\"passage_p95_ms\":%.4f,"
        "\"chapter_p95_ms\":%.4f}\n",
        static_cast<std::size_t>(bytes), static_cast<std::size_t>(stored),
        static_cast<unsigned long long>(bible->verse_count()),
        joined(import_ms, ",", false).c_str(), peak_rss_mib(), open_ms, percentile(search_ms, 50),
        percentile(search_ms, 95), percentile(search_ms, 100), percentile(passage_ms, 50),
        percentile(passage_ms, 95), percentile(chapter_ms, 95));
    std::filesystem::remove_all(scratch);
    return 0;
}
