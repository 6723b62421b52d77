/*
 * Makes the end screen's button load the "start" scene, and unhooks it on destruction.
 */
#include "samples/GameOver.h"

#include "engine/Engine.h"

void GameOver::Start() {
    if (btnOver) btnOver->onClick.AddListener([] { engine::Engine::LoadScene("start"); });
}

void GameOver::OnDestroy() {
    if (btnOver) btnOver->onClick.RemoveAllListeners();
}
