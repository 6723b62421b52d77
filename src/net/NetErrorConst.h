#pragma once

// The server error codes the client treats specially.
class NetErrorConst {
public:
    // No relief payouts left; the lobby shows no generic error for action 2000023 with it.
    // Set when the class is first used (scripts may change it).
    static inline int USER_NO_MONEY_TIMES_ERR = 102019;
};
