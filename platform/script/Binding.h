#pragma once

// Conversion of C++ values to and from Lua, and the per-class binding of C++ objects.
//
// A class declares its script-visible members once, either in a static member
//     static void scriptBind(script::Binder<Hero>& b) { b.field("hp", &Hero::hp).method("hit", &Hero::hit); }
// or from outside with script::bindClass<Hero>().field(...). Objects reach Lua as userdata
// holding the pointer and a liveness token; using an object whose token expired raises a Lua error.

#include <lua.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/Object.h"
#include "script/Hotfix.h"

namespace script {

class Ref;
template <class T>
class Binder;

// A pointer pushed with a liveness token chosen by the caller, or marked as never dying.
template <class T>
struct Object {
    T* ptr = nullptr;
    std::weak_ptr<const void> token;
    bool forever = false;
};
template <class T>
Object<T> object(T* ptr, std::weak_ptr<const void> token) {
    return {ptr, std::move(token), false};
}
template <class T>
Object<T> forever(T* ptr) {
    return {ptr, {}, true};
}

// Objects whose class has this are pushed with its token automatically.
template <class T>
concept HasAliveToken = requires(const T& t) {
    { t.aliveToken() } -> std::convertible_to<std::weak_ptr<const void>>;
};
// A class may declare `static constexpr bool scriptNeverDies = true;` for objects that live for the run.
template <class T>
concept NeverDies = requires {
    requires T::scriptNeverDies;
};

template <class T>
struct Convert;

// Pushes t[key] without metamethods: a conversion must not run script code (an error there would
// jump over the C++ frames of the read).
inline void rawField(lua_State* L, int table, const char* key) {
    table = lua_absindex(L, table);
    lua_pushstring(L, key);
    lua_rawget(L, table);
}

namespace detail {

// C functions handed to Lua report failure by pushing the message and returning kError; the
// outer trampoline raises it once no C++ frame with destructors is left (lua_error longjmps).
inline constexpr int kError = -1;
int pushError(lua_State* L, std::string_view message);
int raise(lua_State* L);

// The Lua type of a value for messages; bound objects give their class name.
std::string typeName(lua_State* L, int idx);

struct Member {
    enum class Kind { Field, Method };
    Kind kind = Kind::Field;
    std::string name;
    std::string type;  // expected value type, for messages
    std::function<int(lua_State*, void* self)> get;
    std::function<bool(lua_State*, void* self, int valueIdx)> set;  // empty: read-only
    std::function<int(lua_State*, void* self, int firstArg)> call;
};

// A static member of a class table: a function (`call`, kError protocol, arguments from 1) or a
// value read through `get` and written through `set` (empty: read-only).
struct StaticMember {
    std::string name;
    std::string type;
    std::function<int(lua_State*)> call;
    std::function<int(lua_State*)> get;
    std::function<bool(lua_State*, int valueIdx)> set;
};

class ClassInfoBase {
public:
    ClassInfoBase(std::type_index type, std::string name) : type_(type), name_(std::move(name)) {}
    ClassInfoBase(const ClassInfoBase&) = delete;
    ClassInfoBase& operator=(const ClassInfoBase&) = delete;

