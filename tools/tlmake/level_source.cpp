/*
 * Compiles level text line by line into the four lists of a TLevelFileData. CompileLevelSource
 * feeds numbered lines to one Compiler, calls Finish and moves the result out. Outside a map, a
 * line is a statement that adds an entry, defines a legend character or opens a map; inside one,
 * raw lines go to MapRow, which looks characters up in the legend, so an entry must precede the
 * rows that use it. PlaceCell adds the single items of a cell, while zones are joined along the
 * row. The first mistake throws SourceError, so no partial level is returned.
 */
#include "level_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "common/line_words.h"

namespace {

// What one map character stands for. A character can carry several items,
// e.g. a background tile under a crystal.
struct LegendItem {
    // Tile uses tileIndex and layer; Enemy and Object use kind. Start is separate from Object
    // because it becomes a point, not a zone that is merged with its neighbours.
    enum class Type { Tile, Crystal, Start, Enemy, Object } type = Type::Tile;
    std::uint8_t tileIndex = 0;
    std::uint8_t layer = 0;
    std::uint8_t kind = 0;  // enemy kind or object kind
};

// Legend items written as one word.
struct NamedItem {
    const char* name;
    LegendItem item;
};
// The initializers follow the field order type, tileIndex, layer, kind, hence the zeros before a
// kind. Items that take arguments (tile, enemy, object) are parsed in ParseLegendItems instead.
const NamedItem kNamedItems[] = {
    {"crystal", {LegendItem::Type::Crystal}},
    {"start", {LegendItem::Type::Start}},
    {"flyer", {LegendItem::Type::Enemy, 0, 0, EnemyKindFlyer}},
    {"boss", {LegendItem::Type::Enemy, 0, 0, EnemyKindBoss}},
    {"death", {LegendItem::Type::Object, 0, 0, ObjectDeath}},
    {"exit", {LegendItem::Type::Object, 0, 0, ObjectExit}},
};

class Compiler {
public:
    explicit Compiler(const std::string& sourceName) : source_(sourceName) {}

    // The result so far; complete once Finish has returned without throwing.
    TLevelFileData level;

