/*
 * Turns the line-based model text into a Description. ParseDescription cuts comments, looks at the
 * first word of a line and hands the rest to the parser for that keyword, which appends to one of
 * the Description's lists. A line that starts with no keyword sets joint angles in the pose added
 * last, so line order matters there. A pose's base is looked up while reading and must stand above
 * it; references to joints, surfaces and files wait for Validate, which runs once the whole text
 * is read.
 */
#include "description.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "common/line_words.h"

namespace modelgen {
namespace {

// One line's words with the model description's own values.
class LineReader : public common::LineWords {
public:
    using LineWords::LineWords;
    // Reads three words in text order. The declarators are evaluated one after another, so the
    // first word is x, the second y and the third z.
    Vec3 vec3(const char* what) {
        const float x = number(what), y = number(what), z = number(what);
        return {x, y, z};
    }
};

// Gives the right-hand name of a left-hand one: "arm.l" becomes "arm.r". Other names come back
// unchanged, including a bare ".l", which lets callers pass centre joints such as "chest" through
// it. It does not turn ".r" into ".l".
std::string MirrorName(const std::string& name) {
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".l") == 0) return name.substr(0, name.size() - 2) + ".r";
    return name;
}

// A first word found here selects a branch in ParseDescription; one that is missing is taken as a
// joint name inside a pose. A new keyword therefore needs both an entry here and a branch there,
// and a joint that shares its name with a keyword cannot start a pose line.
const std::set<std::string> kKeywords = {"model",    "format",  "joint",   "surface", "file", "box",
                                         "cylinder", "sphere",  "capsule", "gem",     "tag",  "skin",
                                         "animcfg",  "cfgline", "pose",    "anim"};

// Adds one joint, or two with "mirror". A parent of "-" is stored as an empty string, which marks
// a root.
void ParseJoint(LineReader& in, Description& d) {
    JointDef joint;
    joint.name = in.word("joint name");
    joint.parent = in.word("parent joint");
    if (joint.parent == "-") joint.parent.clear();
    joint.offset = in.vec3("joint offset");
    const bool mirror = !in.done() && in.word("option") == "mirror";
    if (!in.done()) in.fail("unexpected text after the joint");
    d.joints.push_back(joint);
    // The copy is reflected across the y = 0 plane: offset 0 4 10 becomes 0 -4 10. The parent is
    // renamed too, so "hand.l" under "arm.l" yields "hand.r" under "arm.r", while "arm.l" under
    // "chest" yields "arm.r" under the same "chest".
    if (mirror) {
        JointDef other = joint;
        other.name = MirrorName(joint.name);
        other.parent = MirrorName(joint.parent);
        other.offset.y = -other.offset.y;
        // An unchanged name means there was no .l suffix, and the copy would be a second joint of
        // the same name.
        if (other.name == joint.name) in.fail("a mirrored joint needs a name ending in .l");
        d.joints.push_back(other);
    }
}

// Reads three fixed words, then options in free order. "-" stands for an empty texture or shader.
void ParseSurface(LineReader& in, Description& d) {
    SurfaceDef surface;
    surface.name = in.word("surface name");
    surface.file = in.word("file name");
    surface.texture = in.word("texture path");
    if (surface.texture == "-") surface.texture.clear();
    // The shader defaults to the texture path. This comes after "-" has been cleared, so a surface
    // without a texture also has no shader unless the option below gives one.
    surface.shader = surface.texture;
    while (!in.done()) {
        const std::string option = in.word("option");
        if (option == "shader") {
            surface.shader = in.word("shader name");
            if (surface.shader == "-") surface.shader.clear();
        } else if (option == "color") {
            // Colours are written as 0 to 255 and stored as 0 to 1, so 255 51 0 becomes 1, 0.2, 0.
            surface.color = in.vec3("colour") * (1.0f / 255.0f);
        } else {
            in.fail("unknown surface option '" + option + "'");
        }
    }
    d.surfaces.push_back(surface);
}

