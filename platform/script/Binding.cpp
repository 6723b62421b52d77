/*
 * Exposes C++ classes to Lua. A bound object is a userdata holding a Box, whose metatable finds
 * members through the class's ClassInfoBase and its bases; a class itself becomes a table whose
 * metatable serves the static members. Functions that can fail push a message and return a
 * negative count, and a thin outer function then calls raise. This split matters because lua_error
 * may leave by a long jump that skips C++ destructors, so strings and caught exceptions must be
 * gone by then. C++ exceptions are turned into such messages before they can reach Lua.
 */
#include "script/Binding.h"

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/Log.h"

namespace script::detail {

namespace {

// Marks the metatables of bound objects (key of a light-userdata entry).
const char kBoxMarker = 0;
// Metatable of C++ function holders.
const char kFunctionMeta = 0;

// A static inside a function is made on first use, so classes can register during static
// initialization in whatever order that runs.
std::unordered_map<std::type_index, ClassInfoBase*>& classesByType() {
    static std::unordered_map<std::type_index, ClassInfoBase*> classes;
    return classes;
}

// Strings as keys only; anything else is not a member name.
bool memberName(lua_State* L, int idx, std::string_view& out) {
    // The type is tested first because lua_tolstring would turn a number key into a string in
    // place. The view points into Lua's string and holds while the key stays on the stack.
    if (lua_type(L, idx) != LUA_TSTRING) return false;
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    out = std::string_view(s, n);
    return true;
}

int destroyedError(lua_State* L, const Box& b) {
    return pushError(L, "attempt to use a destroyed " + b.cls->name() + " object");
}

// The live object at 1 and its member named at 2 (read and write share it); kError when there is none.
int lookupMember(lua_State* L, Box*& b, const Member*& m, const ClassInfoBase*& owner) {
    b = toBox(L, 1);
    if (!b) return pushError(L, "not a bound object");
    if (!b->alive()) return destroyedError(L, *b);
    std::string_view key;
    if (!memberName(L, 2, key)) {
        return pushError(L, b->cls->name() + " has no member keyed by a " + typeName(L, 2));
    }
    m = b->cls->find(key, &owner);
    if (!m) return pushError(L, b->cls->name() + " has no member '" + std::string(key) + "'");
    return 0;
}

int indexImpl(lua_State* L) {
    Box* b = nullptr;
    const Member* m = nullptr;
    const ClassInfoBase* owner = nullptr;
    if (int err = lookupMember(L, b, m, owner); err < 0) return err;
    if (m->kind == Member::Kind::Method) {
        lua_pushlightuserdata(L, const_cast<Member*>(m));
        lua_pushlightuserdata(L, const_cast<ClassInfoBase*>(owner));
        // A method is read as a closure that carries the member and its declaring class. The
        // closure checks self again on each call, since a script may keep the method and call it
        // later on a destroyed object or one of another class.
        lua_pushcclosure(
            L,
            [](lua_State* L) -> int {
                int n = [](lua_State* L) -> int {
                    auto* m = static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(1)));
                    auto* owner = static_cast<const ClassInfoBase*>(lua_touserdata(L, lua_upvalueindex(2)));
                    Box* b = toBox(L, 1);
                    if (!b) {
                        return pushError(L, "calling '" + m->name + "' needs a " + owner->name() +
                                                " as self (use obj:" + m->name + "(...))");
                    }
                    if (!b->alive()) return destroyedError(L, *b);
                    void* self = b->cls->castTo(b->get(), *owner);
                    if (!self) {
                        return pushError(L, "calling '" + m->name + "' on a " + b->cls->name() + ", not a " +
                                                owner->name());
                    }
                    try {
                        return m->call(L, self, 2);
                    } catch (const std::exception& e) {
                        return pushError(L, m->name + ": " + e.what());
                    } catch (...) {
                        return pushError(L, m->name + ": C++ exception");
                    }
                }(L);
                return n < 0 ? raise(L) : n;
            },
            2);
        return 1;
    }
    // Members expect a pointer to the class that declared them, and a base may lie at another
    // address inside the object. The cast follows the same bases by which find reached the owner.
    void* self = b->cls->castTo(b->get(), *owner);
    try {
        return m->get(L, self);
    } catch (...) {
        return pushError(L, "reading '" + m->name + "' of " + b->cls->name() + " failed");
    }
}

int newindexImpl(lua_State* L) {
    Box* b = nullptr;
    const Member* m = nullptr;
    const ClassInfoBase* owner = nullptr;
    if (int err = lookupMember(L, b, m, owner); err < 0) return err;
    if (!m->set) return pushError(L, "'" + m->name + "' of " + b->cls->name() + " is read-only");
    void* self = b->cls->castTo(b->get(), *owner);
    try {
        if (!m->set(L, self, 3)) {
            return pushError(L, "cannot set '" + m->name + "' of " + b->cls->name() + " (" + m->type +
                                    " expected, got " + typeName(L, 3) + ")");
        }
    } catch (...) {
        return pushError(L, "setting '" + m->name + "' of " + b->cls->name() + " failed");
    }
    return 0;
}

