#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ObjectTemplate.h"

namespace engine {

// Where an animator is in its current state. normalizedTime is the time in the state over its
// length: it reaches 1 when a state that does not loop has run out (and goes on counting), and
// counts the rounds of a looping state. A state of length 0 reads 1 at once.
struct AnimatorStateInfo {
    std::string name;  // empty while no state plays
    float normalizedTime = 0;
    bool loop = false;
    float length = 0;

    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

// A state machine of named timed states, one layer. Nothing is posed: what counts is which state
// plays and how far it is. The first state is the entry state, playing from the start unless
// something else was played. Time advances in Update by the scaled frame time.
class Animator : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.Animator")

    struct State {
        std::string name;
        float length = 1;  // seconds
        bool loop = false;
    };

    // How a template's {"type": "engine.Animator", "states": [{"name", "length", "loop"}]} is read.
    static ObjectTemplate::Maker templateMaker();

    // Replaces the states; the entry state plays from 0 (none when the list is empty).
    void setStates(std::vector<State> states);
    const std::vector<State>& states() const { return states_; }
    bool HasState(std::string_view name) const { return find(name) >= 0; }

    // Starts the state at time 0; an unknown name is logged and changes nothing.
    void Play(std::string_view name);
    // Layer 0 is the only layer; any other answers an empty state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    void Update() override;

private:
    int find(std::string_view name) const;

    std::vector<State> states_;
    int current_ = -1;
    double time_ = 0;
};

}  // namespace engine
