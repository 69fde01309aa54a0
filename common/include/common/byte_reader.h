#pragma once
// Bounds-checked reading of little- and big-endian values from a byte span.
// Every read either succeeds completely or sets the failure flag and yields 0;
// nothing is ever read outside the span. Readers check ok() at the points
// where a half-read record would matter.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace common {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    bool has(std::size_t count) const { return count <= remaining(); }

    // Moves to an absolute offset; an offset past the end fails.
    bool seek(std::size_t offset) {
        if (offset > bytes_.size()) return fail();
        pos_ = offset;
        return true;
    }
    bool skip(std::size_t count) {
        if (!has(count)) return fail();
        pos_ += count;
        return true;
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(readLE(1)); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16le() { return static_cast<std::uint16_t>(readLE(2)); }
    std::int16_t i16le() { return static_cast<std::int16_t>(u16le()); }
    std::uint32_t u32le() { return static_cast<std::uint32_t>(readLE(4)); }
    std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
    std::uint16_t u16be() { return static_cast<std::uint16_t>(readBE(2)); }
    std::uint32_t u32be() { return static_cast<std::uint32_t>(readBE(4)); }
    float f32le() {
        const std::uint32_t bits = u32le();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Copies count bytes into out; on failure out is zero-filled.
    bool bytes(void* out, std::size_t count) {
        if (!has(count)) {
            std::memset(out, 0, count);
            return fail();
        }
        if (count) std::memcpy(out, bytes_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    std::span<const std::uint8_t> view(std::size_t count) {
        if (!has(count)) {
            fail();
            return {};
        }
        auto result = bytes_.subspan(pos_, count);
        pos_ += count;
        return result;
    }
    // A fixed-size text field, cut at the first NUL.
    std::string fixedString(std::size_t count) {
        auto field = view(count);
        std::size_t length = 0;
        while (length < field.size() && field[length] != 0) ++length;
        return std::string(reinterpret_cast<const char*>(field.data()), length);
    }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    std::uint64_t readLE(std::size_t count) {
        if (!has(count)) {
            fail();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += count;
        return value;
    }
    std::uint64_t readBE(std::size_t count) {
        if (!has(count)) {
            fail();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes_[pos_ + i];
        pos_ += count;
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace common