int objIndex(lua_State* L) {
    int n = indexImpl(L);
    return n < 0 ? raise(L) : n;
}

int objNewindex(lua_State* L) {
    int n = newindexImpl(L);
    return n < 0 ? raise(L) : n;
}

// Two boxes pushed for one object are separate userdata, so they are compared by identity. This
// still works once the object is destroyed; a value that is not a box compares as unequal.
int objEq(lua_State* L) {
    Box* a = toBox(L, 1);
    Box* b = toBox(L, 2);
    lua_pushboolean(L, a && b && a->identity == b->identity);
    return 1;
}

int objToString(lua_State* L) {
    Box* b = toBox(L, 1);
    if (!b) {
        lua_pushstring(L, "bound object");
    } else if (!b->alive()) {
        lua_pushfstring(L, "%s (destroyed)", b->cls->name().c_str());
    } else {
        lua_pushfstring(L, "%s: %p", b->cls->name().c_str(), b->identity);
    }
    return 1;
}

// Ends the box without running its destructor twice if called again: the weak token is reset in place.
int objGc(lua_State* L) {
    if (Box* b = toBox(L, 1)) {
        b->token.reset();
        b->owned.reset();
        b->ptr = nullptr;
        b->forever = false;
    }
    return 0;
}

const ClassInfoBase* classOfTable(lua_State* L) {
    return static_cast<const ClassInfoBase*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Looks in the table of static functions (upvalue 2) first, then among the static properties. The
// raw lookup leaves its result on top of the stack: a function is returned as it is, a nil is
// popped.
int classIndexImpl(lua_State* L) {
    const ClassInfoBase* cls = classOfTable(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    std::string_view key;
    if (!memberName(L, 2, key))
        return pushError(L, "class " + cls->name() + " has no member keyed by a " + typeName(L, 2));
    const StaticMember* m = cls->findStatic(key);
    if (!m || !m->get)
        return pushError(L, "class " + cls->name() + " has no static member '" + std::string(key) + "'");
    try {
        return m->get(L);
    } catch (const std::exception& e) {
        return pushError(L, "reading '" + m->name + "' of class " + cls->name() + " failed: " + e.what());
    } catch (...) {
        return pushError(L, "reading '" + m->name + "' of class " + cls->name() + " failed");
    }
}

int classNewindexImpl(lua_State* L) {
    const ClassInfoBase* cls = classOfTable(L);
    std::string_view key;
    if (!memberName(L, 2, key))
        return pushError(L, "class " + cls->name() + " has no member keyed by a " + typeName(L, 2));
    const StaticMember* m = cls->findStatic(key);
    if (!m) return pushError(L, "class " + cls->name() + " has no static member '" + std::string(key) + "'");
    if (!m->set) return pushError(L, "'" + m->name + "' of class " + cls->name() + " is read-only");
    try {
        if (!m->set(L, 3)) {
            return pushError(L, "cannot set '" + m->name + "' of class " + cls->name() + " (" + m->type +
                                    " expected, got " + typeName(L, 3) + ")");
        }
    } catch (...) {
        return pushError(L, "setting '" + m->name + "' of class " + cls->name() + " failed");
    }
    return 0;
}

int classIndex(lua_State* L) {
    int n = classIndexImpl(L);
    return n < 0 ? raise(L) : n;
}

int classNewindex(lua_State* L) {
    int n = classNewindexImpl(L);
    return n < 0 ? raise(L) : n;
}

int classToString(lua_State* L) {
    lua_pushfstring(L, "class %s", classOfTable(L)->name().c_str());
    return 1;
}

struct GlobalClasses {
    std::vector<ClassPublisher> publishers;
    lua_State* state = nullptr;  // once the state is made
};

GlobalClasses& globalClasses() {
    static GlobalClasses g;
    return g;
}

// Leaves the class's metatable on the stack. It is built on first use and kept in the registry
// under the address of cls, so the class info must stay at that address.
void pushMetatable(lua_State* L, const ClassInfoBase& cls) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &cls) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 8);
    const luaL_Reg entries[] = {{"__index", objIndex}, {"__newindex", objNewindex},
                                {"__eq", objEq},       {"__tostring", objToString},
                                {"__gc", objGc},       {nullptr, nullptr}};
    luaL_setfuncs(L, entries, 0);
    lua_pushstring(L, cls.name().c_str());
    lua_setfield(L, -2, "__name");
    // Scripts cannot reach (and rewrite) the shared metatable through getmetatable.
    lua_pushstring(L, cls.name().c_str());
    lua_setfield(L, -2, "__metatable");
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kBoxMarker);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &cls);
}

