#pragma once

// The rewards' items of the common package and the classes the toolkit builds for them: the
// missions' panels and rows, free coins, the gift boxes and the jackpot notice.
class RewardsItems {
public:
    // Binds them (CommonUIPackage::bindItemClass); the composition root calls it before the
    // common package is installed.
    static void registerClasses();
};
