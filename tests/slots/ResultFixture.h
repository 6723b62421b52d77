/*
 * Each test starts with a live win overlay, created from an in-memory UI package and placed in a
 * main view under the UI root. SetUp registers the package, ties the overlay component to
 * SlotResult, installs the template source and the tier row, and only then creates the overlay. A
 * test then feeds it stage data and a counting completion, moves time forward by hand and clicks,
 * and reads the outcome through small accessors that look into the overlay's current win panel.
 * The template source is installed as a raw pointer to a fixture member, so TearDown withdraws it
 * before the base fixture shuts down.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "config/GameConfigTempProxy.h"
#include "engine/AssetBundle.h"
#include "engine/ObjectTemplate.h"
#include "skeleton/SkeletonAnimation.h"
#include "slots/engine/SlotResult.h"
#include "slots/engine/SlotTime.h"
#include "ui/PrefabSource.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Graph.h"
#include "uikit/TextField.h"

// The win overlay built from a small "game_common_ui" package, on a 1366 x 768 main view, with the
// object templates of the game's shared folder answered by the test, a tier row, and the slot timer
// driven by hand.
class ResultFixture : public SlotFixture {
protected:
    // Names and page order matter here, because the accessors depend on them. The pages of
    // result_num_c1 are numbered from 0, so rest is 0, count is 1 and jackpot is 5. A src
    // attribute refers to a component id, not a name: bootmbar uses w1, which is why the path
    // "bootmbar.text_win" reaches the win text. The durations set how far a test must advance
    // time: show and hide take 0.2 s, and e_win takes 1 s with its "line" label halfway, at 0.5 s.
    static constexpr const char* kCommonXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="yix0qmvs" name="game_common_ui">
  <image id="oup8rjw1vn" name="title_winning" width="600" height="100" file="t0.png"/>
  <image id="oup8rjw1vi" name="title_great" width="600" height="100" file="t1.png"/>
  <image id="oup8rjw1vh" name="title_fantastic" width="600" height="100" file="t2.png"/>
  <image id="oup8rjw1vl" name="title_tremendous" width="600" height="100" file="t3.png"/>
  <image id="oup8rjw1vj" name="title_incredible" width="600" height="100" file="t4.png"/>
  <sound id="s1" name="mp3_win_start" file="ws.mp3" duration="1"/>
  <sound id="s2" name="mp3_win_end" file="we.mp3" duration="1"/>
  <sound id="s3" name="mp3_winning" file="w0.mp3" duration="1"/>
  <sound id="s4" name="mp3_great" file="w1.mp3" duration="1"/>
  <sound id="s5" name="mp3_fantastic" file="w2.mp3" duration="1"/>
  <sound id="s6" name="mp3_tremendous" file="w3.mp3" duration="1"/>
  <sound id="s7" name="mp3_incredible" file="w4.mp3" duration="1"/>
  <sound id="s8" name="mp3_jackpotend" file="je.mp3" duration="1"/>
  <sound id="s9" name="mp3_jackpotstart" file="js.mp3" duration="1"/>
  <component id="b0" name="Btn" width="100" height="50" extension="button"/>
  <component id="b1" name="Check" width="50" height="50" extension="button"><button mode="check"/></component>
  <component id="j0" name="JackpotFrame" width="600" height="200">
    <controller name="light" selected="0"><page name="off"/><page name="on"/></controller>
  </component>
  <component id="r0" name="ResultNum" width="600" height="100">
    <text id="n0" name="text_result" width="600" height="100" fontSize="40"/>
  </component>
  <component id="e0" name="effect_result" width="1366" height="768">
    <controller name="result_num_c1" selected="0">
      <page name="rest"/><page name="count"/><page name="p2"/><page name="p3"/><page name="p4"/><page name="jackpot"/>
    </controller>
    <graph id="n0" name="bg" type="rect" width="1366" height="768" fillColor="#000000" alpha="0.5"/>
    <graph id="n1" name="effect" x="683" y="384" width="10" height="10"/>
    <graph id="n2" name="effect_b" x="683" y="384" width="10" height="10"/>
    <component id="n3" name="jackpot" src="j0" x="383" y="100" visible="false"/>
    <component id="n4" name="result_num" src="r0" x="383" y="400"/>
    <component id="n5" name="n7" src="b0" x="633" y="600"/>
    <transition name="show"><item time="0" type="alpha" tween="true" duration="0.2" from="0" to="1"/></transition>
    <transition name="hide"><item time="0" type="alpha" tween="true" duration="0.2" from="1" to="0"/></transition>
  </component>
  <component id="w1" name="WinBar" width="1366" height="150">
    <graph id="n0" name="pf_raoguang_Jiangchi" width="10" height="10"/>
    <text id="n1" name="text_win" width="600" height="80" fontSize="40"/>
  </component>
  <component id="w2" name="WinFrame" width="600" height="100">
    <text id="n0" name="text_win" width="600" height="80" fontSize="40"/>
  </component>
  <component id="w0" name="Effects_Win" width="1366" height="600">
    <graph id="n0" name="pf_jinbi_Win3" width="10" height="10"/>
    <graph id="n1" name="pf_lizi_shine" width="10" height="10"/>
    <component id="n2" name="bootmbar" src="w1" y="450"/>
    <component id="n3" name="kuang" src="w2" x="383" y="300"/>
    <loader id="n4" name="title" x="383" y="100" width="600" height="100"/>
    <component id="n5" name="btn_ship" src="b0" x="1200" y="500"/>
    <component id="n6" name="btn_collent" src="b0" x="633" y="500" visible="false"/>
    <component id="n7" name="btn_share" src="b1" x="800" y="500"/>
    <transition name="e_win" autoPlay="true">
      <item time="0" target="n3" type="alpha" tween="true" duration="1" from="0" to="1"/>
      <label name="line" time="0.5"/>
    </transition>
  </component>
  <component id="f0" name="5ofakind" width="500" height="200">
    <graph id="n0" name="effect" width="10" height="10"/>
    <transition name="eff_5ofakind"><item time="0" type="alpha" tween="true" duration="1.5" from="0" to="1"/></transition>
  </component>
  <component id="m0" name="mv_freespin" width="400" height="300">
    <transition name="t0"><item time="0" type="alpha" tween="true" duration="1" from="0" to="1"/></transition>
  </component>
</package>
)";

    // The object templates asked for, by name; every request is written down.
    struct Templates : PrefabSource {
        // Keyed by asset name alone, so the scene and folder of a request do not affect which
        // template is returned.
        std::map<std::string, engine::Prefab> byName;
        // Kept in request order with repeats, so a test can check both the order and the number of
        // loads.
        std::vector<std::string> asked;
        std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& sceneName,
                                                        const std::string& folder,
                                                        const std::string& assetName,
                                                        bool gameCommon) override {
            // Recorded before the lookup, so a request for an unknown name is listed too. Scene
            // "a", folder "b" and asset "pf_YouWin" give "a/b/pf_YouWin", with " common" appended
            // when gameCommon is set.
            asked.push_back(sceneName + "/" + folder + "/" + assetName + (gameCommon ? " common" : ""));
            auto it = byName.find(assetName);
            return it == byName.end() ? nullptr : std::make_shared<engine::PrefabAsset>(it->second);
        }
    };

    // The base fixture goes first because the slot used below comes from it. A failed assertion
    // here returns at once, leaving the later members null.
    void SetUp() override {
        SlotFixture::SetUp();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kCommonXml, "game_common_ui.xml", &error), nullptr)
            << error;
        // Has to precede createObject below: the cast to SlotResult succeeds only if the component
        // is built as that class.
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<SlotResult>(
            uikit::Package::getItemURL("game_common_ui", "effect_result")));
        // Only the address is handed over, so templates added later, here or in a test body, are
        // still found.
        services::set<PrefabSource>(&templates);

        // Each entry is a pair of bounds. A value of 9 lies in both the Brelix and the BigWin
        // pair, while 20 and 50 are each the end of one pair and the start of the next. The
        // fixture keeps its own pointer to the row, so a test can change the bounds after SetUp.
        row = std::make_shared<LocalDB::GameConfigTempData>();
        row->FiveOfKind = {5, 50};
        row->Brelix = {2, 10};
        row->BigWin = {8, 20};  // overlaps Brelix: Brelix comes first
        row->HugeWin = {20, 50};
        row->MegaWin = {50, 1000};
        slot->gameConfigTemp = row;

        mainView = uikit::create<uikit::Component>();
        mainView->setSize(1366, 768);
        uikit::Root::inst()->addChild(mainView);
        result = dynamic_cast<SlotResult*>(uikit::Package::createObject("game_common_ui", "effect_result"));
        ASSERT_NE(result, nullptr);
        mainView->addChild(result);

        // Start and end last 0.5 s and 0.4 s; the loop state has no length of its own.
        addTemplate("pf_YouWin",
                    R"({"children": [{"name": "Scale_mesh_Win", "components": [{"type": "engine.Animator",
            "states": [{"name": "am_WIN_2D_start", "length": 0.5}, {"name": "am_WIN_2D_loop", "loop": true},
                       {"name": "am_WIN_2D_end", "length": 0.4}]}]}]})");
        addTemplate("pf_FreeSpin",
                    R"({"children": [{"name": "Act_ziti", "components": [{"type": "engine.Animator",
            "states": [{"name": "intro", "length": 2}]}]}]})");
        addTemplate("pf_penjinbi03", R"({"children": [
            {"name": "pf_jinbi_BIGWIN", "components": [{"type": "engine.ParticleSystem"}]},
            {"name": "pf_jinbi_HugeWin", "components": [{"type": "engine.ParticleSystem"}]},
            {"name": "pf_jinbi_Megawin", "components": [{"type": "engine.ParticleSystem"}]}]})");
        // Empty objects are enough for these: the request must succeed, but nothing inside them is
        // described.
        for (const char* name : {"pf_jinbi_Win3", "pf_raoguang_Jiangchi", "pf_lizi_shine", "pf_5of_kind"})
            addTemplate(name, "{}");
    }

    void TearDown() override {
        services::set<PrefabSource>(nullptr);
        SlotFixture::TearDown();
    }

    // A parse failure marks the test as failed but returns only from this helper, so the caller
    // carries on without the template. Adding a name again replaces the earlier entry.
    void addTemplate(const std::string& name, const std::string& json) {
        std::string error;
        auto prefab = engine::ObjectTemplate::Parse(json, name, &error);
        ASSERT_TRUE(prefab) << name << ": " << error;
        templates.byName[name] = *prefab;
    }
    // A template whose object is a skeleton with these animations (name, seconds).
    void addSkeletonTemplate(const std::string& name, std::vector<std::pair<std::string, float>> clips) {
        auto data = std::make_shared<skeleton::SkeletonData>(name);
        for (auto& [clip, seconds] : clips)
            data->addAnimation(clip, seconds);
        // The lambda holds the skeleton data by shared pointer, so the data lives as long as the
        // template, and every object made from it uses the same data.
        templates.byName[name] = engine::Prefab{name, [data, name](engine::Transform* parent) {
                                                    auto* go = engine::GameObject::New(name, parent);
                                                    go->AddComponent<skeleton::SkeletonAnimation>(data);
                                                    return go;
                                                }};
    }

    // A settled stage winning `win`; with a line over the first and the fifth reel when asked.
    static SlotsGameVO stage(std::int64_t win, bool fiveOfAKind = false) {
        // The line is added even for a win of 0. stage(500) gives a line with fifth index -1, and
        // stage(500, true) gives 2; the first index is 0 in both. Indices between them keep their
        // defaults.
        SlotsGameVO vo;
        vo.winPoints = win;
        SlotsRewardLineVO line;
        line.element1Index = 0;
        line.element5Index = fiveOfAKind ? 2 : -1;
        vo.slotsRewardLines.push_back(line);
        return vo;
    }

    // A completion that counts its calls.
    SlotCallback counting(int& calls) {
        // The counter is captured by reference, so it must outlive every copy of the callback.
        return [&calls] { ++calls; };
    }

    // The slot timer list advances only when the view's frame update drives it.
    static void slotTimer(float seconds) { SlotTime::instance()->updata(seconds); }

    static bool click(uikit::Object* o) { return uikit::Root::inst()->click(o); }
    // Both clicks happen with no time advanced between them. If the first is refused, the second
    // is not tried.
    void doubleClickBackdrop() {
        ASSERT_TRUE(click(result->bg));
        ASSERT_TRUE(click(result->bg));
    }

    // Read afresh on each call, so it follows the overlay when the panel is replaced or cleared.
    uikit::Component* panel() const { return result->newWin; }
    uikit::Object* panelChild(std::string_view path) const {
        return panel() ? panel()->getChildByPath(path) : nullptr;
    }
    std::string panelCount() const {
        auto* t = dynamic_cast<uikit::TextField*>(panelChild("bootmbar.text_win"));
        return t ? t->text() : "<none>";
    }
    // A missing child and a hidden one both give false; use panelChild to tell them apart.
    bool shown(std::string_view path) const {
        uikit::Object* o = panelChild(path);
        return o && o->visible();
    }
    int page() const { return result->result_num_c1->selectedIndex(); }
    // Matches the whole name and says nothing about how often the sound was played.
    bool heard(const std::string& name) const {
        return std::find(sounds.played.begin(), sounds.played.end(), name) != sounds.played.end();
    }

    // Must stay alive while registered as the service, which lasts from SetUp to TearDown.
    Templates templates;
    std::shared_ptr<LocalDB::GameConfigTempData> row;
    uikit::Component* mainView = nullptr;
    // The accessors use this without a null check, so they rely on SetUp having completed.
    SlotResult* result = nullptr;
};
