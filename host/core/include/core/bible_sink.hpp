#pragma once

#include <string_view>

#include "core/bible_model.hpp"

namespace orvanel {

/// Where the verses go. Each call may refuse (return false), which stops the read at once.
class bible_sink {
  public:
    bible_sink() = default;
    bible_sink(const bible_sink&) = delete;
    bible_sink& operator=(const bible_sink&) = delete;
    bible_sink(bible_sink&&) = delete;
    bible_sink& operator=(bible_sink&&) = delete;
    virtual ~bible_sink() = default;

    /// Once, before the first verse: everything the file says about itself has been read by
    /// then (every format puts it before the books).
    virtual bool on_info(const bible_info& info) = 0;
    /// A verse, with its book's position (bible_book::position). The same verse may come twice
    /// (a verse split in parts, a book given twice): its parts belong together, in order.
    virtual bool on_verse(int book_position, int chapter, int verse, std::string_view label,
                          std::string_view text) = 0;
};

}  // namespace orvanel