void ParseFile(LineReader& in, Description& d) {
    FileDef file;
    file.name = in.word("file name");
    file.path = in.word("file path");
    while (!in.done()) {
        const std::string option = in.word("option");
        if (option == "root") {
            file.root = in.word("root joint");
        } else if (option == "frames") {
            // The prefix list runs to the end of the line, so "root" has to come before "frames";
            // after it, it would be read as a prefix. "rest" adds nothing, and a list left empty
            // gives the file a single rest frame in the model builder.
            while (!in.done()) {
                const std::string prefix = in.word("prefix");
                if (prefix == "all")
                    file.allAnimations = true;
                else if (prefix != "rest")
                    file.prefixes.push_back(prefix);
            }
        } else {
            in.fail("unknown file option '" + option + "'");
        }
    }
    d.files.push_back(file);
}

// Shared by the five primitive keywords. They accept the same options, and the kind changes the
// reading only for "radius".
void ParsePart(LineReader& in, Description& d, PrimitiveKind kind) {
    PartDef part;
    part.kind = kind;
    // Kept so that Validate can name this line when the joint or surface turns out to be unknown.
    part.line = in.lineNumber();
    part.joint = in.word("joint");
    part.surface = in.word("surface");
    bool mirror = false;
    while (!in.done()) {
        const std::string option = in.word("option");
        if (option == "center")
            part.center = in.vec3("centre");
        else if (option == "size")
            part.size = in.vec3("size");
        else if (option == "rotate")
            part.rotate = in.vec3("rotation");
        else if (option == "taper")
            part.taper = in.number("taper");
        else if (option == "radius") {
            part.radius = in.number("radius");
            // A sphere is sized by three radii, so one radius fills them all. The later option
            // wins: "radius 4 size 4 4 2" gives a flattened sphere, while "size 4 4 2 radius 4"
            // gives a round one.
            if (kind == PrimitiveKind::Sphere) part.size = {part.radius, part.radius, part.radius};
        } else if (option == "radius2")
            part.radius2 = in.number("second radius");
        else if (option == "length")
            part.length = in.number("length");
        else if (option == "segments")
            part.segments = in.integer("segments");
        else if (option == "rings")
            part.rings = in.integer("rings");
        else if (option == "crown")
            part.crown = in.number("crown height");
        else if (option == "table")
            part.table = in.number("table fraction");
        else if (option == "pavilion")
            part.pavilion = in.number("pavilion depth");
        else if (option == "axis") {
            const std::string axis = in.word("axis");
            if (axis != "x" && axis != "y" && axis != "z") in.fail("axis must be x, y or z");
            // The test above leaves just the one-letter words x, y and z, so the first character
            // is the whole value.
            part.axis = axis[0];
        } else if (option == "uv") {
            for (auto& value : part.uv) value = in.number("uv rectangle");
        } else if (option == "uvmode") {
            const std::string mode = in.word("uv mode");
            if (mode == "wrap")
                part.uvMode = UvMode::Wrap;
            else if (mode == "faces")
                part.uvMode = UvMode::Faces;
            else
                in.fail("uv mode must be wrap or faces");
        } else if (option == "mirror")
            mirror = true;
        else
            in.fail("unknown part option '" + option + "'");
    }
    // Checked after the options, so the defaults pass through the same limits. Three segments are
    // the fewest that can close a ring around an area.
    if (part.segments < 3 || part.segments > 256) in.fail("segments must be 3..256");
    if (part.rings < 2 || part.rings > 256) in.fail("rings must be 2..256");
    d.parts.push_back(part);
    // Reflection across y = 0 negates the centre's y and the turns about x and z, while a turn
    // about y looks the same in the mirror: rotate 10 20 30 becomes -10 20 -30. On a joint without
    // .l the copy stays on that joint, which suits pairs such as ears on a head.
    if (mirror) {
        PartDef other = part;
        other.joint = MirrorName(part.joint);
        other.center.y = -other.center.y;
        other.rotate.x = -other.rotate.x;
        other.rotate.z = -other.rotate.z;
        d.parts.push_back(other);
    }
}

