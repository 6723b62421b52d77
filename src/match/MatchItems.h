#pragma once

namespace SlotMatch {

// The tournaments' items of the common package and the classes the toolkit builds for them: the
// lobby's tournament panels, the result window and the list rows.
class MatchItems {
public:
    // Binds them (CommonUIPackage::bindItemClass); the composition root calls it before the
    // common package is installed.
    static void registerClasses();
};

}  // namespace SlotMatch
