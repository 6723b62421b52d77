#pragma once

#include <string>

// What the login road shares across layers: the logout notification the lobby connection sends and
// the root mediator handles, and the two flags the root mediator sets and the lobby reads.
struct LoginState {
    static inline const std::string LOGIN_OUT = "LOUGIN_OUT";
    // From the start of a logout to the end of its teardown.
    static inline bool LOGIN_OUT_FLAG = false;
    // After a login fault, until the next successful login.
    static inline bool LOGIN_FALUT_FLAG = false;
};
