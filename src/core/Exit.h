#pragma once

#include <functional>
#include <string>

#include "core/AppAlert.h"
#include "core/Singleton.h"

// The back-key handler: the back key asks before the application quits.
class Exit : public Singleton<Exit> {
public:
    ENGINE_TYPE_NAME("Exit")

    static inline const std::string EXIT_QUESTION = "Are you sure you want to exit the application?";

    // The open exit question, or none.
    AppAlert::Box _aleart;

    // Makes the handler exist from the start (the call itself does nothing).
    void Init() {}

    // Replace the script entries: no script and no CS hook runs for this object.
    void Start() override {}
    void Update() override;

    // Yes: quit the application. No and close: back to no question.
    void Complete();
    void Close();
};