// Offset and rotation are relative to the joint; the model builder composes them with the joint's
// transform for each frame.
void ParseTag(LineReader& in, Description& d) {
    TagDef tag;
    tag.name = in.word("tag name");
    tag.file = in.word("file name");
    tag.joint = in.word("joint");
    while (!in.done()) {
        const std::string option = in.word("option");
        if (option == "offset")
            tag.offset = in.vec3("offset");
        else if (option == "rotate")
            tag.rotate = in.vec3("rotation");
        else
            in.fail("unknown tag option '" + option + "'");
    }
    d.tags.push_back(tag);
}

// Starts a pose that the following angle lines fill in. With "from" it begins as a copy of the
// base's joints, so those lines need to give just the differences.
void ParsePose(LineReader& in, Description& d) {
    PoseDef pose;
    pose.name = in.word("pose name");
    if (!in.done()) {
        if (in.word("option") != "from") in.fail("expected 'from BASE'");
        const std::string base = in.word("base pose");
        const PoseDef* basePose = d.pose(base);
        if (!basePose) in.fail("unknown base pose '" + base + "'");
        // The joints are copied before the push_back below, which may move the vector's storage
        // and leave basePose dangling.
        pose.joints = basePose->joints;
    }
    if (d.pose(pose.name)) in.fail("pose '" + pose.name + "' defined twice");
    d.poses.push_back(pose);
}

// The joint name is still unread here, because ParseDescription only peeked at it. The target is
// the last pose added, even when other keyword lines stand in between.
void ParsePoseJoint(LineReader& in, Description& d) {
    const std::string jointName = in.word("joint");
    if (d.poses.empty()) in.fail("'" + jointName + "' is neither a keyword nor inside a pose");
    JointPose joint;
    joint.rotate = in.vec3("joint angles");
    while (!in.done()) {
        const std::string option = in.word("option");
        if (option == "move")
            joint.move = in.vec3("move");
        else
            in.fail("unknown pose option '" + option + "'");
    }
    // Replaces the joint's whole entry: a line without "move" does not keep a move inherited from
    // the base pose.
    d.poses.back().joints[jointName] = joint;
}

void ParseAnim(LineReader& in, Description& d) {
    AnimDef anim;
    anim.name = in.word("animation name");
    anim.frames = in.integer("frame count");
    if (anim.frames < 1 || anim.frames > 1000) in.fail("frame count must be 1..1000");
    const std::string mode = in.word("loop or once");
    if (mode == "loop")
        anim.loop = true;
    else if (mode != "once")
        in.fail("expected loop or once");
    // Key poses and options share one list, so "linear" and "fps" cannot be used as key names
    // here. "walk1 walk2 fps 20 walk1" gives three keys and 20 fps; keys keep their order and may
    // repeat.
    while (!in.done()) {
        const std::string word = in.word("key pose");
        if (word == "linear")
            anim.linear = true;
        else if (word == "fps")
            anim.fps = in.integer("fps");
        else
            anim.keys.push_back(word);
    }
    if (anim.keys.empty()) in.fail("an animation needs at least one key pose");
    d.anims.push_back(anim);
}

