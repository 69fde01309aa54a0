#pragma once
// Appends little-endian values (and the big-endian ones of formats from
// big-endian machines) to a byte vector and patches them later; the writers
// build whole files in memory this way. The writing twin of ByteReader.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace common {

class ByteSink {
public:
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }
    void reserve(std::size_t count) { bytes_.reserve(count); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { putLE(v, 2); }
    void i16(std::int16_t v) { putLE(static_cast<std::uint16_t>(v), 2); }
    void u32(std::uint32_t v) { putLE(v, 4); }
    void u16be(std::uint16_t v) { putBE(v, 2); }
    void u32be(std::uint32_t v) { putBE(v, 4); }
    void i32(std::int32_t v) { putLE(static_cast<std::uint32_t>(v), 4); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        putLE(bits, 4);
    }
    void raw(const void* data, std::size_t count) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
    }
    // Characters as they stand, no terminator: chunk tags such as "RIFF".
    void text(std::string_view chars) { raw(chars.data(), chars.size()); }
    void fill(std::size_t count, std::uint8_t value) { bytes_.insert(bytes_.end(), count, value); }
    // Text in a fixed field: cut to width - 1 so a NUL always ends it, padded with NULs.
    void fixedString(std::string_view text, std::size_t width) {
        const std::size_t used = text.size() < width ? text.size() : width - 1;
        raw(text.data(), used);
        fill(width - used, 0);
    }
    // NUL-terminated text of any length.
    void cString(std::string_view text) {
        raw(text.data(), text.size());
        u8(0);
    }
    void patchU32(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    void putLE(std::uint32_t v, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void putBE(std::uint32_t v, int count) {
        for (int i = count - 1; i >= 0; --i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace common
