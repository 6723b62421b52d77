#pragma once

// The lobby's items of the common package and the classes the toolkit builds for them: the top bar
// and its level and experience displays, the settings and the status and profile panels; and the
// machines' top bar, level bar and level-up panel of their shared package.
class HallItems {
public:
    // Binds them (CommonUIPackage::bindItemClass, GameCommonUIPackage::bindItemClass); the
    // composition root calls it before the packages are installed.
    static void registerClasses();
};
