/*
 * Builds the five sample scenes in code: the build functions create game objects, add components
 * and fill in the references between them. registerScenes gives those functions to the engine
 * under the scene names. Fruits, bombs and splashes are only described here, as Prefabs holding a
 * function that makes a new object under a given parent. Some links go by name instead of by
 * pointer, such as "btnPlay" for UIStart or the "Slots" parts for SlotMain, so both sides must
 * change together.
 */
#include "samples/SampleScenes.h"

#include <memory>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/Prefab.h"
#include "engine/Rigidbody.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "samples/DestroyControl.h"
#include "samples/FruitControl.h"
#include "samples/GameOver.h"
#include "samples/MouseControl.h"
#include "samples/SlotMain.h"
#include "samples/Spawner.h"
#include "samples/TestCode2.h"
#include "samples/UIScore.h"
#include "samples/UIStart.h"

using engine::GameObject;
using engine::Prefab;
using engine::Transform;

namespace {

std::shared_ptr<engine::AudioClip> clip(const char* name, float length) {
    return engine::AudioClip::Create(name, length);
}

void mainCamera() {
    auto* go = GameObject::New("Main Camera");
    go->transform()->setPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->isMainCamera = true;
    cam->orthographicSize = 5;
}

// A short-lived piece: a splash, a fruit half or a firework.
Prefab piece(const std::string& name, bool falls) {
    // The name and flag are captured by value because the function is kept in the Prefab and runs
    // long after this call has returned.
    return {name, [name, falls](Transform* parent) {
                auto* go = GameObject::New(name, parent);
                if (falls) go->AddComponent<engine::Rigidbody>();
                go->AddComponent<DestroyControl>();
                return go;
            }};
}

Prefab fruit(const std::string& name) {
    return {name, [name](Transform* parent) {
                auto* go = GameObject::New(name, parent);
                go->AddComponent<engine::SphereCollider>()->radius = 0.6f;
                go->AddComponent<engine::Rigidbody>();
                auto* fc = go->AddComponent<FruitControl>();
                // The name alone makes a bomb: "Bomb" gets the 1.2 long "boom", while "Apple" gets
                // the 0.4 long "splatter".
                bool bomb = name == "Bomb";
                fc->halfFruit = piece(name + "_half", true);
                fc->Splash = piece("Splash", false);
                fc->SplashFlat = piece("SplashFlat", false);
                fc->Firework = piece("Firework", false);
                fc->ac = clip(bomb ? "boom" : "splatter", bomb ? 1.2f : 0.4f);
                return go;
            }};
}

void buildStart() {
    mainCamera();
    auto* canvas = GameObject::New("Canvas");
    // UIStart::Start finds both buttons by these names among the children of its own object.
    auto* play = GameObject::New("btnPlay", canvas->transform());
    play->AddComponent<engine::UI::Button>();
    auto* sound = GameObject::New("btnSound", canvas->transform());
    sound->AddComponent<engine::UI::Button>();
    // The music source and the image share the object of the sound button, where UIStart looks for
    // all three.
    auto* music = sound->AddComponent<engine::AudioSource>();
    music->loop = true;
    music->setClip(clip("bg_music", 30));
    auto* img = sound->AddComponent<engine::UI::Image>();
    auto* ui = canvas->AddComponent<UIStart>();
    // The order is fixed by UIStart::onSound: index 0 while the music plays, 1 while it is paused.
    ui->soundSprite = {engine::Sprite::Create("sound_on", 64, 64),
                       engine::Sprite::Create("sound_off", 64, 64)};
    img->sprite = ui->soundSprite[0];
}

void buildPlay() {
    mainCamera();
    auto* spawnerGo = GameObject::New("Spawner");
    spawnerGo->transform()->setPosition({0, -6, 0});
    // The catcher below the spawn line: what falls back lands on it.
    auto* catcher = spawnerGo->AddComponent<engine::BoxCollider>();
    // Relative to the spawner at y -6, the box is centred at y -9 and reaches from -9.5 to -8.5. A
    // new fruit of radius 0.6 reaches down to -6.6, so it does not touch the catcher before it is
    // thrown.
    catcher->center = {0, -3, 0};
    catcher->size = {40, 1, 40};
    auto* spawner = spawnerGo->AddComponent<Spawner>();
    spawner->popSound = spawnerGo->AddComponent<engine::AudioSource>();
    spawner->popSound->playOnAwake = false;
    spawner->popSound->setClip(clip("pop", 0.3f));
    spawner->fruits = {fruit("Apple"), fruit("Banana"), fruit("Watermelon"), fruit("Orange")};
    // Kept out of the fruits list so that the random fruit pick cannot return it; Spawner::Update
    // rolls for it separately.
    spawner->Bomb = fruit("Bomb");

    auto* blade = GameObject::New("Blade");
    auto* mc = blade->AddComponent<MouseControl>();
    mc->mLineRenderer = blade->AddComponent<engine::LineRenderer>();
    mc->asound = blade->AddComponent<engine::AudioSource>();
    mc->asound->playOnAwake = false;
    mc->asound->setClip(clip("swoosh", 0.25f));

    auto* scoreGo = GameObject::New("Score");
    auto* text = scoreGo->AddComponent<engine::UI::Text>();
    text->text = std::to_string(0);  // (a literal here trips a false g++ 12 warning)
    // The text is added to the same object first, so UIScore::Awake can find it even when it runs
    // before txtScore is assigned.
    scoreGo->AddComponent<UIScore>()->txtScore = text;
}

void buildOver() {
    auto* go = GameObject::New("Canvas");
    auto* btn = GameObject::New("btnOver", go->transform());
    // The right side of an assignment is evaluated first, so the button exists before GameOver is
    // added.
    go->AddComponent<GameOver>()->btnOver = btn->AddComponent<engine::UI::Button>();
}

void buildPrizeWheel() {
    // A second visit to the scene finds the bundle open and keeps it. This must come before
    // SlotMain, whose start reads the "Slots" asset from it.
    if (!engine::AssetBundle::GetLoaded("slots/ui"))
        if (auto* b = engine::AssetBundle::Create("slots/ui"))
            b->AddAsset("Slots",
                        std::make_shared<engine::TextAsset>("Slots", SampleScenes::slotsPackageXml()));
    GameObject::New("SlotMain")->AddComponent<SlotMain>();
}

void buildVideoTest() {
    mainCamera();
    GameObject::New("TestCode2")->AddComponent<TestCode2>();
}

}  // namespace

