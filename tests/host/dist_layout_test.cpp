#include "tools/dist_layout.hpp"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

const std::vector<std::string> complete{
    "index.html",
    "assets/index-CATKA8Bj.js",
    "assets/index-vrn_K5p-.css",
    "assets/logo-CMHWwXVe.png",
    "assets/dm-sans-latin-400-normal-CW0RaeGs.woff2",
    "assets/dm-sans-latin-500-normal-Bq2bq_Ls.woff2",
    "assets/dm-sans-latin-600-normal-DjYJ2e4_.woff2",
    "assets/dm-sans-latin-700-normal-D-4wlJ2E.woff2",
    "assets/inter-latin-opsz-normal-CZVxXo2R.woff2",
    "assets/playfair-display-latin-600-normal-CkGdCq3m.woff2",
    "assets/playfair-display-latin-600-italic-BqWr3Nm7.woff2",
    // The scripts loaded on demand, in the order of the build's list.
    "assets/import-Dk3_a9Zq.js",
    "assets/bible-x7_Qe0Lm.js",
    "assets/present-Qm2-x8Kt.js",
    "assets/sections-b3Ns0pQw.js",
    "assets/settings-Zr4Lp_9a.js",
    "assets/editor-Hn4_c2Vd.js",
    "assets/monitors-Wc0p_7Rt.js",
    "assets/stage-Tp8_vR2a.js",
    "assets/icons-Lc5_Tq0e.js",
    "assets/choice-Rb7_Xk2m.js",
};

std::vector<std::string> with(std::vector<std::string> files, const std::string& extra) {
    files.push_back(extra);
    return files;
}

std::vector<std::string> without(std::vector<std::string> files, const std::string& missing) {
    std::erase(files, missing);
    return files;
}

TEST(check_dist_layout, sorts_a_complete_build_into_page_script_stylesheet_logo_and_faces) {
    // Listing order must not matter.
    const dist_layout layout = check_dist_layout("dist", {complete.rbegin(), complete.rend()});
    EXPECT_EQ(layout.error, "");
    std::array<std::string, document_count> expected;
    std::ranges::copy(complete, expected.begin());
    EXPECT_EQ(layout.documents, expected);
}

struct layout_case {
    const char* name;
    std::vector<std::string> files;
    std::string expected_error;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const layout_case& c, std::ostream* out) {
    *out << c.name;
}

class check_dist_layout_test : public testing::TestWithParam<layout_case> {};

TEST_P(check_dist_layout_test, names_the_problem_in_one_line) {
    EXPECT_EQ(check_dist_layout("dist", GetParam().files).error, GetParam().expected_error);
}

INSTANTIATE_TEST_SUITE_P(
    problems, check_dist_layout_test,
    testing::Values(
        layout_case{"extra_file", with(complete, "assets/foo.txt"),
                    "dist/assets/foo.txt: unexpected document"},
        layout_case{"source_map", with(complete, "assets/index-CATKA8Bj.js.map"),
                    "dist/assets/index-CATKA8Bj.js.map: unexpected document"},
        layout_case{"second_script", with(complete, "assets/index-AAAAAAAA.js"),
                    "dist/assets/index-CATKA8Bj.js: unexpected document"},
        layout_case{"page_in_subfolder", with(complete, "assets/index.html"),
                    "dist/assets/index.html: unexpected document"},
        layout_case{"hash_too_short",
                    with(without(complete, "assets/logo-CMHWwXVe.png"), "assets/logo-CMHWwXV.png"),
                    "dist/assets/logo-CMHWwXV.png: unexpected document"},
        layout_case{"hash_with_dot",
                    with(without(complete, "assets/logo-CMHWwXVe.png"), "assets/logo-CMHW.Xve.png"),
                    "dist/assets/logo-CMHW.Xve.png: unexpected document"},
        layout_case{"script_outside_assets",
                    with(without(complete, "assets/index-CATKA8Bj.js"), "index-CATKA8Bj.js"),
                    "dist/index-CATKA8Bj.js: unexpected document"},
        layout_case{"no_page", without(complete, "index.html"), "dist: no page index.html"},
        layout_case{"no_script", without(complete, "assets/index-CATKA8Bj.js"),
                    "dist: no script assets/index-*.js"},
        layout_case{"no_stylesheet", without(complete, "assets/index-vrn_K5p-.css"),
                    "dist: no stylesheet assets/index-*.css"},
        layout_case{"no_logo", without(complete, "assets/logo-CMHWwXVe.png"),
                    "dist: no logo assets/logo-*.png"},
        layout_case{"no_inter", without(complete, "assets/inter-latin-opsz-normal-CZVxXo2R.woff2"),
                    "dist: no font assets/inter-latin-opsz-normal-*.woff2"},
        // Faces beyond the stylesheet's: another subset, another weight, the older format.
        layout_case{"other_subset",
                    with(complete, "assets/dm-sans-latin-ext-400-normal-AAAAAAAA.woff2"),
                    "dist/assets/dm-sans-latin-ext-400-normal-AAAAAAAA.woff2: unexpected document"},
        layout_case{"other_weight",
                    with(complete, "assets/dm-sans-latin-800-normal-AAAAAAAA.woff2"),
                    "dist/assets/dm-sans-latin-800-normal-AAAAAAAA.woff2: unexpected document"},
        layout_case{"woff", with(complete, "assets/dm-sans-latin-400-normal-AAAAAAAA.woff"),
                    "dist/assets/dm-sans-latin-400-normal-AAAAAAAA.woff: unexpected document"},
        layout_case{
            "second_copy_of_a_face",
            with(complete, "assets/playfair-display-latin-600-italic-AAAAAAAA.woff2"),
            "dist/assets/playfair-display-latin-600-italic-BqWr3Nm7.woff2: unexpected document"},
        // The scripts loaded on demand are those of the build's list, each once.
        layout_case{"a_lazy_chunk_missing", without(complete, "assets/bible-x7_Qe0Lm.js"),
                    "dist: no bible script assets/bible-*.js"},
        layout_case{"a_lazy_chunk_twice", with(complete, "assets/bible-AAAAAAAA.js"),
                    "dist/assets/bible-x7_Qe0Lm.js: unexpected document"},
        layout_case{"a_chunk_of_no_name_listed", with(complete, "assets/later-AAAAAAAA.js"),
                    "dist/assets/later-AAAAAAAA.js: unexpected document"},
        layout_case{"a_chunk_named_by_its_module",
                    with(without(complete, "assets/bible-x7_Qe0Lm.js"), "assets/index-Bq2bq_Ls.js"),
                    "dist/assets/index-CATKA8Bj.js: unexpected document"},
        layout_case{"empty", {}, "dist: no page index.html"}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace orvanel
