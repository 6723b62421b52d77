/*
 * Turns a JSON text into a Prefab that can build the described object tree again and again. Parse
 * first has parseNode check the whole text and make a tree of Nodes; for each component the
 * registered maker reads the fields and returns an adder to run later. Calling the prefab runs
 * buildNode, which creates the objects and applies the adders. The helpers report bad input by
 * throwing, and Parse turns that into an error text and no result. Makers live in one shared
 * registry, so a component type must be registered before a text naming it is parsed.
 */
#include "engine/ObjectTemplate.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/LineRenderer.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Limits the recursion of parseNode. The root is at depth 0, so an object at depth 64 passes and
// one at 65 fails.
constexpr int kMaxDepth = 64;

// Declared ahead because registry() calls it, while its definition needs the add() template
// further down.
std::map<std::string, ObjectTemplate::Maker, std::less<>> makeRegistry();

// Filled with the engine's own types on first use, so a registration made during static
// initialisation finds it ready.
std::map<std::string, ObjectTemplate::Maker, std::less<>>& registry() {
    static auto r = makeRegistry();
    return r;
}

[[noreturn]] void fail(const std::string& msg) {
    throw std::runtime_error(msg);
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Takes two or three numbers, so [1, 2] gives (1, 2, 0). All entries are checked before the write,
// which leaves out unchanged on failure.
bool readVector(const json& v, Vector3& out) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (auto& c : v)
        if (!c.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    return true;
}

// One object of the template in parsed form, usable after the JSON is gone. The defaults stand for
// keys the text leaves out.
struct Node {
    std::string name = "New Game Object";
    bool active = true;
    Vector3 position{};
    Vector3 rotation{};
    Vector3 scale = Vector3::one();
    std::vector<ObjectTemplate::Adder> components;
    std::vector<Node> children;
};

// Turns one JSON object and, by recursion, its children into Nodes, throwing at the first mistake.
// Unknown keys are mistakes too, so a misspelt one is reported and not passed over.
Node parseNode(const json& j, int depth) {
    if (depth > kMaxDepth) fail("objects nested too deep");
    if (!j.is_object()) fail("an object is not a JSON object");
    Node n;
    // Read ahead of the loop because the messages below quote the name, wherever it stands in the
    // text.
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) fail("\"name\" is not a string");
        n.name = it->get<std::string>();
    }
    const std::string where = "object " + inQuotes(n.name);
    for (auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "active") {
            if (!value.is_boolean()) fail(where + ": \"active\" is not true or false");
            n.active = value.get<bool>();
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vector3& v = key == "position" ? n.position : key == "rotation" ? n.rotation : n.scale;
            if (!readVector(value, v)) fail(where + ": " + inQuotes(key) + " is not [x, y, z]");
        } else if (key == "components") {
            if (!value.is_array()) fail(where + ": \"components\" is not a list");
            for (auto& c : value) {
                if (!c.is_object()) fail(where + ": a component is not a JSON object");
                auto type = c.find("type");
                if (type == c.end() || !type->is_string()) fail(where + ": a component has no \"type\"");
                std::string typeName = type->get<std::string>();
                auto maker = registry().find(typeName);
                if (maker == registry().end()) fail(where + ": unknown component type " + inQuotes(typeName));
                ObjectTemplate::Fields fields(typeName, c);
                // Marks "type" as taken; otherwise untaken() would report it as a field the
                // component lacks.
                fields.raw("type");
                ObjectTemplate::Adder adder;
                try {
                    adder = maker->second(fields);
                } catch (const std::exception& e) {
                    // Thrown again with the object's name in front, which the maker doesn't know.
                    fail(where + ": " + e.what());
                }
                // A key the maker did not read is one it doesn't support, so this check has to
                // come after the maker has run.
                if (std::string extra = fields.untaken(); !extra.empty())
                    fail(where + ": component " + typeName + " has no field " + inQuotes(extra));
                // An empty adder is dropped here, so buildNode can call each one without a test.
                if (adder) n.components.push_back(std::move(adder));
            }
        } else if (key == "children") {
            if (!value.is_array()) fail(where + ": \"children\" is not a list");
            for (auto& c : value)
                n.children.push_back(parseNode(c, depth + 1));
        } else {
            fail(where + ": unknown key " + inQuotes(key));
        }
    }
    return n;
}

