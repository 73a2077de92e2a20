/*
 * Checks how a hymn's title, or a name found on disk, becomes an .xml file name that no other file
 * has taken. The tables pair inputs and names already taken with the expected result; the first
 * table also holds each result to general rules on length, encoding and separators. Comparing with
 * taken names and extensions ignores the case of ASCII letters.
 */
#include "core/file_names.hpp"

#include <gtest/gtest.h>

#include "core/utf8.hpp"

namespace orvanel {
namespace {

TEST(file_names, are_derived_from_the_title_and_safe_everywhere) {
    // A null `name` marks a case checked by the general rules alone; its exact result is compared
    // after the loop.
    struct name_case {
        const char* title;
        std::vector<std::string> taken;
        const char* name;
    };
    const std::string long_title(200, 'a');
    // "ç" is two bytes, the 80th and 81st here, so a cut at 80 bytes would leave half a letter.
    const std::string accented_long = std::string(79, 'a') + "ção";
    // Numbers start at 2 and go up past those taken: with the plain name and "(2)" both in use,
    // the result is "(3)". A title with nothing usable left, or one that is not UTF-8, falls back
    // to "hino", and a reserved device name such as "CON" gets " hino" after it.
    const name_case cases[] = {
        {"Castelo forte", {}, "Castelo forte.xml"},
        {"Castelo forte", {"Castelo forte.xml"}, "Castelo forte (2).xml"},
        {"Castelo forte", {"castelo FORTE.XML", "Castelo forte (2).xml"}, "Castelo forte (3).xml"},
        {"../../.config/autostart/x", {}, "config autostart x.xml"},
        {"a/b\\c:d*e?f\"g<h>i|j", {}, "a b c d e f g h i j.xml"},
        {".hidden", {}, "hidden.xml"},
        {"...", {}, "hino.xml"},
        {"", {}, "hino.xml"},
        {"   ", {}, "hino.xml"},
        {"", {"hino.xml"}, "hino (2).xml"},
        {"Linha\nnova\t\x1b[31mcor\x7f", {}, "Linha nova [31mcor.xml"},
        {"C1\xc2\x85 control", {}, "C1 control.xml"},
        {"Ponto final.", {}, "Ponto final.xml"},
        {"CON", {}, "CON hino.xml"},
        {"com1", {}, "com1 hino.xml"},
        {"Cora\xe7\xe3o", {}, "hino.xml"},
        {"Ó Jesus, à tua voz — “Ámen”", {}, "Ó Jesus, à tua voz — “Ámen”.xml"},
        {long_title.c_str(), {}, nullptr},
        {accented_long.c_str(), {}, nullptr},
    };
    for (const auto& c : cases) {
        const auto name = file_name_for_title(c.title, c.taken);
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name) << '"' << c.title << '"';
        }
        // Eighty bytes for the name and four for ".xml".
        EXPECT_LE(name.size(), 80U + 4U) << c.title;
        EXPECT_TRUE(is_utf8(name)) << c.title;
        EXPECT_FALSE(name.starts_with('.')) << c.title;
        EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << c.title;
    }
    EXPECT_EQ(file_name_for_title(long_title, {}), std::string(80, 'a') + ".xml");
    EXPECT_EQ(file_name_for_title(accented_long, {}), std::string(79, 'a') + ".xml")
        << "cut before a letter it would split";
}

TEST(file_names, found_on_disk_are_made_unique_as_hymn_files) {
    struct name_case {
        const char* name;
        std::vector<std::string> taken;
        const char* unique;
    };
    // A different extension is kept as part of the name, so "notas.txt" becomes "notas.txt.xml".
    const name_case cases[] = {
        {"Castelo forte.xml", {}, "Castelo forte.xml"},
        {"Castelo forte.XML", {"castelo forte.xml"}, "Castelo forte (2).xml"},
        {"notas.txt", {}, "notas.txt.xml"},
        {".xml", {}, "xml.xml"},
        {"con.xml", {}, "con hino.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unique_file_name(c.name, c.taken), c.unique) << c.name;
    }
}

TEST(file_names, have_an_extension_only_after_a_name_of_their_own) {
    struct extension_case {
        const char* name;
        const char* extension;
        bool has;
    };
    // "a.chordpro" ends in "pro" but not in ".pro": the dot has to match too.
    const extension_case cases[] = {
        {"a.xml", ".xml", true},
        {"A.XML", ".xml", true},
        {"a.Xml", ".XML", true},
        {"a.chordpro", ".pro", false},
        {".xml", ".xml", false},
        {"xml", ".xml", false},
        {"a.xml.bak", ".xml", false},
        {"a.xm", ".xml", false},
        {"", ".xml", false},
        // Case is folded for ASCII letters alone: "İ" is no capital of "i".
        {"a.Ä°", ".i", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(has_extension(c.name, c.extension), c.has) << c.name << " " << c.extension;
    }
}

}  // namespace
}  // namespace orvanel
