// The dumper's JSON for a good map and for a refused one.
#include <gtest/gtest.h>

#include "obspEntityText.h"
#include "obspWriter.h"
#include "obsp_json.h"

namespace {

using namespace krellshot;

// Builds one small map in memory and checks the dumper by searching its output for exact JSON
// fragments, so key order and spacing matter as much as the values. The good case dumps the map
// whole, and the empty texture name must still appear in the list. The refused case cuts the tail
// off the same map and expects its entities to be listed all the same.
std::vector<std::uint8_t> SmallMap() {
    TOBSPMap map;
    map.TextureNames = {"textures/krell_floor", ""};
    map.LightmapData.assign(kLightmapBytes + 3, 0);
    const std::string entities =
        FormatEntityBlock({{"classname", "light"}, {"origin", "1 2 3"}, {"light", "250"}}) +
        FormatEntityBlock({{"classname", "bot_pos"}, {"origin", "4 5 6"}, {"botmodel", "grunt"}});
    return WriteOBSPMap(map, entities).bytes;
}

TEST(ObspDump, GoodMap) {
    const std::string json = obspdump::DumpOBSPJson(SmallMap(), "small.obsp");
    EXPECT_NE(json.find("\"magic\":\"OBSP\",\"version\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"loaded\":true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"textures\":[\"textures/krell_floor\",\"\"]"), std::string::npos) << json;
    // The map holds one full lightmap and 3 bytes more; the incomplete rest must not raise the
    // count to 2.
    EXPECT_NE(json.find("\"lightmapCount\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"classname\":\"light\",\"origin\":\"1 2 3\",\"light\":\"250\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"classname\":\"bot_pos\",\"origin\":\"4 5 6\",\"botmodel\":\"grunt\"}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"slot\":14,\"name\":\"lightmaps\""), std::string::npos) << json;
}

TEST(ObspDump, RefusedMapSaysWhy) {
    auto bytes = SmallMap();
    bytes.resize(bytes.size() - 10);  // the lightmap lump now runs past the end
    const std::string json = obspdump::DumpOBSPJson(bytes, "cut.obsp");
    EXPECT_NE(json.find("\"loaded\":false"), std::string::npos) << json;
    EXPECT_NE(json.find("lightmaps"), std::string::npos) << json;
    EXPECT_NE(json.find("\"classname\":\"bot_pos\""), std::string::npos) << json;  // entities still listed
}

}  // namespace
