/*
 * Decodes TGA bytes, plain or run-length encoded, into an RGBA Image. DecodeTga creates a
 * TgaDecoder whose single reader in_ moves through the file from front to back, so decode() must
 * take the header, id field, colour map and pixels in that order. readPixel() turns the next
 * stored pixel into a colour, and place() puts it where the descriptor's direction bits say. The
 * data length is compared with the picture size before the pixels are allocated, and input that
 * fails a check throws FormatError.
 */
#include <algorithm>
#include <vector>

#include "common/byte_reader.h"
#include "image_util.h"

namespace scene::formats {
namespace {

constexpr std::size_t kHeaderSize = 18;
// The most pixels one RLE packet can give; bounds what a file can unpack to.
constexpr std::int64_t kMaxRunLength = 128;

enum class PixelKind { Mapped, TrueColour, Grey };

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colourMapType = 0;
    std::uint8_t imageType = 0;
    // The pixel index that the first stored map entry stands for; readPixel() subtracts it.
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t descriptor = 0;

    // The RLE types are the plain ones plus 8: 9, 10 and 11 keep 1, 2 and 3 in their low three
    // bits, which is what kind() looks at.
    bool compressed() const { return imageType >= 9; }
    PixelKind kind() const {
        switch (imageType & 7) {
            case 1: return PixelKind::Mapped;
            case 2: return PixelKind::TrueColour;
            // Means type 3 or 11, provided checkPixelFormat() has already turned away the
            // unsupported types.
            default: return PixelKind::Grey;
        }
    }
    int alphaBits() const { return descriptor & 0x0F; }
    // This bit set means the first stored row is the top one, and the bit tested below that rows
    // run from the right. With both clear the picture starts at the bottom left.
    bool topToBottom() const { return (descriptor & 0x20) != 0; }
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }
};

class TgaDecoder {
public:
    TgaDecoder(std::span<const std::uint8_t> bytes, const std::string& fileName) : in_(bytes), fileName_(fileName) {}

    // Meant for one call per decoder, as the reader is used up and image_ is moved out.
    Image decode() {
        readHeader();
        checkPixelFormat();
        in_.skip(header_.idLength);
        readColourMap();
        // Tested once for the id field and a skipped map together, before remaining() is relied on
        // below.
        if (!in_.ok()) fail("the id field or colour map runs past the end of the file");
        const std::int64_t pixelCount = std::int64_t(header_.width) * header_.height;
        // Rounds up to whole bytes, so a 15-bit pixel takes 2.
        const std::int64_t pixelBytes = (header_.bitsPerPixel + 7) / 8;
        if (!header_.compressed() && std::int64_t(in_.remaining()) < pixelCount * pixelBytes) {
            fail("pixel data runs past the end of the file");
        }
        // An upper limit: 100 bytes can never unpack to more than 12800 pixels. Passing it does
        // not prove the data complete, so readRlePixels() still checks packet by packet.
        if (header_.compressed() && std::int64_t(in_.remaining()) * kMaxRunLength < pixelCount) {
            fail("too little RLE data for a " + std::to_string(header_.width) + " x " + std::to_string(header_.height) +
                 " picture");
        }
        // Also rejects a zero width or height, so place() never divides by zero.
        image_ = MakeImage(header_.width, header_.height, fileName_);
        if (header_.compressed()) {
            readRlePixels(pixelCount);
        } else {
            for (std::int64_t i = 0; i < pixelCount; ++i) place(i, readPixel());
        }
        return std::move(image_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw FormatError(fileName_ + ": " + what); }

    void readHeader() {
        if (in_.size() < kHeaderSize) {
            fail("truncated TGA header (" + std::to_string(in_.size()) + " bytes, need 18)");
        }
        header_.idLength = in_.u8();
        header_.colourMapType = in_.u8();
        header_.imageType = in_.u8();
        header_.mapFirst = in_.u16le();
        header_.mapLength = in_.u16le();
        header_.mapEntryBits = in_.u8();
        in_.u16le();  // x origin
        in_.u16le();  // y origin
        header_.width = in_.u16le();
        header_.height = in_.u16le();
        header_.bitsPerPixel = in_.u8();
        header_.descriptor = in_.u8();
    }

    void checkPixelFormat() const {
        const int type = header_.imageType;
        if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) {
            fail("unsupported TGA image type " + std::to_string(type));
        }
        if (header_.colourMapType > 1) fail("bad colour-map type " + std::to_string(header_.colourMapType));
        const int bits = header_.bitsPerPixel;
        switch (header_.kind()) {
            case PixelKind::Mapped:
                if (header_.colourMapType != 1 || header_.mapLength == 0)
                    fail("colour-mapped picture without a colour map");
                if (bits != 8 && bits != 16)
                    fail("colour-mapped picture with " + std::to_string(bits) + "-bit indices");
                if (!IsColourDepth(header_.mapEntryBits)) {
                    fail("unsupported colour-map entry size " + std::to_string(header_.mapEntryBits));
                }
                break;
            case PixelKind::TrueColour:
                if (!IsColourDepth(bits)) fail("unsupported true-colour depth " + std::to_string(bits));
                break;
            case PixelKind::Grey:
                if (bits != 8 && bits != 16) fail("unsupported grey depth " + std::to_string(bits));
                break;
        }
    }

