#pragma once
// Draws a scene with OpenGL 3.3 core into the bound framebuffer. Objects are
// drawn in tree order (sky domes first because games put them first); hidden
// objects hide their children. Front faces wind counter-clockwise; texture
// t runs upwards from the bottom row of a picture.
#include <functional>
#include <memory>
#include <typeindex>

#include "scene/core/objects.h"
#include "scene/core/scene.h"

namespace scene::render {

struct RenderOptions {
    bool lighting = true;  // the viewer buffer's scene lighting switch
    TColorVector background{0.0f, 0.0f, 0.0f, 1.0f};
    TColorVector ambient{0.2f, 0.2f, 0.2f, 1.0f};
    bool clearColour = true;
    bool faceCulling = true;  // what fcBufferDefault means
    // A picture between two game steps: how far from the state before the
    // last step (0) to the state now (1) it shows (see DrawnLocalMatrix).
    float blend = 1.0f;
};

class Renderer;
// Draws one object kind the renderer does not know (shadow volumes,
// particles). world is the object's absolute matrix.
using ObjectRenderer = std::function<void(TGLBaseSceneObject& object, const TMatrix& world, Renderer& renderer)>;

class Renderer {
public:
    Renderer();  // needs a current OpenGL 3.3 context
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The whole scene as the camera sees it, into a view of width × height.
    void Render(TGLScene& scene, const TGLCamera* camera, int width, int height, const RenderOptions& options);

    // For object renderers: draw an object (with its children) or only its
    // children under a given matrix, and restore the renderer's GL state
    // after drawing with GL directly.
    void RenderObject(TGLBaseSceneObject& object, const TMatrix& parentWorld);
    void RenderChildren(TGLBaseSceneObject& object, const TMatrix& world);
    void RestoreState();
    const TRenderContextInfo& Context() const;
    const RenderOptions& Options() const;

    // Triangles drawn in the last frame (for benchmarks).
    long long TrianglesDrawn() const;
    // Pictures sent to the graphics card since the renderer was made.
    long long TexturesUploaded() const;

    static void RegisterObjectRenderer(std::type_index type, ObjectRenderer renderer);

    // State an object renderer keeps per renderer (its GL objects belong to
    // this renderer's context), found by a key of its choosing and released
    // with the renderer.
    std::shared_ptr<void>& ExtensionData(const void* key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scene::render
