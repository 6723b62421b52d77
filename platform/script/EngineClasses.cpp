/*
 * Gives Lua scripts access to the engine's objects, transforms, time and log, and converts engine
 * vectors to and from plain Lua tables. Reading a vector goes through readXY and readNumber, which
 * check the field types and report failure by returning false; pushing one goes through
 * pushNumbers, which builds a new table on each call. bindEngineClasses first describes the
 * classes through bindClass and then passes the descriptions to publishClass, so its loop has to
 * come after the declarations.
 */
#include "script/EngineClasses.h"

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace script {

namespace {

// Writes out only when the field is a number. With optional set, nil also succeeds and out keeps
// the caller's value. A string such as "5" fails, because lua_type is tested rather than
// lua_isnumber, which would accept it.
bool readNumber(lua_State* L, int table, const char* key, float& out, bool optional) {
    rawField(L, table, key);
    const int type = lua_type(L, -1);
    const bool ok = type == LUA_TNUMBER || (optional && type == LUA_TNIL);
    if (type == LUA_TNUMBER) out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
}

// x and y of a vector table: what both vector kinds need.
bool readXY(lua_State* L, int& idx, float& x, float& y) {
    // A relative index would point at another value once readNumber has a field on the stack; with
    // three values there, -1 becomes 3 and stays valid. idx is a reference, so the Vector3 reader
    // gets the absolute index for z as well.
    idx = lua_absindex(L, idx);
    return lua_type(L, idx) == LUA_TTABLE && readNumber(L, idx, "x", x, false) &&
           readNumber(L, idx, "y", y, false);
}

}  // namespace

void pushNumbers(lua_State* L, std::initializer_list<std::pair<const char*, double>> fields) {
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const auto& [key, value] : fields) {
        lua_pushnumber(L, value);
        // The value is on top and the table just below it, hence -2. lua_setfield pops the value,
        // so only the table is left after the loop.
        lua_setfield(L, -2, key);
    }
}

void Convert<engine::Vector3>::push(lua_State* L, const engine::Vector3& v) {
    pushNumbers(L, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}

bool Convert<engine::Vector3>::read(lua_State* L, int idx, engine::Vector3& out) {
    engine::Vector3 v;
    // Fills a local first so that out stays untouched on failure: {x = 1, y = 2, z = "a"} has
    // already read x and y when z fails. {x = 1, y = 2} is accepted, with z as the default
    // constructor left it.
    if (!readXY(L, idx, v.x, v.y) || !readNumber(L, idx, "z", v.z, true)) return false;
    out = v;
    return true;
}

void Convert<engine::Vector2>::push(lua_State* L, const engine::Vector2& v) {
    pushNumbers(L, {{"x", v.x}, {"y", v.y}});
}

bool Convert<engine::Vector2>::read(lua_State* L, int idx, engine::Vector2& out) {
    engine::Vector2 v;
    // A z field is not looked at, so a three-component table is accepted too.
    if (!readXY(L, idx, v.x, v.y)) return false;
    out = v;
    return true;
}

namespace detail {

void bindEngineClasses(lua_State* L) {
    using engine::Transform;
    bindClass<engine::Object>()
        .name("engine.Object")
        .property("instanceId", &engine::Object::instanceId)
        .property("fullTypeName", &engine::Object::fullTypeName);
    // Vectors reach the script as fresh tables, so changing one field of localPosition alters only
    // that table; to move the transform, the script has to assign a whole vector back.
    bindClass<Transform>()
        .name("engine.Transform")
        .property("gameObject", &Transform::gameObject)
        .property("parent", &Transform::parent)
        .property("childCount", &Transform::childCount)
        .method("GetChild", &Transform::GetChild)
        .method("Find", [](Transform& t, std::string path) { return t.Find(path); })
        .method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("position", &Transform::position, &Transform::setPosition)
        .method("Translate", [](Transform& t, float x, float y, float z) {
            // Adds to the local position without applying the transform's own rotation: from (1,
            // 2, 3), Translate(1, 0, 0) gives (2, 2, 3).
            engine::Vector3 p = t.localPosition();
            t.setLocalPosition({p.x + x, p.y + y, p.z + z});
        });
    bindClass<engine::GameObject>()
        .name("engine.GameObject")
        .base<engine::Object>()
        .property("name", &engine::GameObject::name, &engine::GameObject::setName)
        .property("transform", [](engine::GameObject& g) { return g.transform(); })
        .property("activeSelf", &engine::GameObject::activeSelf)
        .property("activeInHierarchy", &engine::GameObject::activeInHierarchy)
        .method("SetActive", &engine::GameObject::SetActive)
        .function("New", [](std::string name) { return engine::GameObject::New(std::move(name)); })
        .function("Find", [](std::string path) { return engine::GameObject::Find(path); });
    bindClass<engine::Component>()
        .name("engine.Component")
        .base<engine::Object>()
        .property("gameObject", &engine::Component::gameObject)
        .property("transform", &engine::Component::transform)
        .property("name", &engine::Component::name);
    bindClass<engine::Behaviour>()
        .name("engine.Behaviour")
        .base<engine::Component>()
        .property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::setEnabled);
    // An empty tag that only supplies a type for bindClass and classInfo to be keyed on; the
    // values come from engine::Time.
    struct Time {};
    bindClass<Time>()
        .name("engine.Time")
        .staticProperty("time", [] { return engine::Time::time(); })
        .staticProperty("deltaTime", [] { return engine::Time::deltaTime(); })
        .staticProperty("unscaledTime", [] { return engine::Time::unscaledTime(); })
        .staticProperty("frameCount", [] { return engine::Time::frameCount(); });
    struct Debug {};
    bindClass<Debug>()
        .name("engine.Debug")
        .function("Log", [](std::string m) { engine::Debug::Log(m); })
        .function("LogWarning", [](std::string m) { engine::Debug::LogWarning(m); })
        .function("LogError", [](std::string m) { engine::Debug::LogError(m); });
    // A class bound above also needs an entry here to be published. Bases are listed before the
    // classes derived from them.
    for (const ClassInfoBase* cls :
         {&classInfo<engine::Object>(), &classInfo<Transform>(), &classInfo<engine::GameObject>(),
          &classInfo<engine::Component>(), &classInfo<engine::Behaviour>(), &classInfo<Time>(),
          &classInfo<Debug>()})
        publishClass(L, *cls);
}

}  // namespace detail
}  // namespace script
