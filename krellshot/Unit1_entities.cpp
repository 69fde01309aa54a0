#include "Unit1_entities.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "obspEntityText.h"
#include "common/float_chars.h"

namespace krellshot {
namespace {

constexpr std::size_t kLightKeyPrefix = 9;  // `"light" "` minus the leading quote already dropped
constexpr std::size_t kBotKeyPrefix = 12;   // `"model_01" "` likewise

// The characters before the first `delimiter`; the text is cut through it.
// With no delimiter the value is empty and nothing is cut.
std::string TakeUntil(std::string& text, char delimiter) {
    const auto at = text.find(delimiter);
    if (at == std::string::npos) return {};
    std::string value = text.substr(0, at);
    text.erase(0, at + 1);
    return value;
}

void DropFront(std::string& text, std::size_t count) { text.erase(0, std::min(count, text.size())); }

// Origin of a light or bot block; leaves the text after the origin line.
void ParseOrigin(std::string& text, float& a, float& b, float& c) {
    static const std::string kOrigin = "\"origin\" \"";
    const auto at = text.find(kOrigin);
    // Without an origin line the values are whatever the rest of the text gives.
    DropFront(text, at == std::string::npos ? kOrigin.size() - 1 : at + kOrigin.size());
    a = ReadEntityNumber(TakeUntil(text, ' '));
    b = ReadEntityNumber(TakeUntil(text, ' '));
    c = ReadEntityNumber(TakeUntil(text, '"'));
    DropFront(text, 1);  // the LF ending the origin line
}

std::string BeforeQuote(const std::string& text) {
    const auto at = text.find('"');
    return at == std::string::npos ? std::string() : text.substr(0, at);
}

}  // namespace

bool ReadEntityBlock(scene::TStream& stream, std::string& blockText) {
    blockText.clear();
    const auto bytes = stream.Bytes();
    const std::optional<TEntityBlockPlace> block = FindEntityBlock(bytes.data(), bytes.size(), stream.Position());
    if (!block) return false;
    blockText.assign(reinterpret_cast<const char*>(bytes.data()) + block->start, block->length);
    stream.Seek(block->next);
    return true;
}

void ParseLightEntity(const std::string& blockText, float& a, float& b, float& c, float& intensity) {
    std::string text = blockText;
    ParseOrigin(text, a, b, c);
    DropFront(text, kLightKeyPrefix);
    intensity = ReadEntityNumber(BeforeQuote(text));
}

void ParseBotEntity(const std::string& blockText, float& a, float& b, float& c, std::string& modelName) {
    std::string text = blockText;
    ParseOrigin(text, a, b, c);
    DropFront(text, kBotKeyPrefix);
    modelName = BeforeQuote(text);
}

float ReadEntityNumber(const std::string& raw) {
    std::size_t first = 0;
    std::size_t last = raw.size();
    while (first < last && std::isspace(static_cast<unsigned char>(raw[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(raw[last - 1]))) --last;
    if (first < last && raw[first] == '+') ++first;
    if (first == last) return 0.0f;
    float value = 0.0f;
    const char* begin = raw.data() + first;
    const char* end = raw.data() + last;
    const auto result = common::FloatFromChars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return 0.0f;
    return value;
}

scene::TAffineVector MapToWorld(float a, float b, float c) { return {b, c, a}; }

std::optional<float> LightLinearAttenuation(float intensity) {
    if (!(intensity > 0.0f)) return std::nullopt;
    const float attenuation = 2.5f / intensity;
    if (!std::isfinite(attenuation)) return std::nullopt;  // a vanishing intensity lights nothing
    return attenuation;
}

}  // namespace krellshot