// The root is built inactive and woken last, so that every component has its fields first.
GameObject* buildNode(const Node& n, Transform* parent, bool root) {
    GameObject* go = GameObject::New(n.name, parent);
    // Other children keep their flag on; they stay asleep because the root above them is inactive.
    if (root || !n.active) go->SetActive(false);
    Transform* t = go->transform();
    t->setLocalPosition(n.position);
    t->setLocalEulerAngles(n.rotation);
    t->setLocalScale(n.scale);
    for (auto& add : n.components)
        add(*go);
    for (auto& child : n.children)
        buildNode(child, t, false);
    // Wakes the behaviours in the tree once they are all attached, provided the parent is active
    // too. For an inactive template the flag is already off and nothing happens.
    if (root) go->SetActive(n.active);
    return go;
}

// Registers T under its kTypeName. The given function ties each JSON key to a member of T, and the
// maker returns the adder made from those ties.
template <class T>
void add(std::map<std::string, ObjectTemplate::Maker, std::less<>>& r,
         std::function<void(ObjectTemplate::Setters<T>&)> read) {
    // Captured by value, as the maker stays in the registry long after this call returns.
    r[std::string(T::kTypeName)] = [read](ObjectTemplate::Fields& f) {
        ObjectTemplate::Setters<T> s(f);
        read(s);
        return s.adder();
    };
}

// The engine's own components, with the fields a template can set.
std::map<std::string, ObjectTemplate::Maker, std::less<>> makeRegistry() {
    std::map<std::string, ObjectTemplate::Maker, std::less<>> r;
    add<ParticleSystem>(r, [](auto& s) {
        s.field("duration", &ParticleSystem::duration);
        s.field("loop", &ParticleSystem::loop);
        s.field("startLifetime", &ParticleSystem::startLifetime);
        s.field("playOnAwake", &ParticleSystem::playOnAwake);
        s.field("simulationSpeed", &ParticleSystem::simulationSpeed);
        s.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    });
    add<AudioSource>(r, [](auto& s) {
        s.field("volume", &AudioSource::setVolume);
        s.field("pitch", &AudioSource::setPitch);
        s.field("loop", &AudioSource::loop);
        s.field("mute", &AudioSource::mute);
        s.field("bypassEffects", &AudioSource::bypassEffects);
        s.field("playOnAwake", &AudioSource::playOnAwake);
    });
    add<LineRenderer>(r, [](auto& s) {
        // A field may name a member function as well as a data member. SetPositions also sets the
        // count, so that needs no key of its own.
        s.field("positions", &LineRenderer::SetPositions);
        s.field("startWidth", &LineRenderer::startWidth);
        s.field("endWidth", &LineRenderer::endWidth);
        s.field("useWorldSpace", &LineRenderer::useWorldSpace);
    });
    add<MeshRenderer>(r, [](auto& s) { s.field("enabled", &MeshRenderer::enabled); });
    add<SphereCollider>(r, [](auto& s) {
        // The members come from the base Collider, but registry entries inherit nothing, so each
        // collider type lists them itself.
        s.field("center", &Collider::center);
        s.field("isTrigger", &Collider::isTrigger);
        s.field("enabled", &Collider::enabled);
        s.field("radius", &SphereCollider::radius);
    });
    add<BoxCollider>(r, [](auto& s) {
        s.field("center", &Collider::center);
        s.field("isTrigger", &Collider::isTrigger);
        s.field("enabled", &Collider::enabled);
        s.field("size", &BoxCollider::size);
    });
    add<Rigidbody>(r, [](auto& s) {
        s.field("velocity", &Rigidbody::velocity);
        s.field("mass", &Rigidbody::mass);
        s.field("useGravity", &Rigidbody::useGravity);
        s.field("isKinematic", &Rigidbody::isKinematic);
    });
    add<Camera>(r, [](auto& s) {
        s.field("orthographicSize", &Camera::orthographicSize);
        s.field("orthographic", &Camera::orthographic);
        s.field("nearClipPlane", &Camera::nearClipPlane);
        s.field("farClipPlane", &Camera::farClipPlane);
        s.field("isMainCamera", &Camera::isMainCamera);
    });
    // With no fields read, any key besides "type" makes the template fail.
    add<UI::Image>(r, [](auto&) {});
    add<UI::Text>(r, [](auto& s) { s.field("text", &UI::Text::text); });
    add<UI::Button>(r, [](auto& s) { s.field("interactable", &UI::Button::interactable); });
    r[std::string(Animator::kTypeName)] = Animator::templateMaker();
    return r;
}

}  // namespace

