#pragma once

#include <string>

namespace MVC {

class MediatorConst {
public:
    // Sent with the body true after an account was bound.
    static inline const std::string FACEBOOK_BIND_SUCCESS = "FACEBOOK_BIND_SUCCESS";
};

}  // namespace MVC
