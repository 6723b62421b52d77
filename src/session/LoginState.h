#pragma once

#include <string>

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
};