    std::type_index type() const { return type_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    void addMember(Member m);
    void addBase(const ClassInfoBase& base, void* (*upcast)(void*));
    // A member of this class or of a base (nearest first); `owner` receives the declaring class.
    const Member* find(std::string_view name, const ClassInfoBase** owner) const;
    // A pointer to this class as a pointer to `target` (this class or a base), or null when unrelated.
    void* castTo(void* p, const ClassInfoBase& target) const;
    bool derivesFrom(const ClassInfoBase& target) const;
    // A class bound with this one as a base, and how to tell whether an object of this class is one.
    void addDerived(const ClassInfoBase& derived, void* (*downcast)(void*));
    // The deepest bound class the object at `p` (a pointer to this class) is, with the pointer adjusted.
    const ClassInfoBase* deepest(void*& p) const;
    void addStatic(StaticMember m);
    const StaticMember* findStatic(std::string_view name) const;
    const std::map<std::string, StaticMember, std::less<>>& statics() const { return statics_; }

private:
    struct Base {
        const ClassInfoBase* info;
        void* (*upcast)(void*);
    };
    std::type_index type_;
    std::string name_;
    std::map<std::string, Member, std::less<>> members_;
    std::map<std::string, StaticMember, std::less<>> statics_;
    std::vector<Base> bases_;
    std::vector<Base> derived_;  // `upcast` holds the checked downcast here
};

// Classes known by their dynamic type, so a base pointer to a bound derived object shows it whole.
void registerClass(ClassInfoBase& info);
const ClassInfoBase* findClass(const std::type_info& type);

// The class table of a binding under its dotted name in the globals ("MVC.AppReg" is MVC.AppReg):
// its static functions and values. An existing table there is reused.
void publishClass(lua_State* L, const ClassInfoBase& cls);
// Classes whose tables every script sees: published when the state is made (at once when it is made
// already).
using ClassPublisher = void (*)(lua_State*);
void addGlobalClass(ClassPublisher publish);
void publishGlobalClasses(lua_State* L);

// How long a pushed object stays usable: while `token` lives, for the run (`forever`), or as long as
// the script holds it (`owned`, a copy the box keeps).
struct Life {
    std::weak_ptr<const void> token;
    bool forever = false;
    std::shared_ptr<const void> owned;
};

struct Box {
    void* ptr;
    const void* identity;
    const ClassInfoBase* cls;
    std::weak_ptr<const void> token;
    bool forever;
    std::shared_ptr<const void> owned;
    // A view of a slot that may hold the object or not (a record in std::optional): `ptr` is the slot
    // and the object is looked up on every use, after the owner's life is checked.
    void* (*resolve)(void* slot) = nullptr;
    // For a copy made from a record a C++ call handed out: that record, and when (see hotfixEpoch).
    void* source = nullptr;
    std::uint64_t sourceEpoch = 0;
    bool ownerAlive() const { return ptr != nullptr && (forever || owned || !token.expired()); }
    void* get() const { return resolve ? resolve(ptr) : ptr; }
    bool alive() const { return ownerAlive() && get() != nullptr; }
    Life life() const { return {token, forever, owned}; }
};
// The bound object at idx, or null when the value is not one.
Box* toBox(lua_State* L, int idx);
void pushBox(lua_State* L, void* ptr, const void* identity, const ClassInfoBase& cls, Life life,
             void* (*resolve)(void*) = nullptr);
// Counts hot-fix calls: a copy made since the start of a call came from a record that call's C++ handed
// out, so the call may give that record back as its pointer result (a replacement wrapping a getter).
inline std::uint64_t hotfixEpoch = 0;
// Marks the copy on top of the stack as made from `source`.
void markSource(lua_State* L, void* source);
// The record a copy at idx was made from, as a pointer to `target`, when the copy was made at or after
// `since`; null otherwise.
void* sourceSince(lua_State* L, int idx, const ClassInfoBase& target, std::uint64_t since);
// Whether the object at idx is a view of a slot (its parts go with the slot, not with its owner).
bool isView(lua_State* L, int idx);
// Whether the value at idx is a copy that only the script keeps alive (a record handed over by value):
// C++ must not keep a pointer to it past the call that gets it.
bool ownedCopy(lua_State* L, int idx);
// The life of the object at idx, for what it hands out of itself (its records, its sub-objects):
// they read as destroyed once it is. A value that is no live object gives an expired life.
Life ownerLife(lua_State* L, int idx);

// A C++ callable as a Lua function: `fn` follows the kError protocol.
void pushFunction(lua_State* L, std::function<int(lua_State*)> fn);

template <class T>
std::string defaultName() {
    return engine::typeName<T>();
}

template <class P>
struct BinderArg;
template <class B>
struct BinderArg<void (*)(Binder<B>&)> {
    using type = B;
};

template <class T>
void fillClassInfo(ClassInfoBase& info);

// The binding of T once classInfo<T>() has made it. Reading a T* needs no more than this, so a
// layer that only declares T (a hot-fix hook answering a class of a higher layer) reads one too;
// before the binding is made no Lua value can be a T.
template <class T>
inline const ClassInfoBase* madeClassInfo = nullptr;

}  // namespace detail

// The binding of T, made on first use. The info exists before its members are
// declared, so two classes whose bindings name each other do not recurse.
template <class T>
detail::ClassInfoBase& classInfo() {
    static detail::ClassInfoBase* info = nullptr;
    if (!info) {
        // Kept for the run, like the Lua state whose metatables point at it.
        info = new detail::ClassInfoBase(typeid(T), detail::defaultName<T>());
        detail::madeClassInfo<T> = info;
        detail::registerClass(*info);
        detail::fillClassInfo<T>(*info);
    }
    return *info;
}

// ---- value conversions --------------------------------------------------------------------------
// Convert<T>: name() for messages, push(L, v), read(L, idx, out) -> false when the value does not fit
// (out untouched). Reads are strict: no string/number coercion, integers must be exact and in range.

template <>
struct Convert<bool> {
    static std::string name() { return "boolean"; }
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool read(lua_State* L, int idx, bool& out) {
        if (lua_type(L, idx) != LUA_TBOOLEAN) return false;
        out = lua_toboolean(L, idx) != 0;
        return true;
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct Convert<T> {
    static std::string name() { return "integer"; }
    static void push(lua_State* L, T v) {
        if (std::in_range<lua_Integer>(v)) {
            lua_pushinteger(L, static_cast<lua_Integer>(v));
        } else {
            lua_pushnumber(L, static_cast<lua_Number>(v));
        }
    }
    static bool read(lua_State* L, int idx, T& out) {
        if (lua_type(L, idx) != LUA_TNUMBER) return false;
        int isInteger = 0;
        lua_Integer v = lua_tointegerx(L, idx, &isInteger);
        if (!isInteger || !std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
};

// Enumerations travel as their integer values; a read must name one in the underlying type's range.
template <class T>
requires std::is_enum_v<T>
struct Convert<T> {
    using U = std::underlying_type_t<T>;
    static std::string name() { return "integer"; }
    static void push(lua_State* L, T v) { Convert<U>::push(L, static_cast<U>(v)); }
    static bool read(lua_State* L, int idx, T& out) {
        U v{};
        if (!Convert<U>::read(L, idx, v)) return false;
        out = static_cast<T>(v);
        return true;
    }
};

template <std::floating_point T>
struct Convert<T> {
    static std::string name() { return "number"; }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool read(lua_State* L, int idx, T& out) {
        if (lua_type(L, idx) != LUA_TNUMBER) return false;
        out = static_cast<T>(lua_tonumber(L, idx));
        return true;
    }
};

template <>
struct Convert<std::string> {
    static std::string name() { return "string"; }
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool read(lua_State* L, int idx, std::string& out) {
        if (lua_type(L, idx) != LUA_TSTRING) return false;
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        out.assign(s, n);
        return true;
    }
};

// Reads point into the Lua string: valid while that value stays on the stack (a call's arguments).
template <>
struct Convert<std::string_view> {
    static std::string name() { return "string"; }
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool read(lua_State* L, int idx, std::string_view& out) {
        if (lua_type(L, idx) != LUA_TSTRING) return false;
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        out = std::string_view(s, n);
        return true;
    }
};

template <>
struct Convert<const char*> {
    static std::string name() { return "string"; }
    static void push(lua_State* L, const char* v) {
        if (v) {
            lua_pushstring(L, v);
        } else {
            lua_pushnil(L);
        }
    }
};

template <>
struct Convert<std::nullptr_t> {
    static std::string name() { return "nil"; }
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

// Any Lua value kept by reference; nil reads as the none reference.
template <class T>
requires std::same_as<T, Ref>
struct Convert<T> {
    static std::string name() { return "value"; }
    static void push(lua_State* L, const T& v) { v.push(L); }
    static bool read(lua_State* L, int idx, T& out) {
        out = T::fromStack(L, idx);
        return true;
    }
};

template <class T>
void pushObject(lua_State* L, T* p, detail::Life life) {
    using U = std::remove_const_t<T>;
    if (!p) {
        lua_pushnil(L);
        return;
    }
    U* q = const_cast<U*>(p);
    const detail::ClassInfoBase& cls = classInfo<U>();
    if constexpr (std::is_polymorphic_v<U>) {
        void* most = dynamic_cast<void*>(q);
        const detail::ClassInfoBase* dyn = detail::findClass(typeid(*q));
        if (dyn && dyn != &cls && dyn->derivesFrom(cls)) {
            detail::pushBox(L, most, most, *dyn, std::move(life));
        } else if (!dyn) {
            // An unbound class: show the deepest bound class it derives from.
            void* p = q;
            const detail::ClassInfoBase* best = cls.deepest(p);
            detail::pushBox(L, p, most, *best, std::move(life));
        } else {
            detail::pushBox(L, q, most, cls, std::move(life));
        }
    } else {
        detail::pushBox(L, q, q, cls, std::move(life));
    }
}
template <class T>
void pushObject(lua_State* L, T* p, std::weak_ptr<const void> token, bool forever) {
    pushObject(L, p, detail::Life{std::move(token), forever, {}});
}

// Bound objects; nil reads as a null pointer. A destroyed object or one of an unrelated class does not read.
template <class T>
requires std::is_class_v<T>
struct Convert<T*> {
    using U = std::remove_const_t<T>;
    static std::string name() {
        if (const detail::ClassInfoBase* cls = detail::madeClassInfo<U>) return cls->name();
        std::string pointer = engine::demangledTypeName(typeid(U*).name());
        return pointer.substr(0, pointer.find_last_not_of('*') + 1);
    }
    static void push(lua_State* L, T* p) {
        static_assert(HasAliveToken<U> || NeverDies<U>,
                      "this class has no aliveToken(): push it through script::object(ptr, token) or "
                      "script::forever(ptr), or declare scriptNeverDies");
        if constexpr (HasAliveToken<U>) {
            pushObject(L, p, p ? std::weak_ptr<const void>(p->aliveToken()) : std::weak_ptr<const void>{},
                       false);
        } else {
            pushObject(L, p, {}, true);
        }
    }
    static bool read(lua_State* L, int idx, T*& out) {
        if (lua_isnoneornil(L, idx)) {
            out = nullptr;
            return true;
        }
        detail::Box* b = detail::toBox(L, idx);
        const detail::ClassInfoBase* cls = detail::madeClassInfo<U>;
        if (!b || !b->alive() || !cls) return false;
        void* p = b->cls->castTo(b->get(), *cls);
        if (!p) return false;
        out = static_cast<U*>(p);
        return true;
    }
};

template <class T>
struct Convert<Object<T>> {
    static std::string name() { return Convert<T*>::name(); }
    static void push(lua_State* L, const Object<T>& o) { pushObject(L, o.ptr, o.token, o.forever); }
};

// Records: copyable bound classes without a liveness token of their own (player records, table rows).
// A record handed over by value reaches the script as a copy it keeps; one reached through its
// owner (a field of a proxy) is the owner's own, written through, and lives as long as the owner.
template <class T>
inline constexpr bool isRecord = requires {
    &T::scriptBind;
};  // specialise for records bound from outside
template <class T>
concept Record = std::is_class_v<T> && std::is_copy_constructible_v<T> && !HasAliveToken<T> && isRecord<T>;

template <class T>
requires Record<T>
struct Convert<T> {
    static std::string name() { return Convert<T*>::name(); }
    static void push(lua_State* L, const T& v) {
        auto copy = std::make_shared<T>(v);
        T* p = copy.get();
        pushObject(L, p, detail::Life{{}, false, std::move(copy)});
    }
    static bool read(lua_State* L, int idx, T& out) {
        T* p = nullptr;
        if (!Convert<T*>::read(L, idx, p) || !p) return false;
        out = *p;
        return true;
    }
};

// A record held in std::optional, seen through its owner: the owner's own record while the slot holds
// one (reads and writes reach it), "destroyed" once the slot is empty or the owner is gone.
template <class T>
struct IsOptionalRecord : std::false_type {};
template <class R>
requires Record<R>
struct IsOptionalRecord<std::optional<R>> : std::true_type {
    using Value = R;
};

template <class R>
void pushOptionalView(lua_State* L, std::optional<R>* slot, detail::Life life) {
    if (!slot || !slot->has_value()) {
        lua_pushnil(L);
        return;
    }
    detail::pushBox(L, slot, slot, classInfo<R>(), std::move(life), [](void* s) -> void* {
        auto* o = static_cast<std::optional<R>*>(s);
        return o->has_value() ? &**o : nullptr;
    });
}

// Lists as sequence tables (1..n); a read needs every entry to convert.
template <class T>
struct Convert<std::vector<T>> {
    static std::string name() { return "table of " + Convert<T>::name() + "s"; }
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            lua_checkstack(L, 4);
            if constexpr (std::is_same_v<T, bool>) {
                Convert<bool>::push(L, static_cast<bool>(v[i]));
            } else {
                Convert<T>::push(L, v[i]);
            }
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
    }
    static bool read(lua_State* L, int idx, std::vector<T>& out) {
        idx = lua_absindex(L, idx);
        if (lua_type(L, idx) != LUA_TTABLE) return false;
        std::vector<T> values;
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, idx));
        values.reserve(static_cast<size_t>(n));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            T v{};
            const bool ok = Convert<T>::read(L, -1, v);
            lua_pop(L, 1);
            if (!ok) return false;
            values.push_back(std::move(v));
        }
        out = std::move(values);
        return true;
    }
};

namespace detail {

template <class V>
concept Pushable = requires(lua_State* L, const V& v) {
    Convert<V>::push(L, v);
};
template <class V>
concept Readable = requires(lua_State* L, V& v) {
    { Convert<V>::read(L, 1, v) } -> std::same_as<bool>;
};

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = C;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

template <class F>
concept Callable = std::is_function_v<std::remove_pointer_t<F>> || requires {
    &F::operator();
};

template <class Tuple>
struct TupleTail;
template <class H, class... A>
struct TupleTail<std::tuple<H, A...>> {
    using type = std::tuple<A...>;
};

template <class Tuple>
struct ValueTuple;
template <class... A>
struct ValueTuple<std::tuple<A...>> {
    using type = std::tuple<std::remove_cvref_t<A>...>;
};

template <class V>
void pushValue(lua_State* L, const V& v);

template <class V>
bool readArg(lua_State* L, int idx, V& out, int argNo, const std::string& where) {
    static_assert(Readable<V>, "this argument type does not convert from a Lua value");
    static_assert(!std::is_pointer_v<V> || std::is_class_v<std::remove_pointer_t<V>>,
                  "pointer arguments must point to bound classes");
    if (Convert<V>::read(L, idx, out)) return true;
    pushError(L, "bad argument #" + std::to_string(argNo) + " to '" + where + "' (" + Convert<V>::name() +
                     " expected, got " + typeName(L, idx) + ")");
    return false;
}

template <class Values, std::size_t... I>
bool readArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] Values& values,
              [[maybe_unused]] const std::string& where, std::index_sequence<I...>) {
    return (readArg(L, first + static_cast<int>(I), std::get<I>(values), static_cast<int>(I) + 1, where) &&
            ...);
}

template <class V>
void pushValue(lua_State* L, const V& v);

// Runs `f` (the hooked method's own body) with the slot's bypass raised for the hook it enters first;
// the bypass is dropped afterwards whatever happens.
template <class F, class... A>
decltype(auto) callOriginal(HotfixSlot& slot, F& f, A&&... a) {
    struct Bypass {
        HotfixSlot& slot;
        ~Bypass() { slot.bypassNext(false); }
    } bypass{slot};
    slot.bypassNext(true);
    return f(std::forward<A>(a)...);
}

// A value handed out by an object (at stack index Owner) or, with Owner 0, by a free function. A
// pointer to a record gives a copy: the record may sit in a container or slot that changes long before
// its owner goes. Pointers to other classes without a token of their own (an object's parts, such as a
// transform or an event list) live as long as their owner, so a free function cannot hand one out.
template <int Owner, class V>
void pushResult(lua_State* L, const V& v) {
    using D = std::decay_t<const V&>;
    if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
        using U = std::remove_const_t<std::remove_pointer_t<D>>;
        if constexpr (Record<U>) {
            if (v) {
                Convert<U>::push(L, *v);
                markSource(L, const_cast<U*>(v));
            } else {
                lua_pushnil(L);
            }
        } else if constexpr (!HasAliveToken<U> && !NeverDies<U>) {
            static_assert(Owner > 0,
                          "a free function cannot hand out a pointer to a class without aliveToken(): return "
                          "script::object(ptr, token), the owner, or a copy");
            pushObject(L, v, ownerLife(L, Owner));
        } else {
            pushValue(L, v);
        }
    } else {
        pushValue(L, v);
    }
}

// Reads the arguments typed by `Args` from `first` on, calls `f` with them and pushes its result.
template <class R, class Args, int Owner = 0, class F>
int invoke(lua_State* L, int first, const std::string& where, F&& f) {
    using Values = typename ValueTuple<Args>::type;
    static_assert(!std::is_reference_v<R> || std::is_const_v<std::remove_reference_t<R>>,
                  "results are returned to Lua by value");
    Values values;
    if (!readArgs(L, first, values, where, std::make_index_sequence<std::tuple_size_v<Values>>{})) {
        return kError;
    }
    if constexpr (std::is_void_v<R>) {
        std::apply(f, std::move(values));
        return 0;
    } else {
        pushResult<Owner>(L, std::apply(f, std::move(values)));
        return 1;
    }
}

template <class F>
std::function<int(lua_State*)> wrapFunction(F f) {
    using Tr = FnTraits<F>;
    return [f = std::move(f)](lua_State* L) mutable -> int {
        return invoke<typename Tr::Ret, typename Tr::Args>(L, 1, "function", f);
    };
}

template <class V>
void pushValue(lua_State* L, const V& v) {
    using D = std::decay_t<const V&>;  // string literals become const char*
    if constexpr (Pushable<D>) {
        Convert<D>::push(L, v);
    } else if constexpr (Callable<D>) {
        pushFunction(L, wrapFunction(D(v)));
    } else {
        static_assert(Pushable<D>, "this type does not convert to a Lua value");
    }
}

// Liveness for pointers handed to Lua as call arguments when their class has no token of its own:
// they stay usable for the duration of the call and read as destroyed afterwards.
class CallScope {
public:
    CallScope() = default;
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    std::weak_ptr<const void> token() {
        if (!life_) life_.emplace();
        return life_->token();
    }

private:
    std::optional<engine::Lifetime> life_;  // made on first use: most calls pass no such pointer
};

template <class A>
void pushArg(lua_State* L, const A& a, CallScope& scope) {
    using D = std::decay_t<const A&>;
    if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
        using U = std::remove_const_t<std::remove_pointer_t<D>>;
        if constexpr (HasAliveToken<U> || NeverDies<U>) {
            Convert<D>::push(L, a);
        } else {
            pushObject(L, a, scope.token(), false);
        }
    } else {
        pushValue(L, a);
    }
}

}  // namespace detail

