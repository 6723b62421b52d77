#pragma once

#include "engine/Behaviour.h"
#include "engine/UIText.h"

// The fruit game's score: a take that leaves it below 0 ends the game.
class UIScore : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("UIScore")

    // The display of the running game (the last one made), none outside it.
    static inline UIScore* instance = nullptr;

    engine::UI::Text* txtScore = nullptr;
    int score = 0;

    void AddScore(int points);
    void TakeScore(int points);

    void Awake() override;
    void OnDestroy() override;

private:
    void show();
};
