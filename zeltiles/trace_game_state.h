#pragma once
// The game's own fields in each trace line, after the engine's fields.
#include "common/json_writer.h"

void WriteGameStateTrace(common::JsonWriter& writer);
