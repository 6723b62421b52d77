#pragma once

// An item that can be the chosen one of a group.
class IChrooseItem {
public:
    virtual ~IChrooseItem() = default;
    virtual void ChangeChroose(bool value) = 0;
    virtual bool IsChroose() = 0;
    // Redraws the chosen or not-chosen look.
    virtual void UpdateRenderer() = 0;
};