// ---- class binding ------------------------------------------------------------------------------

template <class T>
class Binder {
public:
    explicit Binder(detail::ClassInfoBase& info) : info_(info) {}

    // The class name shown to scripts (default: T::kTypeName, else the C++ name in dotted form).
    Binder& name(std::string text) {
        info_.setName(std::move(text));
        return *this;
    }

    // Scripts see B's members on T objects, and T objects convert to B pointers.
    template <class B>
    Binder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>() needs a base class of T");
        info_.addBase(classInfo<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        if constexpr (std::is_polymorphic_v<B>) {
            classInfo<B>().addDerived(info_,
                                      [](void* p) -> void* { return dynamic_cast<T*>(static_cast<B*>(p)); });
        }
        return *this;
    }

    // A data member, read and written by scripts (read-only when it is const).
    template <class C, class M>
    Binder& field(std::string_view name, M C::*member) {
        static_assert(std::is_member_object_pointer_v<M C::*>, "field() takes a data member; see method()");
        static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base");
        using V = std::remove_cv_t<M>;
        static_assert(!std::is_same_v<V, std::string_view>,
                      "a string_view field would dangle: use std::string");
        if constexpr (IsOptionalRecord<V>::value) {
            // nil empties the slot; a record is copied in.
            using R = typename IsOptionalRecord<V>::Value;
            detail::Member m = makeMember(name, detail::Member::Kind::Field, Convert<R>::name() + " or nil");
            m.get = [member](lua_State* L, void* self) {
                V& slot = static_cast<T*>(self)->*member;
                if (detail::isView(L, 1)) {
                    // Inside a view: a copy, as the outer slot may empty before the owner goes.
                    if (slot) {
                        Convert<R>::push(L, *slot);
                    } else {
                        lua_pushnil(L);
                    }
                } else {
                    pushOptionalView(L, &slot, detail::ownerLife(L, 1));
                }
                return 1;
            };
            if constexpr (!std::is_const_v<M>) {
                m.set = [member](lua_State* L, void* self, int idx) {
                    V& slot = static_cast<T*>(self)->*member;
                    if (lua_isnil(L, idx)) {
                        slot.reset();
                        return true;
                    }
                    R v{};
                    if (!Convert<R>::read(L, idx, v)) return false;
                    slot = std::move(v);
                    return true;
                };
            }
            info_.addMember(std::move(m));
            return *this;
        } else {
            return plainField(name, member);
        }
    }

private:
    template <class C, class M>
    Binder& plainField(std::string_view name, M C::*member) {
        using V = std::remove_cv_t<M>;
        detail::Member m = makeMember(name, detail::Member::Kind::Field, Convert<V>::name());
        m.get = [member](lua_State* L, void* self) {
            if constexpr (Record<V>) {
                // The object's own record, not a copy: reads and writes reach it (a copy inside a view,
                // which may go before its owner does).
                if (detail::isView(L, 1)) {
                    Convert<V>::push(L, static_cast<T*>(self)->*member);
                } else {
                    pushObject(L, &(static_cast<T*>(self)->*member), detail::ownerLife(L, 1));
                }
            } else {
                detail::pushResult<1>(L, static_cast<T*>(self)->*member);
            }
            return 1;
        };
        if constexpr (!std::is_const_v<M>) {
            static_assert(detail::Readable<V>, "this field type does not convert from a Lua value");
            m.set = [member](lua_State* L, void* self, int idx) {
                V v{};
                if constexpr (std::is_pointer_v<V>) {
                    if (detail::ownedCopy(L, idx)) return false;  // the field would outlive the copy
                }
                if (!Convert<V>::read(L, idx, v)) return false;
                static_cast<T*>(self)->*member = std::move(v);
                return true;
            };
        }
        info_.addMember(std::move(m));
        return *this;
    }

public:
    // A data member scripts may read but not write.
    template <class C, class M>
    Binder& readonly(std::string_view name, M C::*member) {
        return field(name, static_cast<const M C::*>(member));
    }