    // The depths readColour() can unpack, for true-colour pixels and map entries alike.
    static bool IsColourDepth(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

    Rgba readColour(int bits) {
        Rgba colour;
        if (bits == 15 || bits == 16) {
            // Red sits in bits 14 to 10, green in 9 to 5 and blue in 4 to 0, so 0x7C00 is pure
            // red.
            const unsigned value = in_.u16le();
            colour.r = Expand5((value >> 10) & 31);
            colour.g = Expand5((value >> 5) & 31);
            colour.b = Expand5(value & 31);
            // The top bit is alpha only when the descriptor says there is one.
            if (bits == 16 && header_.alphaBits() > 0) colour.a = (value & 0x8000) ? 255 : 0;
            return colour;
        }
        // Stored blue first. A 24-bit colour has no fourth byte and keeps the default alpha of
        // 255.
        colour.b = in_.u8();
        colour.g = in_.u8();
        colour.r = in_.u8();
        if (bits == 32) colour.a = in_.u8();
        return colour;
    }

    void readColourMap() {
        if (header_.colourMapType != 1) return;
        const int entryBits = header_.mapEntryBits;
        if (header_.kind() != PixelKind::Mapped) {
            // A map the pixels do not use is skipped.
            in_.skip(std::size_t(header_.mapLength) * std::size_t((entryBits + 7) / 8));
            return;
        }
        // Checked before resize(), so the table is never larger than the file can fill.
        if (!in_.has(std::size_t(header_.mapLength) * std::size_t((entryBits + 7) / 8))) {
            fail("colour map runs past the end of the file");
        }
        colourMap_.resize(header_.mapLength);
        for (Rgba& entry : colourMap_) entry = readColour(entryBits);
    }

    Rgba readPixel() {
        switch (header_.kind()) {
            case PixelKind::Mapped: {
                const unsigned index = header_.bitsPerPixel == 8 ? in_.u8() : in_.u16le();
                // Signed, so that an index below mapFirst turns negative and is caught. With
                // mapFirst 16 and four entries, indices 16 to 19 give slots 0 to 3.
                const long slot = long(index) - long(header_.mapFirst);
                if (slot < 0 || slot >= long(colourMap_.size())) {
                    fail("pixel uses colour " + std::to_string(index) + " outside the colour map");
                }
                return colourMap_[static_cast<std::size_t>(slot)];
            }
            case PixelKind::TrueColour: return readColour(header_.bitsPerPixel);
            case PixelKind::Grey: {
                Rgba colour;
                colour.r = colour.g = colour.b = in_.u8();
                // The second byte of a 16-bit grey pixel is its alpha.
                if (header_.bitsPerPixel == 16) colour.a = in_.u8();
                return colour;
            }
        }
        return {};
    }

    // Packets may run across rows; a packet longer than the picture's rest
    // is cut off at the last pixel.
    void readRlePixels(std::int64_t pixelCount) {
        const std::size_t pixelBytes = std::size_t(header_.bitsPerPixel + 7) / 8;
        std::int64_t done = 0;
        while (done < pixelCount) {
            // Even the shortest packet has its count byte and one pixel.
            if (!in_.has(1 + pixelBytes)) fail("RLE packet runs past the end of the file");
            const std::uint8_t packet = in_.u8();
            // The low seven bits hold the count less one: 0x83 is one colour repeated 4 times,
            // 0x03 is 4 separate pixels. The count is at least 1, so the loop always moves on.
            const std::int64_t count = std::min<std::int64_t>((packet & 0x7F) + 1, pixelCount - done);
            if (packet & 0x80) {
                const Rgba colour = readPixel();
                for (std::int64_t i = 0; i < count; ++i) place(done++, colour);
            } else {
                // Uses the clipped count, so bytes for pixels past the picture's end need not be
                // there.
                if (!in_.has(std::size_t(count) * pixelBytes)) fail("RLE packet runs past the end of the file");
                for (std::int64_t i = 0; i < count; ++i) place(done++, readPixel());
            }
        }
    }

    // The index counts pixels in stored order. In a picture 3 wide and 2 high, index 4 is row 1,
    // column 1, which lands at y = 0 when rows run from the bottom.
    void place(std::int64_t index, Rgba colour) {
        const int row = static_cast<int>(index / header_.width);
        const int column = static_cast<int>(index % header_.width);
        const int y = header_.topToBottom() ? row : image_.height - 1 - row;
        const int x = header_.rightToLeft() ? image_.width - 1 - column : column;
        PutPixel(image_, x, y, colour);
    }

    common::ByteReader in_;
    // Refers to the caller's string, which must outlive the decoder.
    const std::string& fileName_;
    TgaHeader header_;
    std::vector<Rgba> colourMap_;
    Image image_;
};

}  // namespace

Image DecodeTga(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    return TgaDecoder(bytes, fileName).decode();
}

}  // namespace scene::formats
