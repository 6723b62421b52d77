/*
 * Checks what is logged when a sound or an effect template can't be found with the debug flag off:
 * one line naming the item and where it was sought, and nothing when the lookup succeeds. The
 * table test runs each lookup against an emptied log and compares the whole log. The coin test
 * shows that an effect lacking both its sound and its template still finishes. The last test
 * installs the client's own package and runs the coin effects against it, expecting no errors.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "EffectsFixture.h"
#include "core/ScopedService.h"
#include "engine/AssetBundle.h"
#include "ui/EffectUtil.h"
#include "ui/PrefabSource.h"
#include "ui/SoundUtil.h"
#include "uikit/Config.h"
#include "uikit/Graph.h"

namespace {

// The sounds and effect templates the client asks for: a miss is missing content, written once in
// every build.
class LookupFaultTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The flag is set after the base set-up and the log is emptied last, so that what these
        // steps write can't be counted against a lookup.
        engine::Application::setDebugBuild(false);
        SoundUtil::setDefault();
        logs.clear();
    }
};

// Answers no template at all, as the bundles do when the folder lacks it.
struct NoTemplates : PrefabSource {
    std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string&, const std::string&,
                                                    const std::string&, bool) override {
        return nullptr;
    }
};

struct Case {
    const char* what;
    std::function<void()> lookup;
    std::vector<std::string> lines;
};

TEST_F(LookupFaultTest, EachMissingSoundOrTemplateIsOneLineInAReleaseBuild) {
    // The expected texts show how folders are named: 'Common' and 'Prefab' come out in lower case
    // as 'common/prefab', and a last argument of true adds the shared folder after 'nor' for
    // 'slot3_x'. In the installed-source case it adds none.
    const std::vector<Case> cases = {
        {"an effect sound",
         [] { SoundUtil::playEffectSound("Common", "mp3_none"); },
         {"SoundUtil: no sound 'mp3_none' in the package 'Common'"}},
        {"music",
         [] { SoundUtil::playBgSound("Common", "mp3_none"); },
         {"SoundUtil: no sound 'mp3_none' in the package 'Common'"}},
        {"a looped effect of a package that is not loaded",
         [] { SoundUtil::playLoopEffectSound("main", "mp3_bg"); },
         {"SoundUtil: no sound 'mp3_bg' in the package 'main'"}},
        {"an item that is no sound",
         [] { SoundUtil::playEffectSound("Common", "coin"); },
         {"SoundUtil: no sound 'coin' in the package 'Common'"}},
        {"a template of the open bundles",
         [] { EffectUtil::loadPrefab("Common", "Prefab", "pf_none", false); },
         {"EffectUtil: no object template 'pf_none' in the bundle folder 'common/prefab'"}},
        {"a game-common template of the open bundles",
         [] { EffectUtil::loadPrefab("slot3_x", "game_common_prefab", "pf_none", true); },
         {"EffectUtil: no object template 'pf_none' in the bundle folder 'slot3_x/game_common_prefab' nor "
          "'game_common/game_common_prefab'"}},
        {"a template of the installed source",
         [] {
             // Declared before the scope object, so it is destroyed after it and outlives its own
             // registration.
             NoTemplates none;
             services::ScopedService<PrefabSource> installed(&none);
             EffectUtil::loadPrefab("common", "prefab", "pf_flods", true);
         },
         {"EffectUtil: no object template 'pf_flods' in the bundle folder 'common/prefab'"}},
        {"found ones",
         [] {
             SoundUtil::playEffectSound("Common", "mp3_click");
             SoundUtil::playBgSound("Common", "mp3_bg");
             EffectUtil::loadPrefab("common", "prefab", "pf_flods", false);
         },
         {}},
    };
    for (const Case& c : cases) {
        logs.clear();
        c.lookup();
        // The lists must match in full and in order, so a repeated or extra line fails as well as
        // a missing one.
        EXPECT_EQ(logs, c.lines) << c.what;
    }
}

TEST_F(LookupFaultTest, ACoinBurstWithoutItsSoundAndTemplateSaysWhichAreMissing) {
    ASSERT_TRUE(uikit::Package::removePackage("Common"));
    // A package of the same name without items takes the old one's place, so the package exists
    // and only the sound is missing.
    ASSERT_NE(uikit::Package::addPackageFromBytes(R"(<package id="e0ff0002" name="Common"/>)", "Common.xml"),
              nullptr);
    NoTemplates none;
    services::ScopedService<PrefabSource> installed(&none);
    auto* icon = uikit::create<uikit::Graph>();
    icon->setSize(40, 40);
    root->addChild(icon);
    int ended = 0;
    EffectUtil::addCoin(icon, [&] { ++ended; });
    // Gives the burst time to end: its completion must still run, and just once, though it had
    // neither sound nor template.
    seconds(2.1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "SoundUtil: no sound 'freecoinsloop' in the package 'Common'",
                        "EffectUtil: no object template 'pf_flods' in the bundle folder 'common/prefab'",
                    }));
}

// The client's own common package (content/common/ui/Common.xml): the installation finds every item
// it binds and the click sound, and the coin effects find their sounds, without a line in a release
// build.
class ClientCommonPackageTest : public CommonPackageFixture {};

TEST_F(ClientCommonPackageTest, HoldsWhatTheInstallationAndTheCoinEffectsLookUp) {
    engine::Application::setDebugBuild(false);
    engine::AssetBundle* prefabs = engine::AssetBundle::Create("common/prefab");
    prefabs->AddPrefab(
        {"pf_flods", [](engine::Transform* parent) { return engine::GameObject::New("coin", parent); }});
    CommonUIPackage::InstallPackage();
    EXPECT_FALSE(uikit::Config::buttonSound.empty());
    EXPECT_FALSE(uikit::Config::globalModalWaiting.empty());
    SoundUtil::setDefault();
    uikit::Root* root = uikit::Root::inst();
    auto* icon = uikit::create<uikit::Graph>();
    icon->setSize(40, 40);
    root->addChild(icon);
    auto* start = uikit::create<uikit::Graph>();
    start->setSize(40, 40);
    start->setXY(600, 400);
    root->addChild(start);
    EffectUtil::addCoin(icon, nullptr);
    EffectUtil::addCoinByLine(start, icon, nullptr);
    EffectUtil::flyParticle({600, 400}, {20, 20}, "common", "prefab", "pf_flods");
    engine::Engine::advance(3);
    // One sound or more for each of the three effect calls above would reach this bound; it leaves
    // room for further ones.
    EXPECT_GE(root->playedSoundCount(), 3);
    // The message is evaluated only when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
