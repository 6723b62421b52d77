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

private:
    struct Base {
        const ClassInfoBase* info;
        void* (*upcast)(void*);
    };
    std::type_index type_;
    std::string name_;
    std::map<std::string, Member, std::less<>> members_;
    std::vector<Base> bases_;
};

// Classes known by their dynamic type, so a base pointer to a bound derived object shows it whole.
void registerClass(ClassInfoBase& info);
const ClassInfoBase* findClass(const std::type_info& type);

struct Box {
    void* ptr;
    const void* identity;
    const ClassInfoBase* cls;
    std::weak_ptr<const void> token;
    bool forever;
    bool alive() const { return ptr != nullptr && (forever || !token.expired()); }
};
// The bound object at idx, or null when the value is not one.
Box* toBox(lua_State* L, int idx);
void pushBox(lua_State* L, void* ptr, const void* identity, const ClassInfoBase& cls,
             std::weak_ptr<const void> token, bool forever);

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
void pushObject(lua_State* L, T* p, std::weak_ptr<const void> token, bool forever) {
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
            detail::pushBox(L, most, most, *dyn, std::move(token), forever);
        } else {
            detail::pushBox(L, q, most, cls, std::move(token), forever);
        }
    } else {
        detail::pushBox(L, q, q, cls, std::move(token), forever);
    }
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
        void* p = b->cls->castTo(b->ptr, *cls);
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

// Reads the arguments typed by `Args` from `first` on, calls `f` with them and pushes its result.
template <class R, class Args, class F>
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
        pushValue(L, std::apply(f, std::move(values)));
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
        detail::Member m = makeMember(name, detail::Member::Kind::Field, Convert<V>::name());
        m.get = [member](lua_State* L, void* self) {
            detail::pushValue(L, static_cast<T*>(self)->*member);
            return 1;
        };
        if constexpr (!std::is_const_v<M>) {
            static_assert(detail::Readable<V>, "this field type does not convert from a Lua value");
            m.set = [member](lua_State* L, void* self, int idx) {
                V v{};
                if (!Convert<V>::read(L, idx, v)) return false;
                static_cast<T*>(self)->*member = std::move(v);
                return true;
            };
        }
        info_.addMember(std::move(m));
        return *this;
    }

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
                return detail::invoke<typename Tr::Ret, typename Tr::Args>(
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
                return detail::invoke<typename Tr::Ret, Rest>(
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
            detail::pushValue(L, callGetter(getter, static_cast<T*>(self)));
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

private:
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

}  // namespace script

#include "script/Ref.h"
