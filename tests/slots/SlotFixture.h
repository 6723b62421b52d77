#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/ImageUrlLoader.h"
#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "script/Hotfix.h"
#include "slots/engine/SlotBaseListItemVO.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotsGameResultVO.h"
#include "tween/Tweens.h"
#include "ui/ISoundCtrl.h"
#include "ui/SoundUtil.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// A fresh engine, registry and toolkit with a small machine package "SlotTest" (a cell item
// "Item_slot" with its picture loader, holders and transitions, a reel item "List_slot" of three
// rows, symbol pictures and the reel sounds), the slot state open on it, a symbol table filled by
// the test, and every sound the machine plays written down.
class SlotFixture : public ::testing::Test {
public:
    // The game common package as the content delivers it, registered with the toolkit.
    static uikit::Package* addGameCommonPackage(std::string* error) {
        return uikit::Package::addPackage(
            std::string(SLOT_SOURCE_DIR) + "/content/game_common/game_common_ui/game_common_ui.xml", error);
    }

protected:
    static constexpr const char* kPackage = "SlotTest";
    static constexpr int kRowHeight = 120;
    static constexpr const char* kPackageXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="510t0001" name="SlotTest">
  <image id="p1" name="pic_A" width="138" height="120" file="a.png"/>
  <image id="p2" name="pic_A_blur" width="138" height="120" file="a_blur.png"/>
  <image id="p3" name="pic_B" width="138" height="120" file="b.png"/>
  <image id="p4" name="pic_W" width="138" height="120" file="w.png"/>
  <image id="p5" name="pic_S" width="138" height="120" file="s.png"/>
  <image id="p6" name="pic_T" width="138" height="360" file="t.png"/>
  <sound id="s1" name="mp3_Roll" file="roll.mp3" duration="1.5"/>
  <sound id="s2" name="mp3_Reelstop" file="stop.mp3" duration="0.2"/>
  <sound id="s3" name="mp3_ScatterHit1" file="sc1.mp3" duration="0.5"/>
  <sound id="s4" name="mp3_ScatterHit2" file="sc2.mp3" duration="0.5"/>
  <sound id="s5" name="mp3_ScatterHit3" file="sc3.mp3" duration="0.5"/>
  <sound id="s6" name="mp3_BonusHit1" file="bo1.mp3" duration="0.4"/>
  <sound id="s7" name="mp3_BonusHit2" file="bo2.mp3" duration="0.4"/>
  <sound id="s8" name="mp3_JackpotHit1" file="jp1.mp3" duration="0.3"/>
  <sound id="s9" name="mp3_WhirringReel" file="whirr.mp3" duration="2"/>
  <component id="c1" name="Item_slot" width="138" height="120">
    <loader id="n1" name="icon" width="138" height="120" align="center" vAlign="middle"/>
    <graph id="n2" name="effect" width="138" height="120"/>
    <graph id="n3" name="mv" width="138" height="120"/>
    <transition name="e_alpha">
      <item time="0" target="n1" type="alpha" tween="true" duration="0.25" from="1" to="0.2"/>
      <item time="0.25" target="n1" type="alpha" tween="true" duration="0.25" from="0.2" to="1"/>
    </transition>
    <transition name="e_sp">
      <item time="0" target="n1" type="scale" tween="true" duration="0.4" from="1,1" to="1.2,1.2"/>
    </transition>
  </component>
  <component id="c2" name="Item_plain" width="138" height="120">
    <loader id="n1" name="icon" width="138" height="120"/>
    <graph id="n2" name="effect" width="138" height="120"/>
  </component>
  <component id="c3" name="List_slot" width="138" height="360"/>
</package>
)";

    void SetUp() override {
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            (type == engine::LogType::Error ? errors : logs).emplace_back(line);
        });
        tween::setDefaultEase(tween::Ease::OutQuad);
        MVC::AppReg* reg = MVC::AppReg::Instance();
        ASSERT_NE(reg, nullptr);
        reg->init();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kPackageXml, "SlotTest.xml", &error), nullptr) << error;
        uikit::ObjectFactory::setLoaderExtension<ImageUrlLoader>();
        uikit::Root::inst()->setScreenSize(1366, 768);
        slot = reg->RegisterProxy<SlotProxy>();
        slot->packageName = kPackage;
        slot->gameId = 999;
        symbols = reg->RegisterProxy<LocalDB::SymbolsConfigTempProxy>();
        SoundUtil::soundCtrl = &sounds;
    }
    void TearDown() override {
        SoundUtil::soundCtrl = nullptr;
        uikit::ObjectFactory::clear();
        script::clearHotfixes();
        engine::Engine::reset();
        engine::Debug::setSink({});
    }

    struct SymbolSpec {
        std::string id{};
        int type = 2;
        std::string picture{};
        int speedUp = 0;
        int relationNum = 0;
        std::string relationId{};
        int stay = 0;
        int top = 0;
        std::string blurPicture{};
    };
    // Replaces the symbol table's rows (game 999).
    void setSymbols(const std::vector<SymbolSpec>& specs) {
        LocalDB::SymbolsConfigTempProxy::RowList rows;
        for (const SymbolSpec& s : specs) {
            auto row = std::make_shared<LocalDB::SymbolsConfigTempData>();
            row->GameId = 999;
            row->SymbolsId = s.id;
            row->SymbolsType = s.type;
            row->PictureId = s.picture;
            row->PictureSpeedUpUrl = s.blurPicture;
            row->SpeedUp = s.speedUp;
            row->RelationSymbolsNum = s.relationNum;
            row->RelationSymbolsId = s.relationId;
            row->Stay = s.stay;
            row->SymbolsTop = s.top;
            rows.push_back(row);
        }
        symbols->replaceRows(std::move(rows));
    }
    // "A" and "B" low pay, "W" wild, "S" scatter, "X" bonus, "J" jackpot, "U" a speed-up symbol,
    // "T" a tall symbol of three rows drawn by "TT", "H" held (Stay).
    void setDefaultSymbols() {
        setSymbols({{"A", 2, "pic_A", 0, 0, "", 0, 0, "pic_A_blur"},
                    {"B", 2, "pic_B"},
                    {"W", 6, "pic_W"},
                    {"S", 3, "pic_S"},
                    {"X", 4, "pic_B"},
                    {"J", 5, "pic_B"},
                    {"U", 1, "pic_S", 1},
                    {"T", 1, "pic_T", 0, 3, "TT"},
                    {"TT", 1, "pic_T"},
                    {"H", 1, "pic_A", 0, 0, "", 1}});
    }

    // A cell record of a symbol of the table (none for an id it lacks).
    SlotBaseListItemVOPtr symbolRecord(const std::string& id) const {
        auto vo = std::make_shared<SlotBaseListItemVO>();
        vo->temp = symbols->getTempBySymbolsId(id);
        return vo;
    }
    SlotBaseListItemVOList symbolRecords(const std::vector<std::string>& ids) const {
        SlotBaseListItemVOList list;
        for (const auto& id : ids)
            list.push_back(symbolRecord(id));
        return list;
    }

    bool logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // A stage whose window shows `columns`, reel by reel, each top first (rows numbered from 0).
    static SlotsGameVO stageOf(const std::vector<std::vector<std::string>>& columns) {
        SlotsLineTableVO table;
        std::vector<SlotsElementVO>* reels[] = {&table.element1s, &table.element2s, &table.element3s,
                                                &table.element4s, &table.element5s};
        for (size_t k = 0; k < columns.size() && k < 5; ++k)
            for (size_t r = 0; r < columns[k].size(); ++r)
                reels[k]->push_back(
                    SlotsElementVO{.symbols = columns[k][r], .eleIndex = static_cast<int>(r)});
        SlotsGameVO stage;
        stage.slotsLineTable = table;
        return stage;
    }

    // Frames of 1/60 s until `seconds` have passed (tweens and toolkit timers follow).
    static void advance(double seconds) { engine::Engine::advance(seconds); }
    static void frame() { engine::Engine::step(); }
    // Frames until `done` holds (at most `seconds` of engine time).
    static bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Writes down every one-shot and looped sound by name; lets them play on.
    struct SoundLog : ISoundCtrl {
        std::vector<std::string> played;
        std::vector<std::string> looped;
        int stops = 0;
        bool hasVolumeCtrl(const std::string&) override { return false; }
        float getSoundVolume(const std::string&) override { return 1; }
        bool onSoundPlay(engine::AudioSource*, const std::string& name) override {
            looped.push_back(name);
            return false;
        }
        bool onSoundPlay(engine::AudioClip*, const std::string& name) override {
            played.push_back(name);
            return false;
        }
        bool onSoundStop() override {
            ++stops;
            return false;
        }
        ISoundCtrl* getOtherProxy(const std::string&) override { return nullptr; }
    };

    SlotProxy* slot = nullptr;
    LocalDB::SymbolsConfigTempProxy* symbols = nullptr;
    SoundLog sounds;
    std::vector<std::string> logs, errors;
};