using FunctionBox = std::function<int(lua_State*)>;

// Emptying the function frees what it captured and leaves a valid empty object, which callFunction
// reports as gone.
int functionGc(lua_State* L) {
    auto* f = static_cast<FunctionBox*>(lua_touserdata(L, 1));
    if (f) *f = nullptr;
    return 0;
}

int callFunction(lua_State* L) {
    int n = [](lua_State* L) -> int {
        auto* f = static_cast<FunctionBox*>(lua_touserdata(L, lua_upvalueindex(1)));
        if (!f || !*f) return pushError(L, "C++ function is gone");
        try {
            return (*f)(L);
        } catch (const std::exception& e) {
            return pushError(L, std::string("C++ exception: ") + e.what());
        } catch (...) {
            return pushError(L, "C++ exception");
        }
    }(L);
    return n < 0 ? raise(L) : n;
}

}  // namespace

int pushError(lua_State* L, std::string_view message) {
    lua_pushlstring(L, message.data(), message.size());
    return kError;
}

// Puts the script position in front of the message on top of the stack, giving for example
// "main.lua:12: not a bound object", and throws it. Does not return, so the caller must hold no
// C++ object that needs a destructor.
int raise(lua_State* L) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

std::string typeName(lua_State* L, int idx) {
    if (Box* b = toBox(L, idx)) return b->alive() ? b->cls->name() : "destroyed " + b->cls->name();
    return luaL_typename(L, idx);
}

void ClassInfoBase::addMember(Member m) {
    std::string key = m.name;
    members_.insert_or_assign(std::move(key), std::move(m));
}

void ClassInfoBase::addBase(const ClassInfoBase& base, void* (*upcast)(void*)) {
    for (const Base& b : bases_) {
        if (b.info == &base) return;
    }
    bases_.push_back({&base, upcast});
}

// The class's own members come first and so hide those of its bases; then the bases are searched
// depth first in the order they were added. On failure owner is left untouched.
const Member* ClassInfoBase::find(std::string_view name, const ClassInfoBase** owner) const {
    if (auto it = members_.find(name); it != members_.end()) {
        *owner = this;
        return &it->second;
    }
    for (const Base& b : bases_) {
        if (const Member* m = b.info->find(name, owner)) return m;
    }
    return nullptr;
}

// Walks up to target and applies each upcast on the way, so the pointer is adjusted step by step
// as multiple inheritance needs. Null means that target is neither this class nor among its bases.
void* ClassInfoBase::castTo(void* p, const ClassInfoBase& target) const {
    if (this == &target) return p;
    for (const Base& b : bases_) {
        if (void* q = b.info->castTo(b.upcast(p), target)) return q;
    }
    return nullptr;
}

bool ClassInfoBase::derivesFrom(const ClassInfoBase& target) const {
    if (this == &target) return true;
    for (const Base& b : bases_) {
        if (b.info->derivesFrom(target)) return true;
    }
    return false;
}

// The downcast is kept in the field that bases_ uses for an upcast. It must return null when the
// object is not of the derived class, because deepest takes a non-null result as a match.
void ClassInfoBase::addDerived(const ClassInfoBase& derived, void* (*downcast)(void*)) {
    for (const Base& d : derived_) {
        if (d.info == &derived) return;
    }
    derived_.push_back({&derived, downcast});
}

// Goes down one level at a time until no registered derived class accepts the object. For a Leaf
// seen as Base, with Mid between them, cls goes from Base to Mid to Leaf and p is converted along
// with it, so the two match on return. Among siblings the first match wins.
const ClassInfoBase* ClassInfoBase::deepest(void*& p) const {
    const ClassInfoBase* cls = this;
    for (bool found = true; found;) {
        found = false;
        for (const Base& d : cls->derived_) {
            if (void* q = d.upcast(p)) {
                cls = d.info;
                p = q;
                found = true;
                break;
            }
        }
    }
    return cls;
}

void markSource(lua_State* L, void* source) {
    if (Box* b = toBox(L, -1)) {
        b->source = source;
        b->sourceEpoch = hotfixEpoch;
    }
}

// A source marked in epoch 3 is returned for a since of 3 and refused for 4. Null is also returned
// when the value is no box, has no source, or its class does not derive from target.
void* sourceSince(lua_State* L, int idx, const ClassInfoBase& target, std::uint64_t since) {
    Box* b = toBox(L, idx);
    if (!b || !b->source || b->sourceEpoch < since) return nullptr;
    return b->cls->castTo(b->source, target);
}

bool isView(lua_State* L, int idx) {
    Box* b = toBox(L, idx);
    return b && b->resolve;
}

bool ownedCopy(lua_State* L, int idx) {
    Box* b = toBox(L, idx);
    return b && b->owned;
}

