/*
 * Builds JSON text in one growing string through calls that each return the writer, so they can be
 * chained. Keys, values and opening brackets first go through separate(), which uses a stack with
 * one flag per open container to decide whether a comma is due. The caller must pair the brackets
 * and write a key before each value in an object.
 */
#pragma once
// A small streaming JSON writer for traces and dumps: one object per call
// chain, commas handled for the caller. Numbers that are not finite are
// written as null so every line stays valid JSON.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace common {

class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }

    // Inside an object: writes the key; the next value belongs to it.
    JsonWriter& key(std::string_view name) {
        // Any comma goes before the key; afterKey_ then stops the value from adding a second one.
        separate();
        writeString(name);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }

    JsonWriter& value(std::string_view text) {
        separate();
        writeString(text);
        return *this;
    }
    // Without this overload a string literal would convert to bool and be written as true.
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag) {
        separate();
        out_ += flag ? "true" : "false";
        return *this;
    }
    // Every integer type by itself: std::int64_t is long here but long long on
    // Windows, where long has 32 bits.
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) JsonWriter& value(Number number) {
        // Character types land here too, so value('A') writes 65.
        separate();
        if constexpr (std::is_signed_v<Number>)
            out_ += std::to_string(static_cast<long long>(number));
        else
            out_ += std::to_string(static_cast<unsigned long long>(number));
        return *this;
    }
    JsonWriter& value(double number) {
        separate();
        if (!std::isfinite(number)) {
            out_ += "null";
        } else {
            char buffer[32];
            // Nine significant digits bring any float back exactly, but shorten a double: 1.0 / 3
            // becomes 0.333333333.
            std::snprintf(buffer, sizeof buffer, "%.9g", number);
            out_ += buffer;
        }
        return *this;
    }
    JsonWriter& value(float number) { return value(static_cast<double>(number)); }
    JsonWriter& null() {
        separate();
        out_ += "null";
        return *this;
    }

    template <typename T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    // Refers to the live buffer, so later calls change what it shows.
    const std::string& str() const { return out_; }
    void clear() {
        out_.clear();
        needComma_.clear();
        afterKey_ = false;
    }

private:
    JsonWriter& open(char bracket) {
        // Must run before the push, so that the comma is settled by the enclosing container's
        // flag.
        separate();
        out_ += bracket;
        needComma_.push_back(false);
        return *this;
    }
    JsonWriter& close(char bracket) {
        out_ += bracket;
        if (!needComma_.empty()) needComma_.pop_back();
        return *this;
    }
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // At the top level the stack is empty and successive values get no comma. In [1,2] the
        // flag is false before 1 and true before 2.
        if (!needComma_.empty()) {
            if (needComma_.back()) out_ += ',';
            needComma_.back() = true;
        }
    }
    void writeString(std::string_view text) {
        out_ += '"';
        for (const char c : text) {
            // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test
            // for control characters.
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    if (byte < 0x20) {
                        char buffer[8];
                        std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
                        out_ += buffer;
                    } else {
                        out_ += c;
                    }
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<bool> needComma_;
    bool afterKey_ = false;
};

}  // namespace common
