#pragma once

#include <string>

// The version of the content embedded in the package: the install flag's value
// and the local side of the client-version check.
class CurrentBundleVersion {
public:
    static inline const std::string version = "1.0.2";
};
