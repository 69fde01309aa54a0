// The renderer's materials and shader variants: material library look-up,
// the variant a material needs, its blending, culling and textures, the
// matrices and the lights every variant shares.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "common/text_case.h"
#include "renderer_impl.h"

namespace scene::render {

namespace {

// Orders a lower-cased name before a name in any case.
bool LowerBefore(std::string_view lower, std::string_view name) {
    // Lower-cases the second name as it goes, so a look-up needs no temporary string. Bytes
    // compare as unsigned, the order std::string's own < gives the sorted index; a signed
    // comparison would misplace names with bytes above 127 and break the binary search.
    const std::size_t n = std::min(lower.size(), name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char b = common::LowerAscii(name[i]);
        if (lower[i] != b) return static_cast<unsigned char>(lower[i]) < static_cast<unsigned char>(b);
    }
    // With equal beginnings the shorter name comes first: "wall" is before "Wall2", but not before
    // "WALL".
    return lower.size() < name.size();
}

}  // namespace

// Compares address and exact name position by position, so adding, removing, renaming or
// reordering materials all count as a change. Edits to a material's other fields need no new
// index, since the index holds pointers and not copies.
bool Renderer::Impl::IndexCurrent(const LibraryIndex& index, const TGLMaterialLibrary& library) {
    if (index.taken.size() != static_cast<std::size_t>(library.Count())) return false;
    for (int i = 0; i < library.Count(); ++i) {
        const auto& [material, name] = index.taken[static_cast<std::size_t>(i)];
        if (material != &library.Materials(i) || name != material->Name) return false;
    }
    return true;
}

// Fills two lists: taken keeps library order and original spelling for IndexCurrent, byName the
// lower-cased names for the binary search in FindLibMaterial.
void Renderer::Impl::TakeIndex(LibraryIndex& index, const TGLMaterialLibrary& library) {
    index.taken.clear();
    index.byName.clear();
    for (int i = 0; i < library.Count(); ++i) {
        const TGLLibMaterial& material = library.Materials(i);
        index.taken.emplace_back(&material, material.Name);
        index.byName.emplace_back(common::ToLowerAscii(material.Name), &material);
    }
    // Stable: of two materials with one name, the library's first stays first.
    std::stable_sort(index.byName.begin(), index.byName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Returns null for no library, an empty name or no match, and callers then fall back to the
// object's own material. The case of the name does not matter.
const TGLLibMaterial* Renderer::Impl::FindLibMaterial(const TGLMaterialLibrary* library, const std::string& name) {
    if (!library || name.empty()) return nullptr;
    LibraryIndex& index = libraryIndex[library];
    // The comparison with the library walks all its materials, so it runs at most once per value
    // of the frame counter. A material renamed after that check is found under its new name once
    // the counter has moved on.
    if (index.checkedFrame != frame) {
        if (!IndexCurrent(index, *library)) TakeIndex(index, *library);
        index.checkedFrame = frame;
    }
    const auto found =
        std::lower_bound(index.byName.begin(), index.byName.end(), name,
                         [](const auto& entry, const std::string& n) { return LowerBefore(entry.first, n); });
    // lower_bound gives the first entry not before the name, which may be a different one:
    // searching "brick" among "brass" and "bronze" stops at "bronze". Among equal names it stops
    // at the library's first.
    if (found == index.byName.end() || !common::EqualsIgnoreCase(found->first, name)) return nullptr;
    return found->second;
}

// A library material that is found replaces the object's own one entirely; nothing is merged. The
// result refers to one of the two, so it must not outlive them.
const TGLMaterial& Renderer::Impl::Effective(const TGLMaterial& own) {
    if (const TGLLibMaterial* lib = FindLibMaterial(own.MaterialLibrary, own.LibMaterialName)) return lib->Material;
    return own;
}

void Renderer::Impl::SetMatrices(const TMatrix& model) {
    currentModel = model;
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // gives normals the factors (0.5, 1, 1). The model's upper 3x3 part must be invertible, so no
    // axis may have scale 0.
    currentNormalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    UploadMatrices();
}

void Renderer::Impl::UploadMatrices() {
    glUniformMatrix4fv(program->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(currentModel));
    glUniformMatrix3fv(program->Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(currentNormalMatrix));
}

// Uploads to the current program alone; other variants receive the stored value when UseVariant
// switches to them.
void Renderer::Impl::SetViewProjection(const TMatrix& vp) {
    currentViewProjection = vp;
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
}

void Renderer::Impl::UploadLights() {
    // The uniform names, such as "uLightPosition[0]", are formatted once and kept, as this runs at
    // each change of variant.
    static const auto names = [] {
        std::array<std::array<std::string, 4>, kMaxLights> table;
        const char* bases[4] = {"uLightPosition", "uLightAmbient", "uLightDiffuse", "uLightAttenuation"};
        for (int i = 0; i < kMaxLights; ++i)
            for (std::size_t k = 0; k < 4; ++k) {
                char name[32];
                std::snprintf(name, sizeof name, "%s[%d]", bases[k], i);
                table[static_cast<std::size_t>(i)][k] = name;
            }
        return table;
    }();
    glUniform1i(program->Uniform("uLightCount"), lightCount);
    // Entries from lightCount on are not uploaded and may hold values of an earlier call, so
    // uLightCount must go up with them.
    for (std::size_t i = 0; i < static_cast<std::size_t>(lightCount); ++i) {
        const LightUniforms& light = lightUniforms[i];
        glUniform3fv(program->Uniform(names[i][0].c_str()), 1, glm::value_ptr(light.position));
        glUniform4fv(program->Uniform(names[i][1].c_str()), 1, glm::value_ptr(light.ambient));
        glUniform4fv(program->Uniform(names[i][2].c_str()), 1, glm::value_ptr(light.diffuse));
        glUniform3fv(program->Uniform(names[i][3].c_str()), 1, glm::value_ptr(light.attenuation));
    }
    glUniform4fv(program->Uniform("uSceneAmbient"), 1, glm::value_ptr(options.ambient));
}

// Makes the variant with these features current, handing it the shared
// values; force after foreign code may have changed the program.
void Renderer::Impl::UseVariant(int features, bool force) {
    auto& slot = programs[static_cast<std::size_t>(features)];
    // The last test matters before the first variant exists: program and an empty slot are then
    // both null and compare equal, and returning would leave no program at all.
    if (!force && program == slot.get() && program) return;
    if (!slot) {
        std::string vertex = ShaderPrelude(features), fragment = vertex;
        vertex.append(kVertexShaderBody);
        fragment.append(kFragmentShaderBody);
        slot = std::make_unique<GlProgram>(vertex.c_str(), fragment.c_str());
    }
    program = slot.get();
    programFeatures = features;
    glUseProgram(program->Id());
    // Sampler units are fixed for each variant: 0 for the material's texture, 1 for the lightmap,
    // matching the binds in ApplyMaterial.
    glUniform1i(program->Uniform("uTexture"), 0);
    glUniform1i(program->Uniform("uLightmap"), 1);
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(currentViewProjection));
    UploadMatrices();
    UploadLights();
}

// noZWrite: the object's own switch. lightmap may be null.
void Renderer::Impl::ApplyMaterial(const TGLMaterial& material, bool noZWrite, const TGLTexture* lightmap, float alpha,
                                   bool headUp) {
    switch (material.BlendingMode) {
        case bmTransparency:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case bmAdditive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        // Multiplies the picture by the source colour: 0.5 drawn over 0.8 leaves 0.4.
        case bmModulate:
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        // Opaque and both alpha-test modes end here; the alpha test is a shader feature and needs
        // no blending.
        default: glDisable(GL_BLEND); break;
    }
    glDepthMask(noZWrite ? GL_FALSE : GL_TRUE);
    // The material's explicit choice wins; fcBufferDefault defers to the renderer's option.
    const bool cull =
        !headUp && (material.FaceCulling == fcCull || (material.FaceCulling == fcBufferDefault && options.faceCulling));
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    const bool lighting = options.lighting && !material.MaterialOptions.moNoLighting && !headUp;
    // Both looked up (and maybe uploaded) before binding: an upload binds.
    const GLuint texture = material.Texture.Disabled ? 0 : TextureFor(material.Texture);
    const GLuint lightmapTexture = lightmap ? TextureFor(*lightmap) : 0;
    const bool alphaTest = material.BlendingMode == bmAlphaTest50 || material.BlendingMode == bmAlphaTest100;
    // From here on the uniforms belong to the chosen variant, so none of this material's may be
    // set earlier. A texture id of 0 drops the textured and replace features together, and lit
    // surfaces that are not culled get the two-sided one because their backs can be seen.
    UseVariant((lighting ? kFeatureLit : 0) | (texture ? kFeatureTextured : 0) |
               (texture && material.Texture.TextureMode == tmReplace ? kFeatureReplace : 0) |
               (lightmapTexture ? kFeatureLightmapped : 0) | (alphaTest ? kFeatureAlphaTest : 0) |
               (lighting && !cull ? kFeatureTwoSided : 0));
    if (alphaTest) glUniform1f(program->Uniform("uAlphaTest"), material.BlendingMode == bmAlphaTest50 ? 0.5f : 1.0f);
    const TGLFaceProperties& front = material.FrontProperties;
    glUniform4fv(program->Uniform("uAmbient"), 1, glm::value_ptr(front.Ambient));
    glUniform4fv(program->Uniform("uDiffuse"), 1, glm::value_ptr(front.Diffuse));
    glUniform4fv(program->Uniform("uEmission"), 1, glm::value_ptr(front.Emission));
    glUniform1f(program->Uniform("uAlpha"), alpha);
    glActiveTexture(GL_TEXTURE0);
    // Both units always get a real texture, white where there is none, so nothing bound by an
    // earlier draw stays behind.
    glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lightmapTexture ? lightmapTexture : whiteTexture);
    // Leaves unit 0 active, so that a later plain glBindTexture does not replace the lightmap on
    // unit 1.
    glActiveTexture(GL_TEXTURE0);
}

// Walks the tree parent first, children in order, which gives the scene order SetLights uses for
// ties. A light that is not shining is left out, but its children are still visited.
void Renderer::Impl::CollectLights(TGLBaseSceneObject& object, std::vector<const TGLLightSource*>& lights) {
    if (auto* light = dynamic_cast<TGLLightSource*>(&object); light && light->Shining) lights.push_back(light);
    for (int i = 0; i < object.Count(); ++i) CollectLights(object.Children(i), lights);
}

// Column 3 of the matrix is the translation. The blend option goes in so that the light is placed
// as drawn in this picture.
glm::vec3 Renderer::Impl::LightPosition(const TGLLightSource& light) const {
    return glm::vec3(light.DrawnAbsoluteMatrix(options.blend)[3]);
}

void Renderer::Impl::SetLights(TGLScene& scene) {
    std::vector<const TGLLightSource*>& lights = lightsFound;
    lights.clear();
    CollectLights(scene.Objects(), lights);
    // Nearest first; of two as near, the first in the scene (std::sort with
    // the scene order as the tie-break needs no buffer, unlike stable_sort).
    std::vector<std::pair<float, std::size_t>>& byDistance = lightOrder;
    byDistance.clear();
    for (std::size_t i = 0; i < lights.size(); ++i)
        byDistance.emplace_back(glm::length(LightPosition(*lights[i]) - rci.cameraPosition), i);
    std::sort(byDistance.begin(), byDistance.end());
    // Lights beyond the kMaxLights nearest to the camera are dropped for the whole frame's set,
    // not chosen per object.
    lightCount = std::min<int>(kMaxLights, static_cast<int>(byDistance.size()));
    for (int i = 0; i < lightCount; ++i) {
        const TGLLightSource& light = *lights[byDistance[static_cast<std::size_t>(i)].second];
        lightUniforms[static_cast<std::size_t>(i)] = {
            LightPosition(light),
            light.Ambient,
            light.Diffuse,
            {light.ConstAttenuation, light.LinearAttenuation, light.QuadraticAttenuation}};
    }
    UploadLights();
}

// Restores the state the other draw methods rely on after foreign code may have changed it. The
// projection is stored first, because the forced UseVariant uploads the stored one.
void Renderer::Impl::BindProgram() {
    currentViewProjection = viewProjection;
    UseVariant(programFeatures, true);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    SetViewProjection(viewProjection);
}

}  // namespace scene::render
