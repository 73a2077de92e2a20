#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// The names of the files the program writes: an own hymn's in its folder, an exported hymn's where
// the user chose, an installed Bible's. Every name is derived here from a title or a name found on
// disk, never taken as the page gives it.

/// The extension of an own hymn's file, and of an exported one.
inline constexpr std::string_view hymn_file_extension = ".xml";

/// The file name for a hymn titled `title`, unique among `taken` (compared without regard to
/// ASCII case, for folders synced to case-blind systems): no separator or character another
/// system refuses, no control character, no leading dot, at most 80 bytes before ".xml", and
/// " (2)", " (3)" ... when the name is taken. An empty or unusable title gives "hino.xml".
std::string file_name_for_title(std::string_view title, const std::vector<std::string>& taken);

/// The same rules for another kind of file: `text` made a name ending in `extension`
/// (".sqlite"), `fallback` when nothing of `text` is usable.
std::string file_name_for_text(std::string_view text, std::string_view extension,
                               std::string_view fallback, const std::vector<std::string>& taken);

/// `file_name` (any name found on disk) made unique among `taken` the same way.
std::string unique_file_name(std::string_view file_name, const std::vector<std::string>& taken);

/// Whether `name` ends in `extension` (".xml") in any ASCII case, after at least one character of
/// its own: ".xml" alone is a hidden file's name, not an extension.
bool has_extension(std::string_view name, std::string_view extension) noexcept;

}  // namespace orvanel