// Checks the references between the parts once everything is read.
void Validate(const Description& d, const std::string& source) {
    // Names the source without a line, since parts are the definitions that store one.
    auto fail = [&](const std::string& message) { throw common::SourceError(source, message); };
    std::set<std::string> names;
    for (const auto& joint : d.joints) {
        // The set holds the joints up to this one, so a repeated name fails to insert and a parent
        // that first appears further down is rejected.
        if (!names.insert(joint.name).second) fail("joint '" + joint.name + "' defined twice");
        if (!joint.parent.empty() && !names.count(joint.parent))
            fail("joint '" + joint.name + "': parent '" + joint.parent + "' must be defined before it");
    }
    auto hasFile = [&](const std::string& name) {
        for (const auto& f : d.files)
            if (f.name == name) return true;
        return false;
    };
    for (const auto& surface : d.surfaces)
        if (!hasFile(surface.file)) fail("surface '" + surface.name + "': unknown file '" + surface.file + "'");
    for (const auto& part : d.parts) {
        if (!d.joint(part.joint)) throw common::SourceError(source, part.line, "unknown joint '" + part.joint + "'");
        if (!d.surface(part.surface))
            throw common::SourceError(source, part.line, "unknown surface '" + part.surface + "'");
    }
    for (const auto& tag : d.tags) {
        if (!d.joint(tag.joint)) fail("tag '" + tag.name + "': unknown joint '" + tag.joint + "'");
        if (!hasFile(tag.file)) fail("tag '" + tag.name + "': unknown file '" + tag.file + "'");
    }
    for (const auto& file : d.files)
        if (!file.root.empty() && !d.joint(file.root)) fail("file '" + file.name + "': unknown root joint");
    for (const auto& pose : d.poses)
        for (const auto& [joint, value] : pose.joints)
            if (!d.joint(joint)) fail("pose '" + pose.name + "': unknown joint '" + joint + "'");
    for (const auto& anim : d.anims)
        for (const auto& key : anim.keys)
            if (!d.pose(key)) fail("animation '" + anim.name + "': unknown pose '" + key + "'");
    for (const auto& skin : d.skins)
        if (!hasFile(skin.file)) fail("skin '" + skin.path + "': unknown file '" + skin.file + "'");
    if (d.joints.empty()) fail("no joints");
    if (d.format != "md3" && d.format != "3ds") fail("format must be md3 or 3ds");
}

}  // namespace

// The lookups return a pointer into the vector, or nullptr if the name is unknown. It stays valid
// until that vector grows or the Description goes away.
const JointDef* Description::joint(const std::string& n) const {
    for (const auto& j : joints)
        if (j.name == n) return &j;
    return nullptr;
}
const SurfaceDef* Description::surface(const std::string& n) const {
    for (const auto& s : surfaces)
        if (s.name == n) return &s;
    return nullptr;
}
const PoseDef* Description::pose(const std::string& n) const {
    for (const auto& p : poses)
        if (p.name == n) return &p;
    return nullptr;
}

Description ParseDescription(const std::string& text, const std::string& sourceName) {
    Description d;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut is made before words are split, so a '#' cannot be part of a name or path. A
        // line holding just a comment becomes empty and is skipped, but is still counted.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        LineReader in(line, sourceName, number);
        if (in.done()) continue;
        // Peeked, not read: on a pose line this word is the joint name that ParsePoseJoint has to
        // read itself.
        const std::string keyword = in.peek();
        if (!kKeywords.count(keyword)) {
            ParsePoseJoint(in, d);
            continue;
        }
        in.word("keyword");
        if (keyword == "model")
            d.name = in.word("model name");
        else if (keyword == "format")
            d.format = in.word("format");
        else if (keyword == "joint")
            ParseJoint(in, d);
        else if (keyword == "surface")
            ParseSurface(in, d);
        else if (keyword == "file")
            ParseFile(in, d);
        else if (keyword == "box")
            ParsePart(in, d, PrimitiveKind::Box);
        else if (keyword == "cylinder")
            ParsePart(in, d, PrimitiveKind::Cylinder);
        else if (keyword == "sphere")
            ParsePart(in, d, PrimitiveKind::Sphere);
        else if (keyword == "capsule")
            ParsePart(in, d, PrimitiveKind::Capsule);
        else if (keyword == "gem")
            ParsePart(in, d, PrimitiveKind::Gem);
        else if (keyword == "tag")
            ParseTag(in, d);
        else if (keyword == "skin") {
            SkinDef skin;
            skin.path = in.word("skin path");
            skin.file = in.word("file name");
            d.skins.push_back(skin);
        } else if (keyword == "animcfg")
            d.animationCfg = in.word("path");
        else if (keyword == "cfgline")
            d.cfgKeywords.push_back(in.rest());
        else if (keyword == "pose")
            ParsePose(in, d);
        else if (keyword == "anim")
            ParseAnim(in, d);
        // Catches extra words on lines of fixed length, such as model or skin. Parsers with an
        // option loop have already read to the end.
        if (keyword != "cfgline" && keyword != "anim" && keyword != "pose" && !in.done())
            in.fail("unexpected text '" + in.peek() + "'");
    }
    // Runs last so that, for example, a surface may name a file defined below it.
    Validate(d, sourceName);
    return d;
}

}  // namespace modelgen
