/*
 * Turns the present state of the game into one JSON object, returned as a string. TraceLine reads
 * the player, the key flags, the bullets, the explosions, the bots and the lights straight from
 * the data module and changes none of them. The lights are gathered into a list first, because the
 * shadow entries that follow are written as indexes into that list.
 */
#include "Unit1_trace.h"

#include "common/json_writer.h"

namespace krellshot {
namespace {

void WriteVector(common::JsonWriter& json, const scene::TAffineVector& v) {
    json.beginArray().value(v.x).value(v.y).value(v.z).endArray();
}

// An object that is not an actor gives an empty string, so the field is still written and the
// bots' entries keep one shape.
std::string AnimationOf(TGLBaseSceneObject& object) {
    auto* actor = dynamic_cast<TGLActor*>(&object);
    return actor ? actor->CurrentAnimation() : std::string();
}

}  // namespace

std::string TraceLine(TDataModule1& game, long long step, double time) {
    common::JsonWriter json;
    json.beginObject();
    json.field("step", step).field("time", time);
    json.key("player").beginObject();
    json.key("position");
    WriteVector(json, game.main_actor->AbsolutePosition());
    json.field("onGround", game.PlayerCollider().InGround()).field("aim", game.main_legs->TagFloat);
    json.endObject();
    json.key("MoveKeys").beginArray();
    // MoveKeys is a set of bits, so several names can appear in one line, in the order of this
    // list and not the order of pressing.
    for (const int flag : {mkForward, mkBack, mkJump, mkCrouch})
        if (game.MoveKeys & flag) json.value(MoveKeyNames(flag, ""));
    json.endArray();
    json.field("LegsState", LegsStateName(game.LegsState));
    json.field("TorsoState", TorsoStateName(game.TorsoState));
    json.field("FireDown", game.FireDown);
    json.field("legsAnimation", game.main_legs->CurrentAnimation());
    json.field("torsoAnimation", game.main_torso->CurrentAnimation());

    json.key("bullets").beginArray();
    for (int i = 0; i < game.bullets->Count(); ++i) {
        TGLBaseSceneObject& bullet = game.bullets->Children(i);
        json.beginObject().key("position");
        WriteVector(json, bullet.AbsolutePosition());
        json.field("Tag", bullet.Tag).endObject();
    }
    json.endArray();
    json.field("explosions", game.explosions->Count());

    json.key("bots").beginArray();
    for (int i = 0; i < game.bots->Count(); ++i) {
        TGLBaseSceneObject& bot = game.bots->Children(i);
        json.beginObject().key("position");
        WriteVector(json, bot.AbsolutePosition());
        json.field("Tag", bot.Tag);
        // The legs are taken to be the bot's first child and the torso the first child of the
        // legs. Either may be absent, so each level's count is checked before its child is read.
        TGLBaseSceneObject* legs = bot.Count() > 0 ? &bot.Children(0) : nullptr;
        TGLBaseSceneObject* torso = legs && legs->Count() > 0 ? &legs->Children(0) : nullptr;
        json.field("legsAnimation", legs ? AnimationOf(*legs) : std::string());
        json.field("torsoAnimation", torso ? AnimationOf(*torso) : std::string());
        json.endObject();
    }
    json.endArray();

    // The map's lights, then `singlelight` when it is in the scene.
    std::vector<scene::TGLLightSource*> lights;
    if (game.Lights)
        for (int i = 0; i < game.Lights->Count(); ++i)
            if (auto* light = dynamic_cast<scene::TGLLightSource*>(&game.Lights->Children(i))) lights.push_back(light);
    // Added last, so the map's lights keep their indexes whether it is there or not: after three
    // map lights it has index 3.
    if (game.singlelight) lights.push_back(game.singlelight.get());
    json.key("lights").beginArray();
    for (scene::TGLLightSource* light : lights) {
        json.beginObject().key("position");
        WriteVector(json, light->AbsolutePosition());
        json.field("shining", light->Shining).endObject();
    }
    json.endArray();
    json.key("shadowLights").beginArray();
    for (const auto& entry : game.GLShadowVolume1->Lights) {
        // Stays -1 when the slot is empty or its light is not in the list above, and is then
        // written as null. The array thus keeps one entry per shadow slot.
        int index = -1;
        for (std::size_t i = 0; i < lights.size(); ++i)
            if (lights[i] == entry.LightSource.get()) index = static_cast<int>(i);
        if (index < 0)
            json.null();
        else
            json.value(index);
    }
    json.endArray();
    json.field("fps", game.fpscounter->Text);
    json.endObject();
    return json.str();
}

}  // namespace krellshot
