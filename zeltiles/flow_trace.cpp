/*
 * Adds the game flow's global state to a JSON object the caller must already have opened; it
 * changes none of that state, and Stars becomes an array with one object per star.
 */
#include "flow_trace.h"

#include "defs.h"

void WriteFlowTrace(common::JsonWriter& json) {
    json.field("TitleLogoState", unsigned(TitleLogoState));
    json.field("TitleLogoY", TitleLogoY);
    json.field("LevelNumber", unsigned(LevelNumber));
    json.field("ActionCountdown", ActionCountdown);
    json.field("CurtainState", unsigned(CurtainState));
    json.key("Stars").beginArray();
    for (const auto& star : Stars) {
        json.beginObject()
            .field("frame", unsigned(star.Frame))
            .field("x", static_cast<std::int32_t>(star.X))
            .field("y", unsigned(star.Y))
            .endObject();
    }
    json.endArray();
}
