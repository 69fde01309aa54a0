/*
 * Builds one JSON object from the form's state after a step and returns it as a string. Nothing is
 * kept between calls and the fields go out in one fixed order, so two runs can be compared line by
 * line as text.
 */
#include "trace_game_state.h"

#include "common/json_writer.h"

namespace rolvane {

namespace {
void Vector(common::JsonWriter& json, std::string_view name, const glm::vec3& v) {
    // The window test reaches y and z by counting commas, so the order must stay x, y, z.
    json.key(name).beginArray().value(v.x).value(v.y).value(v.z).endArray();
}
}  // namespace

std::string TraceGameState(TForm1& form, std::int64_t step, std::int64_t loop, double time,
                           const std::vector<std::string>& messages) {
    common::JsonWriter json;
    const TPlayerNPC& npc = *form.PlayerNPC;
    json.beginObject();
    // The timed-play test cuts loop out up to the next comma before comparing lines, so another
    // field has to follow it.
    json.field("step", step).field("loop", loop).field("time", time);
    // The keys the step found down, named as in input scripts.
    const TForm1::TKeysRead keys = form.KeysRead();
    json.key("keys").beginArray();
    if (keys.Right) json.value("d");
    if (keys.Left) json.value("a");
    if (keys.Jump) json.value("w");
    if (keys.Zoom) json.value("-");
    if (keys.Escape) json.value("ESC");
    json.endArray();
    Vector(json, "DCPlayer", form.DCPlayer->Position);
    Vector(json, "speed", form.PlayerBody().Speed());
    json.field("HeroSpeed", form.HeroSpeed).field("JumpHeight", form.JumpHeight).field("HasPower", form.HasPower);
    json.field("heroPitch", npc.Hero->PitchAngle());
    Vector(json, "heroScale", npc.Hero->Scale);
    json.field("heroAnimation", npc.Hero->CurrentAnimation());
    Vector(json, "SpeedGem", npc.SpeedGem->Position);
    Vector(json, "JumpGem", npc.JumpGem->Position);
    Vector(json, "PowerGem", npc.PowerGem->Position);
    Vector(json, "DCMonster", form.DCMonster->Position);
    Vector(json, "WinMarker", npc.WinMarker->Position);
    json.field("cameraZ", form.CamCamera->Position.z);
    // With no messages this is [], which the window test reads as a step without a box.
    json.key("messages").beginArray();
    for (const std::string& text : messages) json.value(text);
    json.endArray();
    json.endObject();
    return json.str();
}

}  // namespace rolvane