    // A member function (of T or a base), or a callable taking T& or T* first; called as obj:name(...).
    template <class F>
    Binder& method(std::string_view name, F fn) {
        detail::Member m = makeMember(name, detail::Member::Kind::Method, "method");
        if constexpr (std::is_member_function_pointer_v<F>) {
            using Tr = detail::FnTraits<F>;
            static_assert(std::is_base_of_v<typename Tr::Class, T>, "the method must belong to T or a base");
            m.call = [fn, where = m.name](lua_State* L, void* self, int first) {
                T* obj = static_cast<T*>(self);
                return detail::invoke<typename Tr::Ret, typename Tr::Args, 1>(
                    L, first, where, [obj, fn](auto&&... a) -> decltype(auto) {
                        return (obj->*fn)(std::forward<decltype(a)>(a)...);
                    });
            };
        } else {
            using Tr = detail::FnTraits<F>;
            using First = std::tuple_element_t<0, typename Tr::Args>;
            using Rest = typename detail::TupleTail<typename Tr::Args>::type;
            static_assert(
                std::is_convertible_v<T*, std::remove_reference_t<First>> || std::is_convertible_v<T&, First>,
                "a callable method takes the object (T& or T*) first");
            m.call = [fn, where = m.name](lua_State* L, void* self, int first) mutable {
                T* obj = static_cast<T*>(self);
                return detail::invoke<typename Tr::Ret, Rest, 1>(
                    L, first, where, [obj, &fn](auto&&... a) -> decltype(auto) {
                        if constexpr (std::is_pointer_v<std::remove_reference_t<First>>) {
                            return fn(obj, std::forward<decltype(a)>(a)...);
                        } else {
                            return fn(*obj, std::forward<decltype(a)>(a)...);
                        }
                    });
            };
        }
        info_.addMember(std::move(m));
        return *this;
    }

