// The renderer's frame and object dispatch: the GL objects every role
// shares, one frame from clearing to the fence, and which role draws each
// kind of object.
#include "scene/render/renderer.h"

#include <cstddef>
#include <cstdlib>
#include <map>

#include <epoxy/gl.h>

#include "renderer_impl.h"
#include "scene/render/texture_anisotropy.h"

namespace scene::render {

namespace {

std::map<std::type_index, ObjectRenderer>& CustomRenderers() {
    static std::map<std::type_index, ObjectRenderer> renderers;
    return renderers;
}

constexpr std::size_t kStreamRoom = 6 * 512;  // six vertices a character

}  // namespace

Renderer::Impl::Impl() {
    // Room for a few hundred characters of head-up text: a text that grows
    // in play (a frame rate reaching three figures) draws without allocating.
    streamVertices.reserve(kStreamRoom);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
    auto attribute = [stride](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(kPosition, 3, offsetof(StreamVertex, position));
    attribute(kNormal, 3, offsetof(StreamVertex, normal));
    attribute(kTexCoord, 2, offsetof(StreamVertex, texCoord));
    attribute(kLightmapCoord, 2, offsetof(StreamVertex, lightmapCoord));
    attribute(kColour, 4, offsetof(StreamVertex, colour));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    anisotropy = TextureAnisotropy(rendererName ? rendererName : "", std::getenv("SCENE_TEXTURE_ANISOTROPY"),
                                   epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"));
}

Renderer::Impl::~Impl() {
    if (previousFrame) glDeleteSync(previousFrame);
    for (auto& [serial, entry] : textures) glDeleteTextures(1, &entry.id);
    for (auto& [serial, entry] : meshes) DeleteMesh(entry);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &streamVbo);
    glDeleteVertexArrays(1, &streamVao);
}

void Renderer::Impl::EndFrame() {
#if defined(__EMSCRIPTEN__)
    // WebGL waits on no fence (its longest wait is none), and the browser
    // paces the frames itself.
    return;
#endif
    if (previousFrame) {
        constexpr GLuint64 kPatienceNs = 1'000'000'000;  // then go on regardless
        glClientWaitSync(previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kPatienceNs);
        glDeleteSync(previousFrame);
    }
    previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // starts this frame while the caller prepares the next
}

// Frees the GL copies of textures and meshes that are gone. Ones merely
// not drawn for a while stay: an effect shown now and then (an explosion)
// would otherwise be sent to the card again, mipmaps and all, each time.
void Renderer::Impl::Sweep() {
    SweepTextures();
    SweepMeshes();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::RegisterObjectRenderer(std::type_index type, ObjectRenderer renderer) {
    CustomRenderers()[type] = std::move(renderer);
}

const TRenderContextInfo& Renderer::Context() const { return impl_->rci; }
const RenderOptions& Renderer::Options() const { return impl_->options; }
long long Renderer::TrianglesDrawn() const { return impl_->triangles; }
long long Renderer::TexturesUploaded() const { return impl_->texturesUploaded; }
void Renderer::RestoreState() { impl_->BindProgram(); }
std::shared_ptr<void>& Renderer::ExtensionData(const void* key) { return impl_->extensionData[key]; }

void Renderer::Render(TGLScene& scene, const TGLCamera* camera, int width, int height, const RenderOptions& options) {
    Impl& d = *impl_;
    ++d.frame;
    d.triangles = 0;
    d.options = options;
    d.rci = ViewContext(camera, width, height, options.blend);
    d.viewProjection = d.rci.projectionMatrix * d.rci.viewMatrix;
    d.cullObjects = scene.VisibilityCulling == TGLVisibilityCulling::vcObjectBased;

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(options.background.r, options.background.g, options.background.b, options.background.a);
    glClearStencil(0);
    glClear((options.clearColour ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    d.BindProgram();
    d.SetLights(scene);
    RenderChildren(scene.Objects(), TMatrix(1.0f));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    d.Sweep();
    d.EndFrame();
}

void Renderer::RenderChildren(TGLBaseSceneObject& object, const TMatrix& world) {
    for (int i = 0; i < object.Count(); ++i) RenderObject(object.Children(i), world);
}

void Renderer::RenderObject(TGLBaseSceneObject& object, const TMatrix& parentWorld) {
    if (!object.Visible) return;
    Impl& d = *impl_;
    const TMatrix world = parentWorld * object.DrawnLocalMatrix(d.options.blend);
    auto& custom = CustomRenderers();
    if (auto it = custom.find(std::type_index(typeid(object))); it != custom.end()) {
        it->second(object, world, *this);  // draws its children itself if it wants them
        return;
    }
    if (auto* mesh = dynamic_cast<TGLBaseMesh*>(&object)) {
        d.DrawMesh(*mesh, world);
    } else if (auto* sky = dynamic_cast<TGLSkyDome*>(&object)) {
        d.DrawSkyDome(*sky, world);
    } else if (auto* sprite = dynamic_cast<TGLSprite*>(&object)) {
        d.DrawSprite(*sprite, world);
    } else if (auto* animated = dynamic_cast<TGLAnimatedSprite*>(&object)) {
        d.DrawAnimatedSprite(*animated, world);
    } else if (auto* plane = dynamic_cast<TGLPlane*>(&object)) {
        d.DrawPlane(*plane, world);
    } else if (auto* hudSprite = dynamic_cast<TGLHUDSprite*>(&object)) {
        d.DrawHudSprite(*hudSprite, world);
    } else if (auto* hudText = dynamic_cast<TGLHUDText*>(&object)) {
        d.DrawHudText(*hudText, world);
    } else if (auto* direct = dynamic_cast<TGLDirectOpenGL*>(&object)) {
        if (direct->OnRender) {
            const TDirectRenderEvent handler = direct->OnRender;
            handler(*direct, d.rci);
            d.BindProgram();
        }
    } else if (auto* proxy = dynamic_cast<TGLProxyObject*>(&object)) {
        TGLBaseSceneObject* master = proxy->MasterObject.get();
        if (master && d.proxyDepth < 8) {
            ++d.proxyDepth;
            // The master drawn with its own transformation inside the proxy's.
            const TMatrix masterWorld =
                proxy->ProxyOptions.pooTransformation ? world * master->DrawnLocalMatrix(d.options.blend) : world;
            if (auto* masterMesh = dynamic_cast<TGLBaseMesh*>(master))
                d.DrawMesh(*masterMesh, masterWorld);
            else if (auto* masterSprite = dynamic_cast<TGLSprite*>(master))
                d.DrawSprite(*masterSprite, masterWorld);
            if (proxy->ProxyOptions.pooObjects) RenderChildren(*master, masterWorld);
            --d.proxyDepth;
        }
    }
    RenderChildren(object, world);
}

}  // namespace scene::render
