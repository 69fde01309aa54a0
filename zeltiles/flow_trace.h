#pragma once
// The flow's fields in each trace line: title logo, level number, the
// delayed action's countdown, the curtain and the sparkles.
#include "common/json_writer.h"

void WriteFlowTrace(common::JsonWriter& json);
