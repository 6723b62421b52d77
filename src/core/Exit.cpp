#include "core/Exit.h"

#include "engine/Engine.h"
#include "engine/Input.h"

void Exit::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || !_aleart.expired()) return;
    // The box may outlive this object (the run ends on yes), so its answers hold a weak handle.
    engine::Ref<Exit> self(this);
    _aleart = AppAlert::show2(
        EXIT_QUESTION,
        [self] {
            if (self) self->Complete();
        },
        [self] {
            if (self) self->Close();
        },
        [self] {
            if (self) self->Close();
        });
}

void Exit::Complete() {
    _aleart.reset();
    engine::Engine::quit();
}

void Exit::Close() {
    _aleart.reset();
}
