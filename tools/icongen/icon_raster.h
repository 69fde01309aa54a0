#pragma once
// Draws an icon source at one output size: every shape is sampled on a fine
// grid (so edges are smooth and shapes that share an edge leave no seam),
// the grid is averaged down to pixels, and the drop shadow goes behind.
#include "common/png_writer.h"
#include "icon_source.h"

namespace icongen {

// An RGBA picture of size x size; throws common::SourceError for a size outside 1..kMaxIconSize.
common::RgbImage RenderIcon(const IconSource& source, int size);

}  // namespace icongen
