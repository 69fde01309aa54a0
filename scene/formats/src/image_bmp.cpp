/*
 * Decodes BMP bytes into an RGBA Image and throws a FormatError naming the file for input it
 * rejects. DecodeBmp builds a short-lived BmpDecoder whose decode() reads the headers, then the
 * palette, then allocates the picture, because later steps rely on fields that earlier ones have
 * checked. Uncompressed and bit-field pixels are read straight from the stored rows, while RLE
 * data is first unpacked to palette indices. Both paths map stored rows through imageRow(), as BMP
 * files normally begin with the bottom row.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "common/byte_reader.h"
#include "image_util.h"

namespace scene::formats {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Values as stored in the file; a number outside this list reaches the default case of
// checkFormat() and is rejected.
enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The sides are 64-bit so that a height can be negated and row sizes multiplied without overflow.
struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive here
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    // Filled for kBitFields pictures alone. The alpha mask stays 0 when the info header is shorter
    // than 56 bytes, which makes such pixels opaque.
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    // For mask 0x7C00 the shift is 10 and the maximum 31. An empty mask returns early, as
    // countr_zero would give 32, and shifting a 32-bit value by 32 is undefined.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        maximum = mask >> shift;
    }
    std::uint8_t take(std::uint32_t pixel) const {
        if (maximum == 0) return 0;  // an empty mask gives nothing
        // 64 bits, since a mask may cover all 32 bits and the product with 255 would overflow.
        // With a maximum of 31, a value of 16 gives 16 * 255 / 31 = 131, and 31 gives 255.
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>(value * 255 / maximum);
    }
};

class BmpDecoder {
public:
    BmpDecoder(std::span<const std::uint8_t> bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName) {}

    // Meant for one call per decoder: the finished picture is moved out of image_ at the end.
    Image decode() {
        readHeaders();
        readPalette();
        // Must come before the pixel readers: decodeRows() subtracts this offset from the file
        // size in unsigned arithmetic, and decodeRle() takes a subspan that starts at it.
        if (header_.pixelOffset > bytes_.size()) fail("pixel offset lies past the end of the file");
        // Rejects zero, negative and oversized sides, so the pixel readers can compute height - 1
        // and allocate width * height entries.
        image_ = MakeImage(header_.width, header_.height, fileName_);
        if (header_.compression == kRle8 || header_.compression == kRle4) {
            decodeRle();
        } else {
            decodeRows();
        }
        return std::move(image_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw FormatError(fileName_ + ": " + what); }

    void readHeaders() {
        common::ByteReader in(bytes_);
        // The 14-byte file header plus the 4-byte size field that opens the info header, which
        // covers the reads up to infoSize.
        if (bytes_.size() < kFileHeaderSize + 4)
            fail("truncated BMP header (" + std::to_string(bytes_.size()) + " bytes)");
        if (in.u8() != 'B' || in.u8() != 'M') fail("not a BMP file (no BM signature)");
        in.u32le();  // file size, often wrong in practice
        in.u32le();  // reserved
        header_.pixelOffset = in.u32le();
        header_.infoSize = in.u32le();
        const std::uint32_t size = header_.infoSize;
        // The size selects the layout: 12 is the one with 16-bit sides, and the others begin with
        // the same 40 bytes.
        if (size != kCoreHeaderSize && size != kInfoHeaderSize && size != 52 && size != 56 && size != 108 &&
            size != 124) {
            fail("unsupported BMP info header size " + std::to_string(size));
        }
        // The size field counts itself and is already read, hence 4 less.
        if (!in.has(size - 4)) fail("info header runs past the end of the file");
        if (size == kCoreHeaderSize) {
            header_.width = in.u16le();
            header_.height = in.u16le();
            in.u16le();  // planes
            header_.bitsPerPixel = in.u16le();
        } else {
            readInfoHeader(in);
        }
        if (header_.pixelOffset < kFileHeaderSize + size) fail("pixel offset lies inside the headers");
        checkFormat();
    }

    void readInfoHeader(common::ByteReader& in) {
        header_.width = in.i32le();
        std::int64_t height = in.i32le();
        in.u16le();  // planes
        header_.bitsPerPixel = in.u16le();
        header_.compression = in.u32le();
        in.u32le();  // image size
        in.u32le();  // horizontal resolution
        in.u32le();  // vertical resolution
        header_.coloursUsed = in.u32le();
        in.u32le();  // important colours
        // A negative height marks rows stored from the top. Negating in 64 bits also works for
        // -2147483648, which has no positive 32-bit counterpart.
        if (height < 0) {
            header_.topDown = true;
            height = -height;
        }
        header_.height = height;
        if (header_.compression != kBitFields) return;
        // Masks live in the longer headers, or right after the 40-byte one.
        const int maskCount = header_.infoSize >= 56 ? 4 : 3;
        if (header_.infoSize == kInfoHeaderSize && !in.has(12)) fail("bit-field masks run past the end of the file");
        // The size field and the 36 bytes read above bring the reader to the end of the first 40
        // header bytes, which is where the masks begin in either layout.
        for (int i = 0; i < maskCount; ++i) header_.masks[static_cast<std::size_t>(i)] = in.u32le();
        if (header_.infoSize == kInfoHeaderSize) masksAfterHeader_ = 12;
    }

    // Checks depth and compression as a pair, so that pixelAt() and decodeRle() meet just the
    // combinations they handle.
    void checkFormat() const {
        const int bits = header_.bitsPerPixel;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            fail("unsupported bits per pixel " + std::to_string(bits));
        }
        switch (header_.compression) {
            case kRgb: break;
            case kRle8:
                if (bits != 8) fail("RLE8 compression needs 8 bits per pixel, not " + std::to_string(bits));
                break;
            case kRle4:
                if (bits != 4) fail("RLE4 compression needs 4 bits per pixel, not " + std::to_string(bits));
                break;
            case kBitFields:
                if (bits != 16 && bits != 32) fail("bit fields need 16 or 32 bits per pixel");
                break;
            default: fail("unsupported BMP compression " + std::to_string(header_.compression));
        }
        if ((header_.compression == kRle8 || header_.compression == kRle4) && header_.topDown) {
            fail("RLE pictures cannot be stored top-down");
        }
    }

    // Palette entries past the stored ones, and indices past them, are black.
    void readPalette() {
        // Deeper pixels carry their own colour, so a palette stored with them is left unread.
        if (header_.bitsPerPixel > 8) return;
        const std::uint32_t capacity = 1u << header_.bitsPerPixel;
        std::uint32_t count = header_.coloursUsed == 0 ? capacity : header_.coloursUsed;
        const std::size_t paletteStart = kFileHeaderSize + header_.infoSize + masksAfterHeader_;
        // An 8-bit picture whose pixels start at byte 74 has a gap of 74 - 26 = 48 bytes, and so
        // 16 entries of 3 bytes.
        if (header_.infoSize == kCoreHeaderSize && header_.pixelOffset > paletteStart) {
            // The oldest header has no count: the palette fills the gap
            // before the pixels, up to the depth's capacity.
            count =
                std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>((header_.pixelOffset - paletteStart) / 3));
        }
        // Keeps the loop below inside palette_, since the capacity is at most 256.
        if (count > capacity) {
            fail("palette count " + std::to_string(count) + " is more than a " + std::to_string(header_.bitsPerPixel) +
                 "-bit picture can use");
        }
        // The 12-byte header comes with 3-byte entries. The others have a fourth byte, which is
        // skipped, so their entries stay opaque.
        const std::size_t entrySize = header_.infoSize == kCoreHeaderSize ? 3 : 4;
        common::ByteReader in(bytes_);
        in.seek(paletteStart);
        if (!in.has(count * entrySize))
            fail("palette of " + std::to_string(count) + " colours runs past the end of the file");
        palette_.fill(Rgba{});
        for (std::uint32_t i = 0; i < count; ++i) {
            Rgba& entry = palette_[i];
            entry.b = in.u8();
            entry.g = in.u8();
            entry.r = in.u8();
            if (entrySize == 4) in.u8();
        }
    }

    // With a height of 4, stored row 0 lands on image row 3 unless the file is top-down.
    int imageRow(std::int64_t storedRow) const {
        return static_cast<int>(header_.topDown ? storedRow : header_.height - 1 - storedRow);
    }

    void decodeRows() {
        const std::uint64_t rowBits = std::uint64_t(header_.width) * std::uint64_t(header_.bitsPerPixel);
        // Rows are padded to whole 32-bit words. Three 24-bit pixels take 72 bits, which rounds up
        // to 3 words, or 12 bytes.
        const std::uint64_t stride = (rowBits + 31) / 32 * 4;
        // The last row's padding may be missing.
        const std::uint64_t needed = stride * std::uint64_t(header_.height - 1) + (rowBits + 7) / 8;
        // Two rows of three 24-bit pixels need 12 + 9 = 21 bytes. The test covers the whole
        // picture, so the loops below read without further checks.
        if (needed > bytes_.size() - header_.pixelOffset) fail("pixel data runs past the end of the file");
        const std::array<std::uint32_t, 4> masks = effectiveMasks();
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
        for (std::int64_t row = 0; row < header_.height; ++row) {
            const std::uint8_t* data = bytes_.data() + header_.pixelOffset + stride * std::uint64_t(row);
            const int y = imageRow(row);
            for (int x = 0; x < image_.width; ++x) {
                PutPixel(image_, x, y, pixelAt(data, x, red, green, blue, alpha));
            }
        }
    }

    // Gives pictures without stored masks a fixed layout: 5 bits per channel at 16 bits, a byte
    // per channel at 32. Their alpha mask of 0 makes pixelAt() ignore the spare bits and return
    // opaque colours.
    std::array<std::uint32_t, 4> effectiveMasks() const {
        if (header_.compression == kBitFields) return header_.masks;
        if (header_.bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F, 0};
        return {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }

    Rgba pixelAt(const std::uint8_t* row, int x, const Channel& red, const Channel& green, const Channel& blue,
                 const Channel& alpha) const {
        const std::size_t ux = static_cast<std::size_t>(x);
        switch (header_.bitsPerPixel) {
            // The leftmost pixel sits in the highest bit: x = 0 shifts by 7 and x = 7 by 0.
            // Likewise, 4-bit pixels take the high half of the byte first.
            case 1: return palette_[(row[ux / 8] >> (7 - ux % 8)) & 1];
            case 4: return palette_[(row[ux / 2] >> (ux % 2 ? 0 : 4)) & 15];
            case 8: return palette_[row[ux]];
            case 24: return Rgba{row[ux * 3 + 2], row[ux * 3 + 1], row[ux * 3], 255};
            default: break;
        }
        // Just 16-bit and 32-bit pixels get here. Their bytes are joined low byte first, whatever
        // the byte order of the host.
        std::uint32_t value = 0;
        if (header_.bitsPerPixel == 16) {
            value = std::uint32_t(row[ux * 2]) | std::uint32_t(row[ux * 2 + 1]) << 8;
        } else {
            const std::uint8_t* p = row + ux * 4;
            value =
                std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        }
        Rgba colour{red.take(value), green.take(value), blue.take(value), 255};
        if (alpha.mask != 0) colour.a = alpha.take(value);
        return colour;
    }

    // RLE8 and RLE4 into palette indices, then through the palette. Pixels
    // the stream skips keep index 0; runs past a row's end are clipped.
    void decodeRle() {
        const std::size_t width = static_cast<std::size_t>(header_.width);
        const std::size_t height = static_cast<std::size_t>(header_.height);
        std::vector<std::uint8_t> indices(width * height, 0);
        const bool fourBit = header_.compression == kRle4;
        common::ByteReader in(bytes_.subspan(header_.pixelOffset));
        std::size_t x = 0, y = 0;
        // x advances even past the right edge, so clipped pixels still count for a later move in
        // the same row.
        auto put = [&](std::uint8_t index) {
            if (x < width && y < height) indices[y * width + x] = index;
            ++x;
        };
        for (;;) {
            if (!in.has(2)) fail("RLE data ends without an end-of-picture mark");
            const std::uint8_t count = in.u8();
            const std::uint8_t value = in.u8();
            if (count > 0) {
                // In RLE4 the two halves of the value alternate, high half first: a count of 5
                // with 0x1F gives 1, 15, 1, 15, 1.
                for (int i = 0; i < count; ++i) put(fourBit ? (i % 2 ? value & 15 : value >> 4) : value);
                continue;
            }
            if (value == 0) {  // end of line
                x = 0;
                ++y;
            } else if (value == 1) {  // end of picture
                break;
            } else if (value == 2) {  // move right and up
                if (!in.has(2)) fail("RLE move runs past the end of the file");
                x += in.u8();
                y += in.u8();
            } else {  // a run of literal pixels, padded to a 16-bit boundary
                // The value is at least 3 here, as 0 to 2 are commands. Five literal RLE4 pixels
                // need 3 bytes and take up 4 with the padding.
                const std::size_t byteCount = fourBit ? (value + 1u) / 2 : value;
                const std::size_t padded = byteCount + (byteCount & 1);
                if (!in.has(padded)) fail("RLE literal run runs past the end of the file");
                const auto literal = in.view(padded);
                for (std::size_t i = 0; i < value; ++i) {
                    put(fourBit ? (i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4) : literal[i]);
                }
            }
            // A stream that closes its last row with an end-of-line mark therefore needs no
            // end-of-picture mark.
            if (y >= height) break;  // the rest could only draw outside
        }
        // Colours are looked up after unpacking, so skipped pixels take palette entry 0 and not
        // the black that MakeImage put there.
        for (std::size_t row = 0; row < height; ++row) {
            const int imageY = imageRow(static_cast<std::int64_t>(row));
            for (std::size_t column = 0; column < width; ++column) {
                PutPixel(image_, static_cast<int>(column), imageY, palette_[indices[row * width + column]]);
            }
        }
    }

    // A view of the caller's bytes, and below it a reference to the caller's name: neither is
    // owned, so both must outlive the decoder.
    std::span<const std::uint8_t> bytes_;
    const std::string& fileName_;
    BmpHeader header_;
    std::size_t masksAfterHeader_ = 0;
    std::array<Rgba, 256> palette_{};
    Image image_;
};

}  // namespace

Image DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    return BmpDecoder(bytes, fileName).decode();
}

}  // namespace scene::formats
