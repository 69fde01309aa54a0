/*
 * Keeps textures, materials and the library that owns named materials. A texture's image is
 * immutable and shared by pointer, so copying a material copies settings but not pixels, and a
 * version number tells when the image was swapped. A material may name an entry in a library
 * instead of using its own properties; EffectiveMaterial settles which of the two applies.
 */
#include "scene/core/material.h"

#include <atomic>
#include <sstream>
#include <stdexcept>

#include "common/text_case.h"
#include "scene/core/paths.h"

namespace scene {

namespace {
// Atomic, so textures created on different threads still get different serials.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
}  // namespace

TGLTexture::TGLTexture() : serial_(NextSerial()) {}

void TGLTexture::SetImage(Image image) {
    // A fresh object rather than an overwrite: textures that share the old image keep it
    // unchanged.
    image_ = std::make_shared<const Image>(std::move(image));
    ++version_;
}

void TGLTexture::ShareImage(const TGLTexture& source) {
    // Compares pointers, not pixels. Sharing the same image again leaves the version alone.
    if (image_ == source.image_) return;
    image_ = source.image_;
    ++version_;
}

void TGLTexture::LoadFromFile(const std::string& path) { SetImage(formats::LoadImage(NativePath(path))); }

void TGLTexture::AssignSettings(const TGLTexture& source) {
    Disabled = source.Disabled;
    TextureMode = source.TextureMode;
    Compression = source.Compression;
    FilteringQuality = source.FilteringQuality;
    MinFilter = source.MinFilter;
    MagFilter = source.MagFilter;
    TextureFormat = source.TextureFormat;
    TextureWrap = source.TextureWrap;
    ImageBrightness = source.ImageBrightness;
    ImageGamma = source.ImageGamma;
    ImageAlpha = source.ImageAlpha;
}

void TGLMaterial::Assign(const TGLMaterial& source) {
    FrontProperties = source.FrontProperties;
    BlendingMode = source.BlendingMode;
    MaterialOptions = source.MaterialOptions;
    FaceCulling = source.FaceCulling;
    Texture.AssignSettings(source.Texture);
    Texture.ShareImage(source.Texture);
    MaterialLibrary = source.MaterialLibrary;
    LibMaterialName = source.LibMaterialName;
}

TGLLibMaterial& TGLMaterialLibrary::Materials(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("material index out of range");
    return *materials_[static_cast<std::size_t>(index)];
}

TGLLibMaterial* TGLMaterialLibrary::LibMaterialByName(const std::string& name) const {
    for (auto& material : materials_)
        if (common::EqualsIgnoreCase(material->Name, name)) return material.get();
    return nullptr;
}

// Names are compared without regard to case: if "Brick" and "brick1" exist, asking for "brick"
// gives "brick2".
std::string TGLMaterialLibrary::MakeUniqueName(const std::string& name) const {
    if (!LibMaterialByName(name)) return name;
    for (int n = 1;; ++n) {
        std::string candidate = name + std::to_string(n);
        if (!LibMaterialByName(candidate)) return candidate;
    }
}

TGLLibMaterial& TGLMaterialLibrary::Add(const std::string& name) {
    auto material = std::make_unique<TGLLibMaterial>();
    material->Name = MakeUniqueName(name);
    materials_.push_back(std::move(material));
    // The library holds materials by pointer, so this reference stays valid when the list grows.
    return *materials_.back();
}

std::string TGLMaterialLibrary::ResolveTextureFile(const std::string& fileName) const {
    const std::string native = NativePath(fileName);
    // A colon anywhere counts as absolute, which covers drive letters such as "c:/wall.png".
    const bool absolute = native.find(':') != std::string::npos || (!native.empty() && native[0] == '/');
    if (!absolute) {
        std::stringstream paths(NativePath(TexturePaths));
        std::string path;
        while (std::getline(paths, path, ';')) {
            if (path.empty()) continue;
            if (path.back() != '/') path += '/';
            if (FileExists(path + native)) return path + native;
        }
    }
    // Nothing found on the search paths, or an absolute name: the loader gets the name as it is
    // and reports any failure.
    return native;
}

TGLLibMaterial& TGLMaterialLibrary::AddTextureMaterial(const std::string& name, const std::string& fileName) {
    Image picture;
    const bool hasPicture = !fileName.empty();
    // Loaded before Add, so a load that throws leaves no half-made material in the library.
    if (hasPicture) picture = formats::LoadImage(ResolveTextureFile(fileName));
    TGLLibMaterial& material = Add(name);
    material.Material.Texture.Disabled = false;
    material.Material.Texture.TextureMode = tmModulate;
    if (hasPicture) material.Material.Texture.SetImage(std::move(picture));
    return material;
}

TGLLibMaterial& TGLMaterialLibrary::AddTextureMaterial(const std::string& name, Image image) {
    TGLLibMaterial& material = Add(name);
    material.Material.Texture.Disabled = false;
    material.Material.Texture.TextureMode = tmModulate;
    material.Material.Texture.SetImage(std::move(image));
    return material;
}

const TGLMaterial& EffectiveMaterial(const TGLMaterial& own) {
    // Only one link is followed: a library material's own library reference is not looked up. An
    // unknown name falls back to the material itself.
    if (own.MaterialLibrary && !own.LibMaterialName.empty())
        if (const TGLLibMaterial* lib = own.MaterialLibrary->LibMaterialByName(own.LibMaterialName))
            return lib->Material;
    return own;
}

}  // namespace scene
