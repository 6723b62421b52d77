/*
 * Reads an animator's states from template JSON and keeps the clock of the one state that plays.
 * templateMaker checks the list once, when the template is read, and hands back an adder that
 * gives the parsed states to each object made from it. From then on the component is an index,
 * current_, and a time, time_: setStates and Play set both, Update adds to the time, and
 * GetCurrentAnimatorStateInfo works out the rest when asked. current_ is -1 exactly while there
 * are no states, which is what guards the indexing of states_.
 */
#include "engine/Animator.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/ObjectTemplate.h"
#include "engine/Time.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Never returns, so readStates can go on after a failed check as if the check had held.
[[noreturn]] void refuse(const std::string& what) {
    throw std::runtime_error("field \"states\" of engine.Animator: " + what);
}

// {"states": [{"name": "idle", "length": 0.5, "loop": true}, ...]}: every state named once, its
// length a number of seconds not below 0 (1 when left out), loop true or false (false when left out).
std::vector<Animator::State> readStates(const json& list) {
    if (!list.is_array()) refuse("is not a list");
    std::vector<Animator::State> states;
    for (const json& s : list) {
        if (!s.is_object()) refuse("a state is not a JSON object");
        Animator::State state;
        auto name = s.find("name");
        // The order counts: the iterator is followed only once the key is found, and read as a
        // string only once it is one.
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty())
            refuse("a state has no name");
        state.name = name->get<std::string>();
        const std::string where = "state \"" + state.name + "\"";
        for (auto& [key, value] : s.items()) {
            if (key == "name") continue;
            if (key == "length") {
                if (!value.is_number()) refuse(where + ": \"length\" is not a number");
                state.length = value.get<float>();
                // A number too big for a float can turn into infinity, which a test for below 0
                // alone would let through.
                if (!std::isfinite(state.length) || state.length < 0)
                    refuse(where + ": \"length\" is not 0 or more seconds");
            } else if (key == "loop") {
                if (!value.is_boolean()) refuse(where + ": \"loop\" is not true or false");
                state.loop = value.get<bool>();
            } else {
                refuse(where + ": unknown key \"" + key + "\"");
            }
        }
        // The list holds just the states read before this one, so the second of two equal names is
        // the one refused.
        for (const auto& other : states)
            if (other.name == state.name) refuse(where + " is named twice");
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace

ObjectTemplate::Maker Animator::templateMaker() {
    return [](ObjectTemplate::Fields& f) -> ObjectTemplate::Adder {
        std::vector<Animator::State> states;
        // Without the field the list stays empty, and the component is added with no state to
        // play.
        if (const json* list = f.raw("states")) states = readStates(*list);
        // The states are captured by value, so the adder does not depend on the JSON they came
        // from.
        return [states](GameObject& go) {
            if (auto* a = go.AddComponent<Animator>()) a->setStates(states);
        };
    };
}

void Animator::setStates(std::vector<State> states) {
    states_ = std::move(states);
    current_ = states_.empty() ? -1 : 0;
    time_ = 0;
}

int Animator::find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view name) {
    int index = find(name);
    if (index < 0) {
        Debug::LogWarning("Animator on '" + this->name() + "': no state '" + std::string(name) + "'");
        return;
    }
    // Playing the state that already plays starts it over.
    current_ = index;
    time_ = 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || current_ < 0) return {};
    const State& s = states_[static_cast<size_t>(current_)];
    // With length 0.5 and 1.25 seconds gone this is 2.5: two full rounds and half of a third.
    // Length 0 is kept out of the division.
    float normalized = s.length > 0 ? static_cast<float>(time_ / s.length) : 1.0f;
    return {s.name, normalized, s.loop, s.length};
}

void Animator::Update() {
    // The time is not wrapped at the end of a round, since the count of rounds comes from it.
    if (current_ >= 0) time_ += Time::deltaTime();
}

}  // namespace engine
