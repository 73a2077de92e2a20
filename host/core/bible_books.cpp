#include "core/bible_books.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/ascii.hpp"

namespace orvanel {
namespace {

// Paratext codes after USFM 3; OSIS ids after the OSIS 2.1 book list.
constexpr std::array<known_book, 89> books{{
    {"Gen", "GEN", "Genesis", "Gênesis", 1},
    {"Exod", "EXO", "Exodus", "Êxodo", 2},
    {"Lev", "LEV", "Leviticus", "Levítico", 3},
    {"Num", "NUM", "Numbers", "Números", 4},
    {"Deut", "DEU", "Deuteronomy", "Deuteronômio", 5},
    {"Josh", "JOS", "Joshua", "Josué", 6},
    {"Judg", "JDG", "Judges", "Juízes", 7},
    {"Ruth", "RUT", "Ruth", "Rute", 8},
    {"1Sam", "1SA", "1 Samuel", "1 Samuel", 9},
    {"2Sam", "2SA", "2 Samuel", "2 Samuel", 10},
    {"1Kgs", "1KI", "1 Kings", "1 Reis", 11},
    {"2Kgs", "2KI", "2 Kings", "2 Reis", 12},
    {"1Chr", "1CH", "1 Chronicles", "1 Crônicas", 13},
    {"2Chr", "2CH", "2 Chronicles", "2 Crônicas", 14},
    {"Ezra", "EZR", "Ezra", "Esdras", 15},
    {"Neh", "NEH", "Nehemiah", "Neemias", 16},
    {"Esth", "EST", "Esther", "Ester", 17},
    {"Job", "JOB", "Job", "Jó", 18},
    {"Ps", "PSA", "Psalms", "Salmos", 19},
    {"Prov", "PRO", "Proverbs", "Provérbios", 20},
    {"Eccl", "ECC", "Ecclesiastes", "Eclesiastes", 21},
    {"Song", "SNG", "Song of Solomon", "Cânticos", 22},
    {"Isa", "ISA", "Isaiah", "Isaías", 23},
    {"Jer", "JER", "Jeremiah", "Jeremias", 24},
    {"Lam", "LAM", "Lamentations", "Lamentações", 25},
    {"Ezek", "EZK", "Ezekiel", "Ezequiel", 26},
    {"Dan", "DAN", "Daniel", "Daniel", 27},
    {"Hos", "HOS", "Hosea", "Oseias", 28},
    {"Joel", "JOL", "Joel", "Joel", 29},
    {"Amos", "AMO", "Amos", "Amós", 30},
    {"Obad", "OBA", "Obadiah", "Obadias", 31},
    {"Jonah", "JON", "Jonah", "Jonas", 32},
    {"Mic", "MIC", "Micah", "Miqueias", 33},
    {"Nah", "NAM", "Nahum", "Naum", 34},
    {"Hab", "HAB", "Habakkuk", "Habacuque", 35},
    {"Zeph", "ZEP", "Zephaniah", "Sofonias", 36},
    {"Hag", "HAG", "Haggai", "Ageu", 37},
    {"Zech", "ZEC", "Zechariah", "Zacarias", 38},
    {"Mal", "MAL", "Malachi", "Malaquias", 39},
    {"Matt", "MAT", "Matthew", "Mateus", 40},
    {"Mark", "MRK", "Mark", "Marcos", 41},
    {"Luke", "LUK", "Luke", "Lucas", 42},
    {"John", "JHN", "John", "João", 43},
    {"Acts", "ACT", "Acts", "Atos", 44},
    {"Rom", "ROM", "Romans", "Romanos", 45},
    {"1Cor", "1CO", "1 Corinthians", "1 Coríntios", 46},
    {"2Cor", "2CO", "2 Corinthians", "2 Coríntios", 47},
    {"Gal", "GAL", "Galatians", "Gálatas", 48},
    {"Eph", "EPH", "Ephesians", "Efésios", 49},
    {"Phil", "PHP", "Philippians", "Filipenses", 50},
    {"Col", "COL", "Colossians", "Colossenses", 51},
    {"1Thess", "1TH", "1 Thessalonians", "1 Tessalonicenses", 52},
    {"2Thess", "2TH", "2 Thessalonians", "2 Tessalonicenses", 53},
    {"1Tim", "1TI", "1 Timothy", "1 Timóteo", 54},
    {"2Tim", "2TI", "2 Timothy", "2 Timóteo", 55},
    {"Titus", "TIT", "Titus", "Tito", 56},
    {"Phlm", "PHM", "Philemon", "Filemom", 57},
    {"Heb", "HEB", "Hebrews", "Hebreus", 58},
    {"Jas", "JAS", "James", "Tiago", 59},
    {"1Pet", "1PE", "1 Peter", "1 Pedro", 60},
    {"2Pet", "2PE", "2 Peter", "2 Pedro", 61},
    {"1John", "1JN", "1 John", "1 João", 62},
    {"2John", "2JN", "2 John", "2 João", 63},
    {"3John", "3JN", "3 John", "3 João", 64},
    {"Jude", "JUD", "Jude", "Judas", 65},
    {"Rev", "REV", "Revelation", "Apocalipse", 66},
    // The deuterocanonical books in the order of Catholic Bibles, then the rest of the Greek
    // and Slavonic canons.
    {"Tob", "TOB", "Tobit", "Tobias", 67},
    {"Jdt", "JDT", "Judith", "Judite", 68},
    {"EsthGr", "ESG", "Esther (Greek)", "Ester (grego)", 69},
    {"AddEsth", "", "Additions to Esther", "Adições a Ester", 70},
    {"1Macc", "1MA", "1 Maccabees", "1 Macabeus", 71},
    {"2Macc", "2MA", "2 Maccabees", "2 Macabeus", 72},
    {"Wis", "WIS", "Wisdom", "Sabedoria", 73},
    {"Sir", "SIR", "Sirach", "Eclesiástico", 74},
    {"Bar", "BAR", "Baruch", "Baruc", 75},
    {"EpJer", "LJE", "Letter of Jeremiah", "Carta de Jeremias", 76},
    {"DanGr", "DAG", "Daniel (Greek)", "Daniel (grego)", 77},
    {"PrAzar", "S3Y", "Prayer of Azariah", "Oração de Azarias", 78},
    {"Sus", "SUS", "Susanna", "Susana", 79},
    {"Bel", "BEL", "Bel and the Dragon", "Bel e o Dragão", 80},
    {"1Esd", "1ES", "1 Esdras", "1 Esdras", 81},
    {"2Esd", "2ES", "2 Esdras", "2 Esdras", 82},
    {"PrMan", "MAN", "Prayer of Manasseh", "Oração de Manassés", 83},
    {"AddPs", "PS2", "Psalm 151", "Salmo 151", 84},
    {"3Macc", "3MA", "3 Maccabees", "3 Macabeus", 85},
    {"4Macc", "4MA", "4 Maccabees", "4 Macabeus", 86},
    {"Odes", "ODA", "Odes", "Odes", 87},
    {"PssSol", "PSS", "Psalms of Solomon", "Salmos de Salomão", 88},
    {"EpLao", "LAO", "Laodiceans", "Laodicenses", 89},
}};

// Other names files give books, folded as fold_name folds them.
struct alias {
    std::string_view name;
    std::string_view id;
};
constexpr std::array<alias, 40> aliases{{
    {"psalm", "Ps"},
    {"salmo", "Ps"},
    {"songofsongs", "Song"},
    {"canticles", "Song"},
    {"canticodoscanticos", "Song"},
    {"cantares", "Song"},
    {"canticos", "Song"},
    {"deuteronomio", "Deut"},
    {"genesis", "Gen"},
    {"qoheleth", "Eccl"},
    {"oseias", "Hos"},
    {"miqueias", "Mic"},
    {"actsoftheapostles", "Acts"},
    {"actos", "Acts"},
    {"atosdosapostolos", "Acts"},
    {"revelationofjohn", "Rev"},
    {"revelations", "Rev"},
    {"apocalypse", "Rev"},
    {"filemon", "Phlm"},
    {"filemom", "Phlm"},
    {"tobias", "Tob"},
    {"judite", "Jdt"},
    {"wisdomofsolomon", "Wis"},
    {"sabedoriadesalomao", "Wis"},
    {"ecclesiasticus", "Sir"},
    {"sirach", "Sir"},
    {"siracida", "Sir"},
    {"eclesiastico", "Sir"},
    {"baruque", "Bar"},
    {"epistleofjeremiah", "EpJer"},
    {"cartadejeremias", "EpJer"},
    {"prayerofmanasses", "PrMan"},
    {"oracaodemanasses", "PrMan"},
    {"1macabeus", "1Macc"},
    {"2macabeus", "2Macc"},
    {"1maccabees", "1Macc"},
    {"2maccabees", "2Macc"},
    {"songofthethreeyoungmen", "PrAzar"},
    {"estergrego", "EsthGr"},
    {"greekesther", "EsthGr"},
}};

// The Latin-1 letters with accents (U+00C0 to U+00FF, C3 80 to C3 BF in UTF-8) as their base
// letter, lower case; 0 for the few that are no letter.
char fold_latin1(unsigned char second) noexcept {
    // Spelled out with its length: a NUL inside would end a plain literal's view.
    constexpr std::string_view table{
        "aaaaaaaceeeeiiii"    // C0-CF
        "dnooooo\0ouuuuyts"   // D0-DF
        "aaaaaaaceeeeiiii"    // E0-EF
        "dnooooo\0ouuuuyty",  // F0-FF
        64};
    const auto index = static_cast<std::size_t>(second) - 0x80U;
    return index < table.size() ? table[index] : '\0';
}

// Lower case, accents gone, only letters and digits kept: "Cântico dos Cânticos" gives
// "canticodoscanticos".
std::string fold_plain(std::string_view name) {
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0xC3 && i + 1 < name.size()) {
            if (const char base = fold_latin1(static_cast<unsigned char>(name[++i]))) {
                folded += base;
            }
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            folded += char(c);
        } else if (c >= 'A' && c <= 'Z') {
            folded += ascii_lower(char(c));
        }
    }
    return folded;
}