ObjectTemplate::Fields::Fields(std::string typeName, const json& object)
    : typeName_(std::move(typeName)), object_(object) {}

// Asking does not mark the key as taken; a maker must still read it or the template is refused.
bool ObjectTemplate::Fields::has(std::string_view key) const {
    return object_.contains(key);
}

// Every get() goes through here, so reading a field is also what marks it taken for untaken(). A
// missing key gives null and is no error.
const json* ObjectTemplate::Fields::raw(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    taken_.emplace_back(key);
    return &*it;
}

std::string ObjectTemplate::Fields::untaken() const {
    for (auto& [key, value] : object_.items())
        if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) return key;
    return {};
}

// The get() overloads share one rule: a missing key leaves out as it was, and a value of the wrong
// type throws with the field and component named.
void ObjectTemplate::Fields::get(std::string_view key, bool& out) {
    if (const json* v = raw(key)) {
        if (!v->is_boolean()) fail("field " + inQuotes(key) + " of " + typeName_ + " is not true or false");
        out = v->get<bool>();
    }
}

void ObjectTemplate::Fields::get(std::string_view key, int& out) {
    if (const json* v = raw(key)) {
        // A value written 2.0 counts as a float and is refused here, while the float overload
        // accepts both 2 and 2.0.
        if (!v->is_number_integer())
            fail("field " + inQuotes(key) + " of " + typeName_ + " is not a whole number");
        out = v->get<int>();
    }
}

void ObjectTemplate::Fields::get(std::string_view key, float& out) {
    if (const json* v = raw(key)) {
        if (!v->is_number()) fail("field " + inQuotes(key) + " of " + typeName_ + " is not a number");
        out = v->get<float>();
    }
}

void ObjectTemplate::Fields::get(std::string_view key, std::string& out) {
    if (const json* v = raw(key)) {
        if (!v->is_string()) fail("field " + inQuotes(key) + " of " + typeName_ + " is not a string");
        out = v->get<std::string>();
    }
}

void ObjectTemplate::Fields::get(std::string_view key, Vector3& out) {
    if (const json* v = raw(key))
        if (!readVector(*v, out)) fail("field " + inQuotes(key) + " of " + typeName_ + " is not [x, y, z]");
}

void ObjectTemplate::Fields::get(std::string_view key, std::vector<Vector3>& out) {
    if (const json* v = raw(key)) {
        if (!v->is_array()) fail("field " + inQuotes(key) + " of " + typeName_ + " is not a list of points");
        // Gathered apart, so a bad point late in the list leaves out unchanged.
        std::vector<Vector3> points;
        for (auto& p : *v) {
            Vector3 point;
            if (!readVector(p, point))
                fail("field " + inQuotes(key) + " of " + typeName_ + " is not a list of points");
            points.push_back(point);
        }
        out = std::move(points);
    }
}

// Registering a name again replaces its maker, even a built-in one. Prefabs parsed earlier keep
// the adders they already have.
void ObjectTemplate::registerComponent(const std::string& typeName, Maker maker) {
    registry()[typeName] = std::move(maker);
}

bool ObjectTemplate::hasComponent(std::string_view typeName) {
    return registry().contains(typeName);
}

std::optional<Prefab> ObjectTemplate::Parse(std::string_view text, const std::string& defaultName,
                                            std::string* error) {
    // The last argument turns exceptions off, so bad syntax gives a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not a JSON text";
        return std::nullopt;
    }
    // Applies to the root alone, and a name in the text wins over it. A text that isn't an object
    // is left for parseNode to refuse.
    if (j.is_object() && !j.contains("name") && !defaultName.empty()) j["name"] = defaultName;
    try {
        // Shared and const: each copy of the prefab keeps the Nodes alive, and repeated builds
        // read the same unchanged tree.
        auto root = std::make_shared<const Node>(parseNode(j, 0));
        return Prefab{root->name, [root](Transform* parent) { return buildNode(*root, parent, true); }};
    } catch (const std::exception& e) {
        // The caller may pass null for error; on success it is not written at all.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
