#pragma once
// The simple scene objects: material-carrying objects, planes, sprites,
// head-up objects, proxies, cameras, lights, sky domes and the direct
// drawing hook.
#include <functional>
#include <string>
#include <vector>

#include "scene/core/frustum.h"
#include "scene/core/material.h"
#include "scene/core/scene_object.h"

namespace scene {

// An object drawn with a material of its own (or of a library).
class TGLCustomSceneObject : public TGLBaseSceneObject {
public:
    TGLMaterial Material;
};

class TGLPlane : public TGLCustomSceneObject {
public:
    float Width = 1.0f;
    float Height = 1.0f;
    bool NoZWrite = false;
};

// A camera-facing rectangle.
class TGLSprite : public TGLCustomSceneObject {
public:
    float Width = 1.0f;
    float Height = 1.0f;
    float Rotation = 0.0f;  // degrees, about the view axis
    float AlphaChannel = 1.0f;
    bool MirrorU = false;
    bool MirrorV = false;
    bool NoZWrite = true;

    // Every property of another sprite (frame, visibility, tags, material and
    // sprite settings); not its children, behaviours, effects or handler.
    void Assign(const TGLSprite& source);
};

enum TSpriteAnimationMode { samNone, samPlayOnce, samLoop, samBounceForward, samBounceBackward, samLoopBackward };

// Frames of one animation, cut row by row from a library material's picture.
struct TSpriteAnimation {
    std::string Name;
    int StartFrame = 0;
    int EndFrame = 0;
    int FrameWidth = 64;
    int FrameHeight = 64;
    int FrameRate = 0;  // informational; the sprite's FrameRate sets the pace
    std::string LibMaterialName;
};

class TGLAnimatedSprite;
using TGLAnimatedSpriteEvent = std::function<void(TGLAnimatedSprite& sender)>;

class TGLAnimatedSprite : public TGLBaseSceneObject {
public:
    std::vector<TSpriteAnimation> Animations;
    TGLMaterialLibrary* MaterialLibrary = nullptr;
    TSpriteAnimationMode AnimationMode = samNone;
    int Rotation = 0;          // whole degrees
    float PixelRatio = 10.0f;  // picture pixels per scene unit
    TGLAnimatedSpriteEvent OnFrameChanged;
    TGLAnimatedSpriteEvent OnEndFrameReached;

    void SetFrameRate(int framesPerSecond);  // interval = 1000 div rate ms
    int FrameRate() const { return frameRate_; }
    int Interval() const { return interval_; }
    void SetAnimationIndex(int index);  // also moves to its first frame
    int AnimationIndex() const { return animationIndex_; }
    int CurrentFrame() const { return currentFrame_; }
    const TSpriteAnimation* CurrentAnimation() const;

protected:
    // Every Interval ms: play-once at the last frame reports the end first;
    // then, while the mode is not none, steps and reports the frame change.
    void DoOwnProgress(const TProgressTimes& times) override;

private:
    void StepOnce();