    // A value read through `getter` and written through `setter` (omitted: read-only). Each is a member
    // function of T or a base, or a callable taking T& first.
    template <class G, class S = std::nullptr_t>
    Binder& property(std::string_view name, G getter, S setter = nullptr) {
        using V = std::remove_cvref_t<decltype(callGetter(getter, std::declval<T*>()))>;
        detail::Member m = makeMember(name, detail::Member::Kind::Field, Convert<V>::name());
        m.get = [getter](lua_State* L, void* self) {
            detail::pushResult<1>(L, callGetter(getter, static_cast<T*>(self)));
            return 1;
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using Tr = detail::FnTraits<S>;
            using Arg = std::remove_cvref_t<
                std::tuple_element_t<std::is_member_function_pointer_v<S> ? 0 : 1, typename Tr::Args>>;
            m.set = [setter](lua_State* L, void* self, int idx) {
                Arg v{};
                if (!Convert<Arg>::read(L, idx, v)) return false;
                T* obj = static_cast<T*>(self);
                if constexpr (std::is_member_function_pointer_v<S>) {
                    (obj->*setter)(std::move(v));
                } else {
                    setter(*obj, std::move(v));
                }
                return true;
            };
        }
        info_.addMember(std::move(m));
        return *this;
    }

    // A member function with a hot-fix slot, declared with SCRIPT_HOOKED(Class, method): `name` calls it
    // as C++ does (virtually, so a filled slot answers), and `base_<name>` runs the class's own body
    // even while a script fills the slot, so a replacement can wrap the original.
    template <class F, class Body>
    Binder& hooked(std::string_view name, F fn, HotfixSlot& slot, Body body) {
        method(name, fn);
        return baseCall(name, fn, slot, std::move(body));
    }
    // The same for a getter shown as a read-only value (`self.userInfo`), with `self:base_userInfo()`.
    template <class F, class Body>
    Binder& hookedProperty(std::string_view name, F fn, HotfixSlot& slot, Body body) {
        property(name, fn);
        return baseCall(name, fn, slot, std::move(body));
    }

