#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/MathTypes.h"
#include "engine/Prefab.h"

namespace engine {

// The text form of an object template, as bundles keep it: one JSON object per node,
//   {"name": "pf_star", "active": true, "position": [x, y, z], "rotation": [x, y, z],
//    "scale": [x, y, z], "components": [{"type": "engine.ParticleSystem", "loop": false}],
//    "children": [ ...nodes ]}
// Every key may be left out (a component's "type" excepted). Components are made by their
// registered type name: the engine registers its own, higher layers add theirs. A template is
// checked whole when it is parsed, so building it cannot fail.
class ObjectTemplate {
public:
    // The fields of one component of a template. A field that is left out keeps the
    // component's default; one of the wrong type, or one that no reader took, fails the
    // template (get throws std::runtime_error naming it).
    class Fields {
    public:
        Fields(std::string typeName, const nlohmann::json& object);
        const std::string& typeName() const { return typeName_; }
        bool has(std::string_view key) const;
        void get(std::string_view key, bool& out);
        void get(std::string_view key, int& out);
        void get(std::string_view key, float& out);
        void get(std::string_view key, std::string& out);
        void get(std::string_view key, Vector3& out);  // [x, y] or [x, y, z]
        void get(std::string_view key, std::vector<Vector3>& out);
        // The field as it is written (none when left out); counts as taken.
        const nlohmann::json* raw(std::string_view key);
        // The first field that no reader took ("" when all were).
        std::string untaken() const;

    private:
        std::string typeName_;
        const nlohmann::json& object_;
        std::vector<std::string> taken_;
    };

    // Adds a component, already set from its fields, to an object being built.
    using Adder = std::function<void(GameObject&)>;
    // Reads a component's fields when a template is parsed and answers what adds it.
    using Maker = std::function<Adder(Fields&)>;
    static void registerComponent(const std::string& typeName, Maker maker);
    static bool hasComponent(std::string_view typeName);

    // Collects the fields of a component T as values applied after it is added.
    template <class T>
    class Setters {
    public:
        explicit Setters(Fields& fields) : fields_(fields) {}
        template <class V, class C>
        requires(std::is_base_of_v<C, T> && !std::is_function_v<V>) void field(std::string_view key,
                                                                               V C::*member) {
            if (!fields_.has(key)) return;
            V v{};
            fields_.get(key, v);
            apply_.push_back([member, v](T& t) { t.*member = v; });
        }
        template <class V, class C>
        requires std::is_base_of_v<C, T>
        void field(std::string_view key, void (C::*setter)(V)) {
            if (!fields_.has(key)) return;
            std::decay_t<V> v{};
            fields_.get(key, v);
            apply_.push_back([setter, v](T& t) { (t.*setter)(v); });
        }
        Adder adder() const {
            return [apply = apply_](GameObject& go) {
                if (T* c = go.AddComponent<T>())
                    for (auto& fn : apply)
                        fn(*c);
            };
        }

    private:
        Fields& fields_;
        std::vector<std::function<void(T&)>> apply_;
    };
    // Registers T under its engine type name; `read` names the fields it takes.
    template <class T>
    static void registerComponent(std::function<void(Setters<T>&)> read) {
        registerComponent(std::string(T::kTypeName), [read](Fields& f) {
            Setters<T> s(f);
            read(s);
            return s.adder();
        });
    }

    // The template a text describes; none with the reason in `error`. The root object takes
    // `defaultName` when the text names none.
    static std::optional<Prefab> Parse(std::string_view text, const std::string& defaultName = "",
                                       std::string* error = nullptr);
};

}  // namespace engine
