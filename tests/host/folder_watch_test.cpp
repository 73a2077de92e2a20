#include "core/folder_watch.hpp"

#include <string_view>

#include <gtest/gtest.h>

#include "core/atomic_file.hpp"

namespace orvanel {
namespace {

TEST(ignored_by_watch, passes_over_temporaries_and_partial_files_but_not_hymns) {
    const std::string ours = temporary_file_name(0x0123456789abcdefULL);
    for (const std::string_view name :
         {std::string_view{ours}, std::string_view{".syncthing.Hino.xml.tmp"},
          std::string_view{"~syncthing~Hino.xml.tmp"}, std::string_view{"Hino.xml.part"},
          std::string_view{"Hino.xml.crdownload"}, std::string_view{"Hino.xml.PARTIAL"},
          std::string_view{"Hino.xml.download"}, std::string_view{"Hino.xml~"},
          std::string_view{".#Hino.xml"}, std::string_view{"~$Hino.xml"},
          std::string_view{".Hino.xml.swp"}, std::string_view{"notas.txt"}, std::string_view{""}}) {
        EXPECT_TRUE(ignored_by_watch(name)) << name;
    }
    for (const std::string_view name :
         {"Hino.xml", "Grande é o Senhor (2).XML", "Hino.sync-conflict-20261216-101010-ABCDEFG.xml",
          "tmp.xml"}) {
        EXPECT_FALSE(ignored_by_watch(name)) << name;
    }
}

}  // namespace
}  // namespace orvanel
