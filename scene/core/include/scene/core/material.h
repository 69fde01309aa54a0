#pragma once
// Materials, textures and material libraries. Pictures are decoded at once
// into RGBA8 images; the renderer uploads them when first drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/core/types.h"
#include "scene/formats/image.h"

namespace scene {

using formats::Image;

enum TGLTextureMode { tmDecal, tmModulate, tmBlend, tmReplace };
enum TGLTextureCompression { tcDefault, tcNone, tcStandard, tcHighQuality, tcHighSpeed };
enum TGLTextureFilteringQuality { tfIsotropic, tfAnisotropic };
enum TGLMinFilter {
    miNearest,
    miLinear,
    miNearestMipmapNearest,
    miLinearMipmapNearest,
    miNearestMipmapLinear,
    miLinearMipmapLinear
};
enum TGLMagFilter { maNearest, maLinear };
enum TGLTextureFormat { tfDefault, tfRGB, tfRGBA, tfRGB16, tfRGBA16, tfAlpha, tfLuminance };
enum TGLTextureWrap { twBoth, twNone, twVertical, twHorizontal };
enum TGLTextureImageAlpha { tiaDefault, tiaOpaque, tiaAlphaFromIntensity, tiaTopLeftPointColorTransparent };
enum TBlendingMode { bmOpaque, bmTransparency, bmAdditive, bmAlphaTest50, bmAlphaTest100, bmModulate };
enum TFaceCulling { fcBufferDefault, fcCull, fcNoCull };

struct TGLMaterialOptions {
    bool moIgnoreFog = false;
    bool moNoLighting = false;
};

struct TGLFaceProperties {
    TColorVector Ambient{0.2f, 0.2f, 0.2f, 1.0f};
    TColorVector Diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    TColorVector Emission{0.0f, 0.0f, 0.0f, 1.0f};
    TColorVector Specular{0.0f, 0.0f, 0.0f, 1.0f};
    int Shininess = 0;
};

class TGLTexture {
public:
    TGLTexture();

    bool Disabled = true;
    TGLTextureMode TextureMode = tmDecal;
    TGLTextureCompression Compression = tcDefault;
    TGLTextureFilteringQuality FilteringQuality = tfIsotropic;
    TGLMinFilter MinFilter = miLinearMipmapLinear;
    TGLMagFilter MagFilter = maLinear;
    TGLTextureFormat TextureFormat = tfDefault;
    TGLTextureWrap TextureWrap = twBoth;
    float ImageBrightness = 1.0f;
    float ImageGamma = 1.0f;
    TGLTextureImageAlpha ImageAlpha = tiaDefault;

    // Replaces the picture (from a file or from memory).
    void SetImage(Image image);
    // Uses the same picture as another texture (no copy).
    void ShareImage(const TGLTexture& source);
    const Image* GetImage() const { return image_.get(); }
    bool HasImage() const { return image_ != nullptr; }
    // Decodes a picture file; throws MissingFileError ("Could not open
    // file: NAME") or FormatError.
    void LoadFromFile(const std::string& path);

    // For the renderer's cache: identity of this texture and of its contents.
    std::uint64_t Serial() const { return serial_; }
    std::uint64_t Version() const { return version_; }
    // Expires when this texture (and every copy of it) is gone, so a cache
    // can keep its GL copy exactly as long as it may be drawn again.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

    // Copies the settings (not the picture).
    void AssignSettings(const TGLTexture& source);

private:
    std::shared_ptr<const Image> image_;
    std::uint64_t serial_;
    std::uint64_t version_ = 0;
    std::shared_ptr<const char> lifetime_ = std::make_shared<const char>('\0');
};

class TGLMaterialLibrary;

class TGLMaterial {
public:
    TGLFaceProperties FrontProperties;
    TBlendingMode BlendingMode = bmOpaque;
    TGLMaterialOptions MaterialOptions;
    TFaceCulling FaceCulling = fcBufferDefault;
    TGLTexture Texture;
    // A material of a library, used instead of this one when it exists.
    TGLMaterialLibrary* MaterialLibrary = nullptr;
    std::string LibMaterialName;

    // Settings and picture sharing (the picture data is shared).
    void Assign(const TGLMaterial& source);
};

class TGLLibMaterial {
public:
    std::string Name;
    int Tag = 0;
    TGLMaterial Material;
};

class TGLMaterialLibrary {
public:
    std::string Name;
    // Folders searched in order for relative picture names, separated by ";".
    std::string TexturePaths;

    int Count() const { return static_cast<int>(materials_.size()); }
    TGLLibMaterial& Materials(int index) const;  // throws std::out_of_range

    // A new empty material; a taken name is made unique.
    TGLLibMaterial& Add(const std::string& name);
    // A new material with its texture enabled and mode modulate, its picture
    // loaded now from fileName resolved through TexturePaths (an empty name
    // gives a material without a picture). Throws when the picture is missing
    // or damaged; the material is not added then.
    TGLLibMaterial& AddTextureMaterial(const std::string& name, const std::string& fileName);
    // The same with a picture already in memory.
    TGLLibMaterial& AddTextureMaterial(const std::string& name, Image image);

    // First material of that name (any case), or nullptr.
    TGLLibMaterial* LibMaterialByName(const std::string& name) const;
    std::string MakeUniqueName(const std::string& name) const;
    // The first existing file among the texture paths for a relative name,
    // or the name unchanged; "\" separators become "/".
    std::string ResolveTextureFile(const std::string& fileName) const;
    void Clear() { materials_.clear(); }

private:
    std::vector<std::unique_ptr<TGLLibMaterial>> materials_;
};

// The material that applies for an object's own material: its library
// material when the library holds the name, else the material itself.
const TGLMaterial& EffectiveMaterial(const TGLMaterial& own);

}  // namespace scene