const known_book* by_id(std::string_view id) noexcept {
    for (const auto& book : books) {
        if (book.id == id) {
            return &book;
        }
    }
    return nullptr;
}

// Every name of every book, folded once.
struct folded_name {
    std::string name;
    const known_book* book;
};

const std::vector<folded_name>& folded_names() {
    static const std::vector<folded_name> names = [] {
        std::vector<folded_name> all;
        for (const auto& book : books) {
            for (const auto name : {book.id, book.code, book.english, book.portuguese}) {
                if (!name.empty()) {
                    all.push_back({fold_plain(name), &book});
                }
            }
        }
        for (const auto& [name, id] : aliases) {
            all.push_back({std::string{name}, by_id(id)});
        }
        return all;
    }();
    return names;
}

const known_book* by_folded(std::string_view key) {
    for (const auto& [name, book] : folded_names()) {
        if (name == key) {
            return book;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const known_book> known_books() noexcept {
    return books;
}

const known_book* book_by_osis_id(std::string_view id) noexcept {
    for (const auto& book : books) {
        if (equal_ascii_case(book.id, id)) {
            return &book;
        }
    }
    return nullptr;
}

const known_book* book_by_code(std::string_view code) noexcept {
    if (code.empty()) {
        return nullptr;
    }
    for (const auto& book : books) {
        if (equal_ascii_case(book.code, code)) {
            return &book;
        }
    }
    return nullptr;
}

const known_book* book_by_number(int number) noexcept {
    return number >= 1 && number <= 66 ? &books.at(static_cast<std::size_t>(number - 1)) : nullptr;
}

const known_book* book_by_name(std::string_view name) {
    const auto key = fold_plain(name);
    if (key.empty()) {
        return nullptr;
    }
    if (const auto* book = by_folded(key)) {
        return book;
    }
    // A roman number or an ordinal before the name of a numbered book: "II Kings", "First John".
    struct ordinal {
        std::string_view word;
        char digit;
    };
    constexpr std::array<ordinal, 9> ordinals{{{"iii", '3'},
                                               {"ii", '2'},
                                               {"i", '1'},
                                               {"first", '1'},
                                               {"second", '2'},
                                               {"third", '3'},
                                               {"1st", '1'},
                                               {"2nd", '2'},
                                               {"3rd", '3'}}};
    for (const auto& [word, digit] : ordinals) {
        if (key.size() > word.size() && key.starts_with(word)) {
            std::string numbered(1, digit);
            numbered += key.substr(word.size());
            const auto* book = by_folded(numbered);
            if (book != nullptr) {
                return book;
            }
        }
    }
    return nullptr;
}

std::string_view book_default_name(const known_book& book, std::string_view language) noexcept {
    const bool portuguese =
        equal_ascii_case(language, "pt") || equal_ascii_case(language, "por") ||
        (language.size() > 3 && equal_ascii_case(language.substr(0, 3), "pt-")) ||
        (language.size() > 3 && equal_ascii_case(language.substr(0, 3), "pt_"));
    return portuguese ? book.portuguese : book.english;
}

}  // namespace orvanel
