#pragma once

#include <string>

#include "engine/Debug.h"

// What the login road shares across layers: the login and logout notifications that the lobby and
// the lobby connection send and the root mediator handles, and the two flags the root mediator sets
// and the lobby reads.
struct LoginState {
    static inline const std::string ON_LOGIN = "ON_LOGIN";
    static inline const std::string LOGIN_OUT = "LOUGIN_OUT";
    // From the start of a logout to the end of its teardown.
    static inline bool LOGIN_OUT_FLAG = false;
    // After a login fault, until the next successful login.
    static inline bool LOGIN_FALUT_FLAG = false;
    // From a login request until that login reaches the lobby or ends: meanwhile no second login is
    // sent, so the player never ends in whichever account answers last.
    static inline bool LOGIN_IN_FLIGHT = false;

    // Whether a login is on its way, saying so in the log: the caller then sends none.
    static bool refusesSecondLogin() {
        if (LOGIN_IN_FLIGHT) engine::Debug::Log("a login is already on its way: this one is not sent");
        return LOGIN_IN_FLIGHT;
    }
};
