/*
 * Turns the bytes of a 3DS file, a tree of nested chunks, into a Model3ds of meshes and materials.
 * Load3ds reads the file and hands its bytes to Parse3ds, which runs a parser made for that one
 * call. The parser walks down from the main chunk, and forEachChild passes child chunks to the
 * reader for their id, with each child confined to its parent's range. Readers fill an object or
 * material that is moved into the model once its chunk is done. Bad input ends the parse with a
 * FormatError naming the file, so no partial model is returned.
 */
#include "scene/formats/mesh3ds.h"

#include <cstdio>

#include "common/byte_reader.h"
#include "common/file_bytes.h"
#include "scene/formats/format_error.h"

namespace scene::formats {
namespace {

// Nesting as read here: kMain holds kVersion and kEditor; kEditor holds kNamedObject and
// kMaterial; kNamedObject holds kTriangleMesh with its lists; kFaceMaterial sits inside kFaceList,
// and kMapFileName inside kTextureMap.
enum ChunkId : std::uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kEditor = 0x3D3D,
    kNamedObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kLocalAxes = 0x4160,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kTextureMap = 0xA200,
    kMapFileName = 0xA300,
};

// A 2-byte id and a 4-byte length. The length counts the header too, so a chunk with an empty body
// has length 6.
constexpr std::size_t kChunkHeaderSize = 6;

// A chunk's body: [bodyStart, end) in file offsets.
struct Chunk {
    std::uint16_t id = 0;
    std::size_t start = 0;
    std::size_t bodyStart = 0;
    std::size_t end = 0;
};

std::string Hex(std::uint16_t id) {
    // "0x4D4D" takes 6 characters and the NUL a seventh, so any 16-bit id fits.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

// Borrows both the bytes and the file name, so the caller's objects must outlive the parser. The
// model is built up in model_ and moved out at the end, so parse() is good for one call per
// parser.
class Parser3ds {
public:
    Parser3ds(std::span<const std::uint8_t> bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName) {}

    Model3ds parse() {
        if (bytes_.size() < kChunkHeaderSize) fail("truncated file (" + std::to_string(bytes_.size()) + " bytes)");
        // The size check above guarantees room for this header. Bytes after the end of the main
        // chunk are not looked at.
        const Chunk main = readChunkAt(0, bytes_.size());
        if (main.id != kMain) fail("not a 3DS file (first chunk is " + Hex(main.id) + ", not 0x4D4D)");
        forEachChild(main.bodyStart, main.end, [&](const Chunk& chunk) {
            if (chunk.id == kVersion) {
                common::ByteReader in = bodyReader(chunk);
                model_.version = in.u32le();
                if (!in.ok()) fail("version chunk is too short");
            } else if (chunk.id == kEditor) {
                readEditor(chunk);
            }
        });
        // A member is not moved implicitly on return; without std::move the whole model would be
        // copied.
        return std::move(model_);
    }

private:
    // Being [[noreturn]] lets readName end in a call to it without returning a value.
    [[noreturn]] void fail(const std::string& what) const { throw FormatError(fileName_ + ": " + what); }

    // Needs offset <= limit, or the unsigned subtraction below would wrap. On return the chunk
    // lies wholly inside [offset, limit) and is at least 6 bytes long; both loops and body readers
    // rely on that.
    Chunk readChunkAt(std::size_t offset, std::size_t limit) const {
        if (limit - offset < kChunkHeaderSize) fail("truncated chunk header at offset " + std::to_string(offset));
        common::ByteReader in(bytes_);
        in.seek(offset);
        Chunk chunk;
        chunk.id = in.u16le();
        const std::uint32_t length = in.u32le();
        if (length < kChunkHeaderSize) {
            fail("chunk " + Hex(chunk.id) + " at offset " + std::to_string(offset) + " has a bad length " +
                 std::to_string(length));
        }
        // Compared by subtraction because offset + length could overflow where size_t has 32 bits.
        if (length > limit - offset) {
            fail("chunk " + Hex(chunk.id) + " at offset " + std::to_string(offset) + " (length " +
                 std::to_string(length) + ") runs past its parent or the end of the file");
        }
        chunk.start = offset;
        chunk.bodyStart = offset + kChunkHeaderSize;
        chunk.end = offset + length;
        return chunk;
    }

    // Visits the chunks in [begin, end); chunks nobody asks for are skipped
    // by their length.
    template <typename Visit>
    void forEachChild(std::size_t begin, std::size_t end, Visit&& visit) const {
        std::size_t offset = begin;
        while (offset < end) {
            const Chunk chunk = readChunkAt(offset, end);
            visit(chunk);
            // Steps to the next sibling whatever the visitor read: a chunk at 16 with length 10
            // leads to 26. The minimum length of 6 ensures the loop advances.
            offset = chunk.end;
        }
    }

    common::ByteReader bodyReader(const Chunk& chunk) const {
        return common::ByteReader(bytes_.subspan(chunk.bodyStart, chunk.end - chunk.bodyStart));
    }

    // A NUL-terminated name starting at offset inside [offset, end);
    // offset moves past the NUL.
    std::string readName(std::size_t& offset, std::size_t end, const std::string& what) const {
        // The search stops at end, so an unterminated name cannot run on into the next chunk. A
        // NUL at once gives an empty name and moves offset by 1.
        for (std::size_t i = offset; i < end; ++i) {
            if (bytes_[i] == 0) {
                std::string name(reinterpret_cast<const char*>(bytes_.data() + offset), i - offset);
                offset = i + 1;
                return name;
            }
        }
        fail(what + " has no terminating NUL");
    }

    void readEditor(const Chunk& editor) {
        forEachChild(editor.bodyStart, editor.end, [&](const Chunk& chunk) {
            if (chunk.id == kNamedObject) readNamedObject(chunk);
            if (chunk.id == kMaterial) readMaterial(chunk);
        });
    }

    // The body starts with the object's name, and the child chunks begin right after its NUL. That
    // is why the walk starts at the moved offset and not at bodyStart.
    void readNamedObject(const Chunk& objectChunk) {
        std::size_t offset = objectChunk.bodyStart;
        Object3ds object;
        object.name = readName(offset, objectChunk.end, "object name");
        bool hasMesh = false;
        forEachChild(offset, objectChunk.end, [&](const Chunk& chunk) {
            if (chunk.id != kTriangleMesh) return;
            hasMesh = true;
            readTriangleMesh(chunk, object);
        });
        if (!hasMesh) return;  // lights and cameras
        // Must come before the push, so that objects in the model have vertex indices in range.
        checkMesh(object);
        model_.objects.push_back(std::move(object));
    }

    void readTriangleMesh(const Chunk& mesh, Object3ds& object) {
        forEachChild(mesh.bodyStart, mesh.end, [&](const Chunk& chunk) {
            switch (chunk.id) {
                case kVertexList: readVertices(chunk, object); break;
                case kFaceList: readFaces(chunk, object); break;
                case kTexCoords: readTexCoords(chunk, object); break;
                case kLocalAxes: readLocalAxes(chunk, object); break;
                default: break;
            }
        });
    }

    // Reads the 16-bit record count and proves that the records fit in what is left of the chunk.
    // Callers can then size their vector and read without further checks. The largest product,
    // 65535 * 12, is far from overflowing.
    std::uint16_t readCount(common::ByteReader& in, std::size_t recordSize, const std::string& what) const {
        const std::uint16_t count = in.u16le();
        if (!in.ok()) fail(what + " chunk has no count");
        if (!in.has(std::size_t(count) * recordSize)) {
            fail(what + " count " + std::to_string(count) + " runs past the end of its chunk");
        }
        return count;
    }

    static glm::vec3 readVec3(common::ByteReader& in) {
        const float x = in.f32le();
        const float y = in.f32le();
        const float z = in.f32le();
        return {x, y, z};
    }

    // Each record is three 4-byte floats, 12 bytes. A second vertex list in the same object
    // replaces the first.
    void readVertices(const Chunk& chunk, Object3ds& object) const {
        common::ByteReader in = bodyReader(chunk);
        const std::uint16_t count = readCount(in, 12, "object \"" + object.name + "\" vertex list");
        object.vertices.resize(count);
        for (glm::vec3& vertex : object.vertices) vertex = readVec3(in);
    }

    // A record is 8 bytes: three 16-bit vertex indices and 16 bits of flags. The indices are not
    // checked here, since the vertex list may still be to come; checkMesh does that.
    void readFaces(const Chunk& chunk, Object3ds& object) const {
        common::ByteReader in = bodyReader(chunk);
        const std::uint16_t count = readCount(in, 8, "object \"" + object.name + "\" face list");
        object.faces.resize(count);
        for (Face3ds& face : object.faces) {
            for (std::uint16_t& index : face.indices) index = in.u16le();
            face.flags = in.u16le();
        }
        // Groups from an earlier face list refer to faces that have just been replaced.
        object.faceMaterials.clear();
        // Child chunks follow the face records directly. With 2 faces the reader stands at 2 + 2 *
        // 8 = 18, so they start 18 bytes into the body.
        forEachChild(chunk.bodyStart + in.position(), chunk.end, [&](const Chunk& child) {
            if (child.id == kFaceMaterial) object.faceMaterials.push_back(readFaceMaterial(child, object));
        });
    }

    FaceMaterial3ds readFaceMaterial(const Chunk& chunk, const Object3ds& object) const {
        const std::string label = "object \"" + object.name + "\" face material";
        std::size_t offset = chunk.bodyStart;
        FaceMaterial3ds group;
        group.materialName = readName(offset, chunk.end, label);
        // A fresh reader over what remains after the name: the count, then 2 bytes per face index.
        common::ByteReader in(bytes_.subspan(offset, chunk.end - offset));
        const std::uint16_t count = readCount(in, 2, label);
        group.faces.resize(count);
        for (std::uint16_t& face : group.faces) {
            face = in.u16le();
            // This can be checked at once because readFaces fills the face list before it visits
            // its children.
            if (face >= object.faces.size()) {
                fail(label + " \"" + group.materialName + "\" names face " + std::to_string(face) + " of " +
                     std::to_string(object.faces.size()));
            }
        }
        return group;
    }

    void readTexCoords(const Chunk& chunk, Object3ds& object) const {
        common::ByteReader in = bodyReader(chunk);
        const std::uint16_t count = readCount(in, 8, "object \"" + object.name + "\" texture coordinates");
        object.texCoords.resize(count);
        for (glm::vec2& st : object.texCoords) {
            st.x = in.f32le();
            st.y = in.f32le();
        }
    }

    void readLocalAxes(const Chunk& chunk, Object3ds& object) const {
        common::ByteReader in = bodyReader(chunk);
        // 48 bytes make room for four triples of 12 bytes.
        if (!in.has(48)) fail("object \"" + object.name + "\" local axes chunk is too short");
        for (glm::vec3& axis : object.localAxes) axis = readVec3(in);
        object.hasLocalAxes = true;
    }

    // Checked once the whole mesh is read: the chunks may come in any order.
    void checkMesh(const Object3ds& object) const {
        for (std::size_t f = 0; f < object.faces.size(); ++f) {
            for (const std::uint16_t index : object.faces[f].indices) {
                // With 3 vertices the valid indices are 0 to 2. An object with faces but no
                // vertices fails on its first face.
                if (index >= object.vertices.size()) {
                    fail("object \"" + object.name + "\" face " + std::to_string(f) + " uses vertex " +
                         std::to_string(index) + " of " + std::to_string(object.vertices.size()));
                }
            }
        }
        // Texture coordinates are optional, but when present there must be one pair per vertex, as
        // they share the vertex index.
        if (!object.texCoords.empty() && object.texCoords.size() != object.vertices.size()) {
            fail("object \"" + object.name + "\" has " + std::to_string(object.texCoords.size()) +
                 " texture coordinates for " + std::to_string(object.vertices.size()) + " vertices");
        }
    }

    // Child chunks may come in any order, and a repeated one overwrites the earlier value. A
    // material without a name or texture chunk is still added, with those fields as Material3ds
    // sets them up.
    void readMaterial(const Chunk& materialChunk) {
        Material3ds material;
        forEachChild(materialChunk.bodyStart, materialChunk.end, [&](const Chunk& chunk) {
            if (chunk.id == kMaterialName) {
                std::size_t offset = chunk.bodyStart;
                material.name = readName(offset, chunk.end, "material name");
            } else if (chunk.id == kTextureMap) {
                forEachChild(chunk.bodyStart, chunk.end, [&](const Chunk& mapChunk) {
                    if (mapChunk.id != kMapFileName) return;
                    std::size_t offset = mapChunk.bodyStart;
                    material.textureFile = readName(offset, mapChunk.end, "texture map file name");
                });
            }
        });
        model_.materials.push_back(std::move(material));
    }

    std::span<const std::uint8_t> bytes_;
    const std::string& fileName_;
    Model3ds model_;
};

}  // namespace

Model3ds Parse3ds(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    return Parser3ds(bytes, fileName).parse();
}

Model3ds Load3ds(const std::string& path) {
    const auto bytes = common::ReadFileBytes(path);
    // A file that cannot be read raises a different exception type from one with bad contents, so
    // callers can tell them apart.
    if (!bytes) throw MissingFileError(FileNotFoundMessage(path));
    return Parse3ds(*bytes, path);
}

}  // namespace scene::formats