    // A function of the class table (ClassName.name(...), no self): a static member function or any callable.
    template <class F>
    Binder& function(std::string_view name, F fn) {
        detail::StaticMember m;
        m.name = std::string(name);
        m.type = "function";
        using Tr = detail::FnTraits<F>;
        m.call = [fn, where = m.name](lua_State* L) mutable {
            return detail::invoke<typename Tr::Ret, typename Tr::Args>(L, 1, where, fn);
        };
        info_.addStatic(std::move(m));
        return *this;
    }
    // A static member function with a hot-fix slot, declared with SCRIPT_HOOKED_FUNCTION(Class, method):
    // the class table gets `name` and `base_<name>`, which runs the function's own body even while a
    // script fills the slot.
    template <class F>
    Binder& hookedFunction(std::string_view name, F fn, HotfixSlot& slot) {
        function(name, fn);
        detail::StaticMember m;
        m.name = "base_" + std::string(name);
        m.type = "function";
        using Tr = detail::FnTraits<F>;
        m.call = [fn, &slot, where = m.name](lua_State* L) {
            return detail::invoke<typename Tr::Ret, typename Tr::Args>(
                L, 1, where, [fn, &slot](auto&&... a) -> decltype(auto) {
                    return detail::callOriginal(slot, fn, std::forward<decltype(a)>(a)...);
                });
        };
        info_.addStatic(std::move(m));
        return *this;
    }