const std::string& SampleScenes::slotsPackageXml() {
    // The wheel is centred in the view: (1024 - 600) / 2 = 212 and (768 - 600) / 2 = 84. The disc
    // is placed by its middle at 300, 300 so that it turns in place, and the button at 240 with
    // size 120 has the same centre.
    static const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="s10ts001" name="Slots">
  <image id="i0" name="zhuanpan_bg" width="600" height="600" file="zhuanpan_bg.png"/>
  <image id="i1" name="zhuanpan_pan" width="520" height="520" file="zhuanpan_pan.png"/>
  <component id="b0" name="btn_go" width="120" height="120" extension="button">
    <controller name="button"><page name="up"/><page name="down"/></controller>
    <graph id="n0" name="bg" type="ellipse" width="120" height="120" fillColor="#ffcc00"/>
  </component>
  <component id="w0" name="wheel" width="600" height="600">
    <image id="n0" name="bg" src="i0" width="600" height="600"/>
    <image id="n2" name="pan" src="i1" x="300" y="300" width="520" height="520" pivotX="0.5" pivotY="0.5" anchor="true"/>
    <component id="n1" name="n1" src="b0" x="240" y="240"/>
  </component>
  <component id="v0" name="interface_zhuanpan" width="1024" height="768" exported="true">
    <component id="n1" name="n1" src="w0" x="212" y="84"/>
  </component>
</package>
)";
    return xml;
}

void SampleScenes::registerScenes() {
    engine::Engine::registerScene(START, buildStart);
    engine::Engine::registerScene(PLAY, buildPlay);
    engine::Engine::registerScene(OVER, buildOver);
    engine::Engine::registerScene(PRIZE_WHEEL, buildPrizeWheel);
    engine::Engine::registerScene(VIDEO_TEST, buildVideoTest);
}