    int frameRate_ = 0;
    int interval_ = 0;
    int animationIndex_ = -1;
    int currentFrame_ = 0;
    double elapsedMs_ = 0.0;
};

enum TGLTextAlignment { taLeftJustify, taRightJustify, taCenter };
enum TGLTextLayout { tlTop, tlCenter, tlBottom };

// A font made from a TrueType face ("Arial" is drawn with Liberation Sans).
class TGLWindowsBitmapFont {
public:
    std::string FontName = "Arial";
    int Height = 11;  // character height in pixels
    TColorVector Color = clrWhite;
    bool Bold = false;
    char32_t FirstChar = U' ';
    char32_t LastChar = U'z';
};

// Head-up objects: positions in pixels from the top left of the view.
class TGLHUDText : public TGLBaseSceneObject {
public:
    TGLWindowsBitmapFont* BitmapFont = nullptr;
    std::string Text;
    TGLTextAlignment Alignment = taLeftJustify;
    TGLTextLayout Layout = tlTop;
    TColorVector ModulateColor = clrWhite;
};

// Position is the sprite's centre in pixels from the top left.
class TGLHUDSprite : public TGLCustomSceneObject {
public:
    float Width = 16.0f;
    float Height = 16.0f;
    float Rotation = 0.0f;
    bool NoZWrite = false;
};

struct TGLProxyObjectOptions {
    bool pooEffects = true;
    bool pooObjects = true;
    bool pooTransformation = true;
};

// Draws its master object at its own place.
class TGLProxyObject : public TGLBaseSceneObject {
public:
    TObjectRef<TGLBaseSceneObject> MasterObject;
    TGLProxyObjectOptions ProxyOptions;
};

enum TGLCameraStyle { csPerspective, csOrthogonal, csInfinitePerspective };

class TGLCamera : public TGLBaseSceneObject {
public:
    TObjectRef<TGLBaseSceneObject> TargetObject;
    float DepthOfView = 100.0f;
    float FocalLength = 50.0f;
    float NearPlaneBias = 1.0f;
    TGLCameraStyle CameraStyle = csPerspective;

    // Horizontal field of view in degrees for a view width in pixels:
    // tan(fov / 2) = width / (2 * 8 * focal length), so a focal length that
    // scales with the width keeps the field of view.
    float HorizontalFieldOfView(int viewWidth) const;
    float NearPlane() const;
    // blend: a picture between two steps (see DrawnLocalMatrix); 1 is now.
    TMatrix ViewMatrix(float blend = 1.0f) const;
    TMatrix ProjectionMatrix(int viewWidth, int viewHeight) const;
    TFrustum Frustum(int viewWidth, int viewHeight, float blend = 1.0f) const;
};

enum TLightStyle { lsSpot, lsOmni, lsParallel };

class TGLLightSource : public TGLBaseSceneObject {
public:
    TLightStyle LightStyle = lsSpot;
    float ConstAttenuation = 1.0f;
    float LinearAttenuation = 0.0f;
    float QuadraticAttenuation = 0.0f;
    float SpotCutOff = 180.0f;
    bool Shining = true;
    TColorVector Ambient{0.0f, 0.0f, 0.0f, 1.0f};
    TColorVector Diffuse = clrWhite;
    TColorVector Specular = clrWhite;
};

struct TSkyDomeBand {
    float StartAngle = 0.0f;  // degrees above the dome's horizon
    float StopAngle = 90.0f;
    TColorVector StartColor = clrWhite;
    TColorVector StopColor = clrWhite;
    int Slices = 12;
    int Stacks = 1;
};

// A dome around the eye, drawn behind everything, turned by its own frame.
// Its horizon lies in the plane of its left and up axes and its pole on its
// direction axis: pitched by 90 degrees it is a sky above, by -90 a ground
// below.
class TGLSkyDome : public TGLBaseSceneObject {
public:
    TGLSkyDome();
    std::vector<TSkyDomeBand> Bands;
};

// What a direct drawing callback may know about the current drawing.
struct TRenderContextInfo {
    int viewWidth = 0;
    int viewHeight = 0;
    TMatrix viewMatrix{1.0f};
    TMatrix projectionMatrix{1.0f};
    TAffineVector cameraPosition{0.0f};
    TFrustum frustum;
};

// The context of a picture drawn through `camera` (none: an identity view)
// at a view size, blend as a viewer's Render takes it (1: the stepped state).
TRenderContextInfo ViewContext(const TGLCamera* camera, int viewWidth, int viewHeight, float blend = 1.0f);

class TGLDirectOpenGL;
using TDirectRenderEvent = std::function<void(TGLDirectOpenGL& sender, TRenderContextInfo& rci)>;

class TGLDirectOpenGL : public TGLBaseSceneObject {
public:
    bool UseBuildList = false;
    bool Blend = false;
    TDirectRenderEvent OnRender;
};

}  // namespace scene
