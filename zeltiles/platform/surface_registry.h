#pragma once
// Inside the platform layer: every surface made, so that a display loss
// reaches all of them.
#include "platform/surface.h"

namespace platform {

void RegisterSurface(const Surface& surface);
void MarkRegisteredSurfacesLost();

}  // namespace platform
