#pragma once

#include "core/Services.h"

// The root mediator's logout teardown, which the lobby scene calls once it is back at its login
// panel. The composition root installs it.
class LoginOutTeardown {
public:
    virtual ~LoginOutTeardown() = default;
    virtual void LoginOutSucceed() = 0;
};
SLOT_SERVICE(LoginOutTeardown, "logout teardown");
