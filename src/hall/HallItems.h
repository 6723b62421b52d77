#pragma once

// The lobby's items of the common package and the classes the toolkit builds for them: the top bar
// and its level and experience displays, the settings and the status and profile panels.
class HallItems {
public:
    // Binds them (CommonUIPackage::bindItemClass); the composition root calls it before the
    // common package is installed.
    static void registerClasses();
};
