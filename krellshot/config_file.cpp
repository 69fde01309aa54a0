/*
 * Turns INI text into three integer options and those options into plans for lighting and particle
 * quality. Text is converted to UTF-8, split into lines and matched against a small key table, and
 * each value goes through a strict integer parser that falls back to a default. The plan functions
 * are independent of the parsing: they start from the defaults in the plan structs and change only
 * what a given value calls for.
 */
#include "config_file.h"

#include <charconv>
#include <sstream>

#include "common/file_bytes.h"
#include "common/line_words.h"
#include "common/text_case.h"
#include "common/utf16_text.h"

namespace krellshot {

int ParseConfigInteger(const std::string& raw, int fallback) {
    const std::string text(common::Trim(raw));
    if (text.empty()) return fallback;
    std::size_t pos = 0;
    bool negative = false;
    if (text[pos] == '-' || text[pos] == '+') {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    // std::from_chars accepts neither a leading plus nor a 0x prefix, so both are stripped by
    // hand. A bare "0x" is too short to count as hexadecimal; it is read as decimal, stops at the
    // x and gives the fallback.
    if (text.size() - pos > 2 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size()) return fallback;
    long long value = 0;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, base);
    // The whole text must be used up, so "12abc" gives the fallback, as does a number too large
    // for long long.
    if (result.ec != std::errc() || result.ptr != end) return fallback;
    if (negative) value = -value;
    // Hexadecimal reads as a 32-bit pattern, so 0xFFFFFFFF is -1.
    if (base == 16 && value > 0x7FFFFFFFLL && value <= 0xFFFFFFFFLL) value -= 0x100000000LL;
    if (value < -2147483648LL || value > 2147483647LL) return fallback;
    return static_cast<int>(value);
}

TGameConfig ParseConfigText(const std::string& text) {
    TGameConfig config;
    std::istringstream lines(common::TextFileAsUtf8(text));
    std::string line;
    bool inMain = false;
    struct ConfigKey {
        const char* name;
        int* field;
        int fallback;
        bool seen;
    };
    // The fallbacks repeat the TGameConfig defaults, so a missing key and an unreadable value give
    // the same result; change both together.
    ConfigKey keys[] = {{"shadows", &config.Shadows, 1, false},
                        {"lighting", &config.Lighting, 2, false},
                        {"quality", &config.Quality, 1, false}};
    while (std::getline(lines, line)) {
        line = std::string(common::Trim(line));
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // For "[Main]" the bracket is at 5, and 4 characters from position 1 give "Main". A
            // header without a closing bracket ends the main section.
            inMain = close != std::string::npos &&
                     common::EqualsIgnoreCase(common::Trim(std::string_view(line).substr(1, close - 1)), "main");
            continue;
        }
        if (!inMain) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = common::ToLowerAscii(common::Trim(std::string_view(line).substr(0, equals)));
        // Only the first equals sign splits the line, and the rest is the value: "quality=0 ; low"
        // is no integer and gives the default.
        const std::string value = line.substr(equals + 1);
        // A key given twice keeps its first value, as desktop INI readers do,
        // even when that value is no number (it then gives the default).
        for (ConfigKey& entry : keys) {
            if (key != entry.name || entry.seen) continue;
            *entry.field = ParseConfigInteger(value, entry.fallback);
            entry.seen = true;
        }
    }
    return config;
}

TGameConfig ReadConfigFile(const std::string& path) {
    const auto text = common::ReadFileText(path);
    return text ? ParseConfigText(*text) : TGameConfig{};
}

TLightingPlan PlanLighting(int lighting, int shadows) {
    TLightingPlan plan;
    switch (lighting) {
        case 0:
            plan.sceneLighting = false;
            plan.useLightmaps = false;
            plan.keepMapLights = false;
            plan.keepSingleLight = false;
            return plan;  // the shadow volume stays off
        case 1:
            plan.keepSingleLight = false;
            plan.shadowLight0 = TShadowLight0::NoLight;
            break;
        case 2:
            plan.keepMapLights = false;
            plan.singleLightShines = true;
            plan.shadowLight0 = TShadowLight0::SingleLight;
            break;
        // Values other than 0, 1 and 2, negative ones included, keep the struct's defaults.
        default: break;
    }
    plan.shadowVolumeActive = shadows != 0;
    return plan;
}

TQualityPlan PlanQuality(int quality) {
    TQualityPlan plan;
    // Only 0 selects the low settings; other values keep the defaults.
    if (quality == 0) {
        plan.particleInterval = 0.03;
        plan.smoothness = 1;
        plan.spritesPerTexture = 1;
        plan.textureMapSize = 3;
        plan.highTextureQuality = false;
    }
    return plan;
}

}  // namespace krellshot
