/*
 * Keeps the score, mirrors it in a text and loads "over" when a deduction makes it negative.
 */
#include "samples/UIScore.h"

#include <string>

#include "engine/Engine.h"

void UIScore::Awake() {
    instance = this;
    if (!txtScore) txtScore = GetComponent<engine::UI::Text>();
}

void UIScore::OnDestroy() {
    // A newer display may have taken over instance already; it must not be cleared then.
    if (instance == this) instance = nullptr;
}

void UIScore::show() {
    if (txtScore) txtScore->text = std::to_string(score);
}

void UIScore::AddScore(int points) {
    score += points;
    show();
}

void UIScore::TakeScore(int points) {
    score -= points;
    show();
    if (score < 0) engine::Engine::LoadScene("over");
}