    // Takes the lines in source order, since inMap_ and the legend carry over from one call to the
    // next.
    void Line(const std::string& raw, int lineNumber) {
        line_ = lineNumber;
        // Map rows are handled before comments are stripped, because '#' may be a map character.
        // For the same reason statements are not recognised here until a line holding just the
        // word "end" closes the map. An empty line counts as a row.
        if (inMap_) {
            if (common::SplitWords(raw) == std::vector<std::string>{"end"}) {
                inMap_ = false;
                return;
            }
            MapRow(raw);
            return;
        }
        const auto hash = raw.find('#');
        const auto words = common::SplitWords(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (words.empty()) return;
        const std::string& op = words[0];
        if (op == "legend") {
            // Gets the raw line: in "legend # tile 3 layer 4" the words above were already cut at
            // the '#', leaving just "legend".
            Legend(raw);
        } else if (op == "map") {
            // Either no position, which means column 0 and row 0, or both numbers.
            if (words.size() != 1 && words.size() != 3) Fail("expected: map [<column> <row>]");
            mapColumn_ = words.size() == 3 ? ParseNumber(words[1], 0, 255, "map column") : 0;
            mapRow_ = words.size() == 3 ? ParseNumber(words[2], 0, 255, "map row") : 0;
            rowInMap_ = 0;
            inMap_ = true;
        } else if (op == "tile") {
            ExpectWords(words, 5, "tile <column> <row> <index> <layer>");
            // Braced initializers are evaluated left to right, so with several bad numbers the
            // leftmost one is reported.
            level.Tiles.push_back({Byte(words[1], "column"), Byte(words[2], "row"), Byte(words[3], "tile index"),
                                   Byte(words[4], "layer")});
        } else if (op == "crystal") {
            ExpectWords(words, 3, "crystal <x> <y>");
            level.Crystals.push_back({Pixel(words[1], "x"), Pixel(words[2], "y")});
        } else if (op == "start") {
            ExpectWords(words, 3, "start <x> <y>");
            const auto x = Pixel(words[1], "x");
            const auto y = Pixel(words[2], "y");
            // A start is a point, stored as a zone of zero width and height.
            level.Objects.push_back({x, x, y, y, ObjectStart});
        } else if (op == "death" || op == "exit") {
            ExpectWords(words, 5, "death|exit <left> <top> <right> <bottom>");
            AddZone(op == "death" ? ObjectDeath : ObjectExit, words, 1);
        } else if (op == "object") {
            ExpectWords(words, 6, "object <kind> <left> <top> <right> <bottom>");
            AddZone(Byte(words[1], "object kind"), words, 2);
        } else if (op == "flyer" || op == "boss") {
            ExpectWords(words, 3, "flyer|boss <x> <y>");
            level.Enemies.push_back(
                {Pixel(words[1], "x"), Pixel(words[2], "y"), op == "flyer" ? EnemyKindFlyer : EnemyKindBoss});
        } else if (op == "enemy") {
            ExpectWords(words, 4, "enemy <kind> <x> <y>");
            // The kind comes first in the source but last in the entry, so x and y are checked
            // before it.
            level.Enemies.push_back({Pixel(words[2], "x"), Pixel(words[3], "y"), Byte(words[1], "enemy kind")});
        } else {
            Fail("unknown statement '" + op + "'");
        }
    }

    // Must run after the last line, as an open map or an overlong list is known only then. These
    // errors concern the source as a whole and carry no line number.
    void Finish() {
        if (inMap_) throw common::SourceError(source_, "map without 'end'");
        // 65535 is the largest count that 16 bits can hold.
        const auto tooMany = [](std::size_t n) { return n > 65535; };
        if (tooMany(level.Tiles.size()) || tooMany(level.Crystals.size()) || tooMany(level.Objects.size()) ||
            tooMany(level.Enemies.size())) {
            throw common::SourceError(source_, "a list holds more than 65535 entries");
        }
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw common::SourceError(source_, line_, message); }

    // Both bounds are inclusive. Fail does not return, so value is known to be set when it is
    // dereferenced. The callers rely on the range check to make their narrowing casts lossless.
    long ParseNumber(const std::string& word, long low, long high, const char* what) const {
        const auto value = common::ParseWholeNumber(word);
        if (!value) Fail(std::string(what) + " '" + word + "' is not a number");
        if (*value < low || *value > high) {
            Fail(std::string(what) + " " + word + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        }
        return *value;
    }

    std::uint16_t Pixel(const std::string& word, const char* what) const {
        return static_cast<std::uint16_t>(ParseNumber(word, 0, 65535, what));
    }
    std::uint8_t Byte(const std::string& word, const char* what) const {
        return static_cast<std::uint8_t>(ParseNumber(word, 0, 255, what));
    }

    void ExpectWords(const std::vector<std::string>& words, std::size_t count, const char* usage) const {
        if (words.size() != count) Fail(std::string("expected: ") + usage);
    }

    // Parses "tile 3 layer 4, crystal" into items.
    std::vector<LegendItem> ParseLegendItems(const std::vector<std::string>& words, std::size_t first) const {
        std::string joined;
        // The words are joined again because commas, not spaces, separate items: "tile 7 layer 2,
        // crystal" splits into "tile 7 layer 2" and " crystal ". The trailing space also matters:
        // after a final comma it leaves a blank part, which is rejected below, whereas getline
        // would return no part at all.
        for (std::size_t i = first; i < words.size(); ++i) joined += words[i] + " ";
        std::vector<LegendItem> items;
        std::istringstream parts(joined);
        std::string part;
        while (std::getline(parts, part, ',')) {
            const auto w = common::SplitWords(part);
            if (w.empty()) Fail("empty legend item");
            LegendItem item;
            if (w[0] == "tile") {
                if (w.size() != 4 || w[2] != "layer") Fail("expected: tile <index> layer <layer>");
                item.type = LegendItem::Type::Tile;
                item.tileIndex = Byte(w[1], "tile index");
                item.layer = Byte(w[3], "layer");
            } else if (w[0] == "enemy" && w.size() == 2) {
                item = {LegendItem::Type::Enemy, 0, 0, Byte(w[1], "enemy kind")};
            } else if (w[0] == "object" && w.size() == 2) {
                item = {LegendItem::Type::Object, 0, 0, Byte(w[1], "object kind")};
            } else {
                const auto named = std::find_if(std::begin(kNamedItems), std::end(kNamedItems),
                                                [&](const NamedItem& n) { return w.size() == 1 && w[0] == n.name; });
                if (named == std::end(kNamedItems)) Fail("unknown legend item '" + part + "'");
                item = named->item;
            }
            items.push_back(item);
        }
        return items;
    }

    // "legend X items": X is the character right after the keyword, so '#'
    // can be a map character; a comment may follow the items.
    void Legend(const std::string& raw) {
        // The caller has checked that the first word is "legend", so the search finds the keyword;
        // 6 is its length.
        const auto keyword = raw.find("legend");
        std::size_t pos = keyword + 6;
        while (pos < raw.size() && (raw[pos] == ' ' || raw[pos] == '\t')) ++pos;
        if (pos >= raw.size()) Fail("expected: legend <character> <item>[, <item>...]");
        const auto symbol = static_cast<unsigned char>(raw[pos]);
        std::string rest = raw.substr(pos + 1);
        // The search starts behind the symbol, so a '#' used as the symbol is kept and a later one
        // starts a comment.
        if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
        const auto words = common::SplitWords(rest);
        // Ensures that a stored entry has at least one item; MapRow takes an empty list to mean
        // that the character is undefined.
        if (words.empty()) Fail("legend entry without items");
        if (symbol == '.') Fail("'.' always means an empty cell");
        // A second entry for the same character replaces the first and applies to the rows that
        // follow.
        legend_[symbol] = ParseLegendItems(words, 0);
    }

    // The source gives left, top, right, bottom, but the entry stores left, right, top, bottom:
    // "exit 1 2 3 4" becomes {1, 3, 2, 4}.
    void AddZone(std::uint8_t kind, const std::vector<std::string>& words, std::size_t first) {
        const auto left = Pixel(words[first], "left");
        const auto top = Pixel(words[first + 1], "top");
        const auto right = Pixel(words[first + 2], "right");
        const auto bottom = Pixel(words[first + 3], "bottom");
        level.Objects.push_back({left, right, top, bottom, kind});
    }

    // Walks one row, placing single items at once and holding back a zone until its run ends. In
    // ".~~~EE~", with ~ as death and E as exit, the runs cover columns 1 to 3, 4 to 5 and 6,
    // giving x ranges 32..128, 128..192 and 192..224.
    void MapRow(const std::string& raw) {
        const long row = mapRow_ + rowInMap_++;
        if (row > 255) Fail("map row " + std::to_string(row) + " lies beyond row 255");
        std::optional<std::pair<long, std::uint8_t>> openZone;  // start column and kind of a zone run
        // endColumn is the first column after the run. With column and row at most 255, the
        // largest edge is 32 * 256 = 8192, which fits 16 bits.
        const auto closeZone = [&](long endColumn) {
            if (!openZone) return;
            const auto [startColumn, kind] = *openZone;
            level.Objects.push_back({static_cast<std::uint16_t>(32 * startColumn),
                                     static_cast<std::uint16_t>(32 * endColumn), static_cast<std::uint16_t>(32 * row),
                                     static_cast<std::uint16_t>(32 * row + 32), kind});
            openZone.reset();
        };
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Unsigned, since a plain char may be negative and could not index the 256 legend
            // slots.
            const auto symbol = static_cast<unsigned char>(raw[i]);
            const long column = mapColumn_ + static_cast<long>(i);
            if (symbol == '\r') continue;
            std::optional<std::uint8_t> zoneKind;
            if (symbol != '.' && symbol != ' ') {
                if (legend_[symbol].empty()) {
                    // Reports the position within the line, counted from 1, not the map column.
                    Fail(std::string("column ") + std::to_string(i + 1) + ": character '" + static_cast<char>(symbol) +
                         "' has no legend entry");
                }
                // Checked for occupied cells only, so dots and spaces may run past column 255.
                if (column > 255) Fail("map column " + std::to_string(column) + " lies beyond 255");
                // If a character carries several object items, the last one sets the zone kind.
                for (const auto& item : legend_[symbol]) {
                    if (item.type == LegendItem::Type::Object) zoneKind = item.kind;
                }
            }
            // Runs are compared by kind, not character, so two symbols with the same object kind
            // join. Closing comes before opening, so a change of kind ends one zone and starts the
            // next at the same column.
            if (openZone && (!zoneKind || *zoneKind != openZone->second)) closeZone(column);
            if (zoneKind && !openZone) openZone.emplace(column, *zoneKind);
            // Empty cells are skipped only here, because they must first end an open run.
            if (symbol == '.' || symbol == ' ') continue;
            PlaceCell(legend_[symbol], column, row);
        }
        // Ends a run that reaches the end of the row, so no zone extends into the next one.
        closeZone(mapColumn_ + static_cast<long>(raw.size()));
    }

    // Cell items land at fixed spots in the 32 x 32 cell: a start point at
    // its corner, a crystal (16 x 16) and a flyer (24 x 15) near its middle.
    void PlaceCell(const std::vector<LegendItem>& items, long column, long row) {
        const auto at = [](long cell, long offset) { return static_cast<std::uint16_t>(32 * cell + offset); };
        for (const auto& item : items) {
            switch (item.type) {
                case LegendItem::Type::Tile:
                    level.Tiles.push_back({static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                                           item.tileIndex, item.layer});
                    break;
                // Centres the crystal: (32 - 16) / 2 = 8. For the flyer below, (32 - 24) / 2 = 4
                // across and (32 - 15) / 2 = 8.5, cut to 8, down.
                case LegendItem::Type::Crystal: level.Crystals.push_back({at(column, 8), at(row, 8)}); break;
                case LegendItem::Type::Start:
                    level.Objects.push_back({at(column, 0), at(column, 0), at(row, 0), at(row, 0), ObjectStart});
                    break;
                case LegendItem::Type::Enemy:
                    if (item.kind == EnemyKindFlyer) {
                        level.Enemies.push_back({at(column, 4), at(row, 8), item.kind});
                    } else {
                        // The boss and kinds without a name start at the corner of the cell.
                        level.Enemies.push_back({at(column, 0), at(row, 0), item.kind});
                    }
                    break;
                case LegendItem::Type::Object: break;  // zones are merged per row in MapRow
            }
        }
    }

    std::string source_;
    int line_ = 0;
    // Indexed by character; an empty list means no entry. It is kept from one map to the next.
    std::array<std::vector<LegendItem>, 256> legend_;
    bool inMap_ = false;
    long mapColumn_ = 0;
    long mapRow_ = 0;
    // Rows read since the map line; added to mapRow_ to give the level row.
    long rowInMap_ = 0;
};

}  // namespace

TLevelFileData CompileLevelSource(const std::string& text, const std::string& sourceName) {
    Compiler compiler(sourceName);
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) compiler.Line(line, ++lineNumber);
    compiler.Finish();
    // The level is a member, so a plain return would copy it; the move hands over the lists.
    return std::move(compiler.level);
}