    // A value of the class table (ClassName.name), read through `getter()` and written through
    // `setter(v)` (omitted: read-only).
    template <class G, class S = std::nullptr_t>
    Binder& staticProperty(std::string_view name, G getter, S setter = nullptr) {
        using V = std::remove_cvref_t<decltype(getter())>;
        detail::StaticMember m;
        m.name = std::string(name);
        m.type = Convert<V>::name();
        m.get = [getter](lua_State* L) {
            detail::pushResult<0>(L, getter());
            return 1;
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, typename detail::FnTraits<S>::Args>>;
            m.set = [setter](lua_State* L, int idx) {
                Arg v{};
                if (!Convert<Arg>::read(L, idx, v)) return false;
                setter(std::move(v));
                return true;
            };
        }
        info_.addStatic(std::move(m));
        return *this;
    }

private:
    template <class F, class Body>
    Binder& baseCall(std::string_view name, F, HotfixSlot& slot, Body body) {
        using Tr = detail::FnTraits<F>;
        static_assert(std::is_base_of_v<typename Tr::Class, T>, "the method must belong to T or a base");
        detail::Member m = makeMember("base_" + std::string(name), detail::Member::Kind::Method, "method");
        m.call = [body = std::move(body), &slot, where = m.name](lua_State* L, void* self, int first) {
            T* obj = static_cast<T*>(self);
            return detail::invoke<typename Tr::Ret, typename Tr::Args, 1>(
                L, first, where, [obj, &slot, &body](auto&&... a) -> decltype(auto) {
                    return detail::callOriginal(slot, body, *obj, std::forward<decltype(a)>(a)...);
                });
        };
        info_.addMember(std::move(m));
        return *this;
    }

