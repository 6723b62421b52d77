#pragma once

#include <string>

#include "core/ScriptBehaviour.h"

// The scene of a machine package whose machine this build does not carry: it takes the loading
// screen down, tells the player and returns to the lobby.
class UnbuiltMachine : public ScriptBehaviour {
public:
    ENGINE_TYPE_NAME("UnbuiltMachine")

    static inline const std::string MESSAGE = "This game is not available yet.";

    void CSStart() override;

    std::string package;
};
