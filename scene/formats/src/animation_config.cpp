/*
 * Turns the text of an animation.cfg into keyword and animation records and answers queries by
 * name prefix. Parsing goes line by line: the part before "//" decides the kind of line and
 * supplies its values, the part after it the animation's name. One malformed animation line ends
 * the whole parse with FormatError. The queries depend on file order, because the first LEGS and
 * TORSO lines fix the shift applied to all leg ranges.
 */
#include "scene/formats/animation_config.h"

#include <algorithm>
#include <charconv>

#include "common/file_bytes.h"
#include "common/text_case.h"
#include "scene/formats/format_error.h"
#include "common/line_words.h"
#include "text_util.h"

namespace scene::formats {
namespace {

// from_chars does not accept a leading plus, so one is removed first. The whole word must be
// consumed: "12x" fails, as do an empty word and a value too large for int.
bool ParseInt(std::string_view word, int& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Needs a non-empty word. Only the first character counts, so "-x" is treated as an animation line
// and reported as an error rather than kept as a keyword.
bool LooksNumeric(std::string_view word) {
    const char c = word.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

[[noreturn]] void Fail(const std::string& fileName, std::size_t lineNumber, const std::string& what) {
    throw FormatError(fileName + ": line " + std::to_string(lineNumber) + ": " + what);
}

AnimationLine ParseAnimationLine(const std::vector<std::string>& words, std::string_view comment,
                                 const std::string& fileName, std::size_t lineNumber) {
    if (words.size() < 4) Fail(fileName, lineNumber, "expected first frame, frame count, looping frames and fps");
    AnimationLine line;
    int* const fields[4] = {&line.firstFrame, &line.frameCount, &line.loopingFrames, &line.fps};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ParseInt(words[i], *fields[i])) {
            std::string what(1, '"');
            what.append(words[i]).append("\" is not a whole number");
            Fail(fileName, lineNumber, what);
        }
    }
    if (line.firstFrame < 0 || line.frameCount < 0 || line.loopingFrames < 0) {
        Fail(fileName, lineNumber, "negative frame number or count");
    }
    const auto names = common::SplitWords(comment);
    if (!names.empty()) line.name = std::string(names.front());
    return line;
}

}  // namespace

// The added underscore stops "LEGS" from matching a name like "LEGSX". The result points into
// animations and is valid only until that vector changes.
const AnimationLine* AnimationConfig::firstWithPrefix(std::string_view prefix) const {
    const std::string withUnderscore = std::string(prefix) + "_";
    for (const AnimationLine& line : animations) {
        if (common::StartsWithIgnoreCase(line.name, withUnderscore)) return &line;
    }
    return nullptr;
}

int AnimationConfig::legsFrameShift() const {
    const AnimationLine* legs = firstWithPrefix("LEGS");
    const AnimationLine* torso = firstWithPrefix("TORSO");
    if (!legs || !torso) return 0;
    return legs->firstFrame - torso->firstFrame;
}

std::vector<AnimationRange> AnimationConfig::rangesWithPrefix(std::string_view prefix) const {
    const std::string withUnderscore = std::string(prefix) + "_";
    const int shift = common::EqualsIgnoreCase(prefix, "LEGS") ? legsFrameShift() : 0;
    std::vector<AnimationRange> ranges;
    for (const AnimationLine& line : animations) {
        if (!common::StartsWithIgnoreCase(line.name, withUnderscore)) continue;
        AnimationRange range;
        range.name = line.name;
        // With LEGS starting at 90 and TORSO at 30 the shift is 60, so a leg line "98 12" becomes
        // frames 38 to 49.
        range.startFrame = line.firstFrame - shift;
        // A zero count would put the end before the start; play the one frame.
        range.endFrame = range.startFrame + std::max(line.frameCount, 1) - 1;
        ranges.push_back(std::move(range));
    }
    return ranges;
}

AnimationConfig ParseAnimationConfig(std::string_view text, const std::string& fileName) {
    AnimationConfig config;
    std::size_t lineNumber = 0;
    for (std::string_view line : SplitLines(text)) {
        // Counted before blank and comment-only lines are skipped, so error messages give the
        // line's real position in the file.
        ++lineNumber;
        const std::size_t commentStart = line.find("//");
        // Without a comment commentStart is npos, and substr then returns the whole line.
        const std::string_view code = line.substr(0, commentStart);
        const std::string_view comment =
            commentStart == std::string_view::npos ? std::string_view() : line.substr(commentStart + 2);
        const auto words = common::SplitWords(code);
        if (words.empty()) continue;
        if (LooksNumeric(words.front())) {
            config.animations.push_back(ParseAnimationLine(words, comment, fileName, lineNumber));
        } else {
            AnimationKeyword keyword{std::string(words.front()), {}};
            for (std::size_t i = 1; i < words.size(); ++i) keyword.values.emplace_back(words[i]);
            config.keywords.push_back(std::move(keyword));
        }
    }
    return config;
}

AnimationConfig LoadAnimationConfig(const std::string& path) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) throw MissingFileError(CannotOpenMessage(path));
    // The view borrows from bytes, which outlives the call; the returned config holds its own
    // strings.
    return ParseAnimationConfig(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

}  // namespace scene::formats