Life ownerLife(lua_State* L, int idx) {
    Box* b = toBox(L, idx);
    if (!b || !b->alive()) return {};
    return b->life();
}

void ClassInfoBase::addStatic(StaticMember m) {
    std::string key = m.name;
    statics_.insert_or_assign(std::move(key), std::move(m));
}

const StaticMember* ClassInfoBase::findStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

// Makes the tables for a dotted name and gives the last one the class metatable.
// "engine.UI.Button" walks from the globals through engine and UI to Button, creating what is
// absent and reusing what is there. If a part is taken by something other than a table, the error
// is logged and the class is not published.
void publishClass(lua_State* L, const ClassInfoBase& cls) {
    const std::string& name = cls.name();
    lua_checkstack(L, 8);
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        const std::string part =
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        // Raw access, because a table on the way may itself be a class table, whose __index would
        // raise an error for a name it does not know.
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, copy of the table, so -4 is the parent. The
            // store pops the key and the copy and leaves the new table on top.
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            std::string taken = luaL_typename(L, -1);
            lua_settop(L, top);
            logError("class table " + name + ": '" + part + "' is taken by a " + taken);
            return;
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    lua_createtable(L, 0, 4);
    const luaL_Reg entries[] = {{"__index", classIndex},
                                {"__newindex", classNewindex},
                                {"__tostring", classToString},
                                {nullptr, nullptr}};
    lua_pushlightuserdata(L, const_cast<ClassInfoBase*>(&cls));
    // The functions sit apart from the class table, so a script cannot overwrite one.
    lua_createtable(L, 0, static_cast<int>(cls.statics().size()));
    for (const auto& [key, m] : cls.statics()) {
        // Properties are skipped here, as classIndexImpl reads them through findStatic on each
        // access. The functions keep a pointer to their member, so the class info must outlive the
        // state.
        if (!m.call) continue;
        const StaticMember* member = &m;
        pushFunction(L, [member](lua_State* L) { return member->call(L); });
        lua_setfield(L, -2, key.c_str());
    }
    // Gives the class info and the function table to the metamethods as upvalues 1 and 2, and pops
    // both.
    luaL_setfuncs(L, entries, 2);
    lua_pushstring(L, ("class " + name).c_str());
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_settop(L, top);
}

// Works before and after the state exists: the publisher is kept for publishGlobalClasses, and
// also runs at once when there is a state already.
void addGlobalClass(ClassPublisher publish) {
    GlobalClasses& g = globalClasses();
    g.publishers.push_back(publish);
    if (g.state) publish(g.state);
}

void publishGlobalClasses(lua_State* L) {
    GlobalClasses& g = globalClasses();
    g.state = L;
    // A publisher may register more (a binding naming another global class).
    for (size_t i = 0; i < g.publishers.size(); ++i)
        g.publishers[i](L);
}

void registerClass(ClassInfoBase& info) {
    classesByType()[info.type()] = &info;
}

const ClassInfoBase* findClass(const std::type_info& type) {
    auto& classes = classesByType();
    auto it = classes.find(std::type_index(type));
    return it == classes.end() ? nullptr : it->second;
}

// Returns null unless the value is a full userdata whose metatable has the marker entry, so
// userdata from other libraries is not taken for a Box. Both pushed values are popped before idx
// is used again; otherwise a relative index such as -1 would name the wrong value.
Box* toBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kBoxMarker);
    const bool ours = lua_toboolean(L, -1);
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(lua_touserdata(L, idx)) : nullptr;
}

void pushBox(lua_State* L, void* ptr, const void* identity, const ClassInfoBase& cls, Life life,
             void* (*resolve)(void*)) {
    lua_checkstack(L, 4);
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    // Lua owns this memory and knows nothing of the C++ object in it, so what the box holds is
    // released by objGc through __gc.
    new (mem) Box{ptr, identity, &cls, std::move(life.token), life.forever, std::move(life.owned), resolve};
    pushMetatable(L, cls);
    // Set once the metatable is complete: Lua marks a value for finalizing only if __gc is present
    // at this point.
    lua_setmetatable(L, -2);
}

void pushFunction(lua_State* L, std::function<int(lua_State*)> fn) {
    lua_checkstack(L, 4);
    void* mem = lua_newuserdatauv(L, sizeof(FunctionBox), 0);
    new (mem) FunctionBox(std::move(fn));
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kFunctionMeta) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 2);
        lua_pushcfunction(L, functionGc);
        lua_setfield(L, -2, "__gc");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kFunctionMeta);
    }
    lua_setmetatable(L, -2);
    // The holder becomes the closure's only upvalue, so the C++ function lives as long as the Lua
    // function that calls it.
    lua_pushcclosure(L, callFunction, 1);
}

}  // namespace script::detail
