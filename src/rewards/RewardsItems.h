#pragma once

// The rewards' items of the common package and the classes the toolkit builds for them: the
// missions' panels and rows, free coins, the gift boxes and the jackpot notice; and those of the
// lobby's package "main" (the wheel, free coins and inbox rows).
class RewardsItems {
public:
    // Binds them (CommonUIPackage::bindItemClass, LobbyItemClasses::bind); the composition root
    // calls it before the common package is installed.
    static void registerClasses();
};