    template <class G>
    static decltype(auto) callGetter(const G& getter, T* obj) {
        if constexpr (std::is_member_function_pointer_v<G>) {
            return (obj->*getter)();
        } else {
            return getter(*obj);
        }
    }
    static detail::Member makeMember(std::string_view name, detail::Member::Kind kind, std::string type) {
        detail::Member m;
        m.kind = kind;
        m.name = std::string(name);
        m.type = std::move(type);
        return m;
    }

    detail::ClassInfoBase& info_;
};

namespace detail {

template <class T>
void fillClassInfo(ClassInfoBase& infoRef) {
    ClassInfoBase* info = &infoRef;
    if constexpr (requires { &T::scriptBind; }) {
        using B = typename BinderArg<decltype(&T::scriptBind)>::type;
        Binder<T> binder(*info);
        if constexpr (std::is_same_v<B, T>) {
            T::scriptBind(binder);
        } else {
            // A derived class without its own declaration shows what its base declares.
            binder.template base<B>();
        }
    }
}

}  // namespace detail

// Extends (or forces) the binding of T from outside the class: bindClass<engine::Component>().method(...).
// Call it before scripts see T when T's dynamic type must be recognised behind base pointers.
template <class T>
Binder<T> bindClass() {
    return Binder<T>(classInfo<T>());
}

namespace detail {
template <class C, class Sig>
using MemberFn = Sig C::*;

template <class T>
void publishClassOf(lua_State* L) {
    publishClass(L, classInfo<T>());
}
}  // namespace detail

// Makes T's binding when the state is made and publishes its class table under its name. Written
// once, in the source that defines T's scriptBind.
template <class T>
struct GlobalClass {
    GlobalClass() { detail::addGlobalClass(&detail::publishClassOf<T>); }
};

}  // namespace script

#define SCRIPT_DETAIL_CAT2(a, b) a##b
#define SCRIPT_DETAIL_CAT(a, b) SCRIPT_DETAIL_CAT2(a, b)

// At namespace scope of the source that defines T::scriptBind: every script sees T's class table.
#define SCRIPT_GLOBAL_CLASS(...)                                                                           \
    [[maybe_unused]] static const ::script::GlobalClass<__VA_ARGS__> SCRIPT_DETAIL_CAT(scriptGlobalClass_, \
                                                                                       __LINE__)

// The arguments of Binder::hooked / hookedProperty for a method listed in the class's HOTFIX_CLASS:
//     b.hooked(SCRIPT_HOOKED(AppWindowBase, UpdateData));
// SCRIPT_HOOKED_AS names one overload: SCRIPT_HOOKED_AS(Alert, show, Alert*(const std::string&)).
#define SCRIPT_HOOKED(Class, method)                     \
#method, &Class::method, Class::hotfixSlot_##method, \
        [](Class & o,                                    \
           auto&&... a) -> decltype(auto) { return o.Class::method(std::forward<decltype(a)>(a)...); }
// The arguments of Binder::hookedFunction for a static member function listed in HOTFIX_CLASS.
#define SCRIPT_HOOKED_FUNCTION(Class, method) #method, &Class::method, Class::hotfixSlot_##method
#define SCRIPT_HOOKED_AS(Class, method, ...)                                                  \
#method, static_cast < ::script::detail::MemberFn < Class, __VA_ARGS__>>(&Class::method), \
        Class::hotfixSlot_##method,                                                           \
        [](Class & o,                                                                         \
           auto&&... a) -> decltype(auto) { return o.Class::method(std::forward<decltype(a)>(a)...); }

#include "script/Ref.h"
