/*
 * Builds the world each effect test runs in and takes it down again. SetUp resets the engine
 * before anything else, so that state left by an earlier test is gone, and then installs paths,
 * preferences, log sink, sound package and bundle. Tests move time with seconds() and read results
 * from root, logs and the recorded notices. A test that resets the engine itself must fetch root
 * and bundle again before using them.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NoticeRecorder.h"
#include "TestFolder.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "tween/Tweens.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// The effects, sound and movie tests: a fresh engine with a small "Common"
// package of sounds, the bundle "common/prefab" with the coin template, the
// preferences and the hot-update folder in a temporary folder, and the engine
// clock driven by hand.
class EffectsTest : public ::testing::Test, protected NoticeRecorder {
protected:
    // Tests compare the name of the last played sound with these entries, so a renamed entry
    // breaks them.
    static constexpr const char* kCommonXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="e0ff0001" name="Common">
  <sound id="s0" name="mp3_bg" file="bg.mp3" duration="30"/>
  <sound id="s1" name="mp3_bg2" file="bg2.mp3" duration="20"/>
  <sound id="s2" name="mp3_click" file="click.mp3" duration="0.25"/>
  <sound id="s3" name="freecoinsloop" file="coins.mp3" duration="2"/>
  <sound id="s4" name="freecoinsloop2" file="coins2.mp3" duration="2.5"/>
  <sound id="s5" name="mp3_Daily_get_rewards" file="reward.mp3" duration="1.5"/>
  <sound id="s6" name="mp3_reel" file="reel.mp3" duration="1"/>
  <image id="i0" name="coin" width="40" height="40" file="coin.png"/>
</package>
)";

    void SetUp() override {
        engine::Engine::reset();
        // Tests that give no ease rely on this one, such as the count that must not go backwards
        // on its way.
        tween::setDefaultEase(tween::Ease::OutQuad);
        dir = freshTestFolder("effects");
        engine::Application::setPaths(dir.string());
        emptyPreferencesIn(dir);
        engine::Application::setDebugBuild(true);  // the log lines are part of what is checked
        // The sink captures this, so TearDown has to replace it before the fixture is destroyed.
        engine::Debug::setSink([this](engine::LogType, std::string_view line) { logs.emplace_back(line); });
        std::string error;
        // A failure here leaves SetUp early with root and bundle still null; GoogleTest then skips
        // the test body but still calls TearDown.
        ASSERT_NE(uikit::Package::addPackageFromBytes(kCommonXml, "Common.xml", &error), nullptr) << error;
        root = uikit::Root::inst();
        bundle = engine::AssetBundle::Create("common/prefab");
        bundle->AddPrefab(
            {"pf_flods", [](engine::Transform* parent) { return engine::GameObject::New("coin", parent); }});
        bundle->AddPrefab(
            {"pf_star", [](engine::Transform* parent) { return engine::GameObject::New("star", parent); }});
    }
    void TearDown() override {
        stopListening();
        engine::Engine::reset();
        engine::Debug::setSink({});
        // Comes last, once the engine that was given this folder has been reset.
        std::filesystem::remove_all(dir);
    }

    static void seconds(double s) { engine::Engine::advance(s); }
    static double now() { return engine::Time::unscaledTime(); }

    // Compares whole lines; a part of a line does not match.
    bool logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }

    std::filesystem::path dir;
    std::vector<std::string> logs;
    uikit::Root* root = nullptr;
    engine::AssetBundle* bundle = nullptr;
};
