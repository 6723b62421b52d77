/*
 * Runs the start screen: Start finds the buttons by child name and connects them, one to load
 * "play", the other to toggle the music.
 */
#include "samples/UIStart.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

void UIStart::Start() {
    engine::Transform* play = transform()->Find("btnPlay");
    engine::Transform* sound = transform()->Find("btnSound");
    if (play) btnPlay = play->gameObject()->GetComponent<engine::UI::Button>();
    // Without this child the sound members stay empty, and onSound returns at its first test.
    if (sound) {
        engine::GameObject* go = sound->gameObject();
        btnSound = go->GetComponent<engine::UI::Button>();
        bgSound = go->GetComponent<engine::AudioSource>();
        imgSound = go->GetComponent<engine::UI::Image>();
    }
    if (btnPlay) btnPlay->onClick.AddListener([] { engine::Engine::LoadScene("play"); });
    if (btnSound) btnSound->onClick.AddListener([this] { onSound(); });
}

void UIStart::onSound() {
    if (!bgSound) return;
    if (bgSound->isPlaying()) {
        bgSound->Pause();
        if (imgSound) imgSound->sprite = soundSprite[1];
    } else {
        bgSound->Play();
        if (imgSound) imgSound->sprite = soundSprite[0];
    }
}

void UIStart::OnDestroy() {
    // The sound listener holds this object, so it must not stay connected after destruction.
    if (btnPlay) btnPlay->onClick.RemoveAllListeners();
    if (btnSound) btnSound->onClick.RemoveAllListeners();
}
