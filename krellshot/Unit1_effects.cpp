#include "Unit1_effects.h"

namespace krellshot {

void AttachBulletSmoke(scene::TGLBaseSceneObject&, const TSmokeSourceTemplate&, TSmokeManagerState&) {
    // The particle effects are not part of this build yet: bullets fly
    // without a trail.
}

}  // namespace krellshot
