#include <any>
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "config/UserTempProxy.h"
#include "core/AbsractMediator.h"
#include "core/AbsractProxy.h"
#include "player/UserProxy.h"
#include "script/State.h"
#include "ui/AppUICompBase.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/AppWindowBase.h"
#include "ui/ChrooseController.h"
#include "ui/GObjectUtils.h"
#include "ui/LobbySceneSource.h"
#include "ui/ProxyMakers.h"
#include "ui/TextFieldChangeComp.h"
#include "uikit/ObjectFactory.h"
#include "uikit/TextField.h"

namespace CompTest {

// Global because the factory makes the objects itself, which leaves a test no chance to hand them
// a recorder.
std::vector<std::string> journal;

// Matches std::string only: a string literal put into the any is held as const char* and reads
// "?", so the tests pass std::string.
std::string text(const std::any& data) {
    if (!data.has_value()) return "none";
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    return "?";
}

class V2Comp : public AppUICompBaseV2 {
public:
    // Data that initComps passes to setUserData while the set-up is still running. It is static
    // because it has to be in place before the factory builds the object.
    static inline std::string setInInit;

protected:
    void initComps() override {
        journal.push_back("initComps initialized=" + std::to_string(initialized));
        if (!setInInit.empty()) setUserData(setInInit);
    }
    void initChildrenCmps() override {
        journal.push_back("initChildrenCmps initialized=" + std::to_string(initialized));
    }
    void UpdateData() override { journal.push_back("UpdateData " + text(UserData())); }
};

// The older base: its subclass runs the set-up itself from its construction.
class OldComp : public AppUICompBase {
public:
    // The journal shows when the flag changes: it is still 0 after the base's ConstructFromXML and
    // 1 once the base's initComps returns. An override of initComps that left out the base call
    // would leave the flag unset.
    void ConstructFromXML() override {
        AppUICompBase::ConstructFromXML();
        journal.push_back("constructed initialized=" + std::to_string(initialized));
        initComps();
        UpdateData();
    }
    void initComps() override {
        AppUICompBase::initComps();
        journal.push_back("initComps initialized=" + std::to_string(initialized));
    }
    void UpdateData() override { journal.push_back("UpdateData"); }
};

// The older base left to itself initialises nothing.
class BareOldComp : public AppUICompBase {};

class ButtonComp : public AppButtonUICompBaseV2 {
protected:
    void initComps() override { journal.push_back("button initComps"); }
    void initChildrenCmps() override { journal.push_back("button initChildrenCmps"); }
    void UpdateData() override {
        journal.push_back("button UpdateData initialized=" + std::to_string(initialized));
    }
};

class Choice : public ChrooseItemBase {
public:
    int redraws = 0;
    void UpdateRenderer() override { ++redraws; }
};

}  // namespace CompTest

using namespace CompTest;

class ComponentBaseTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        journal.clear();
        V2Comp::setInInit.clear();
    }
    template <class T>
    static void bind(const char* item) {
        // A failed ASSERT leaves only this helper, not the calling test. The tests notice it
        // afterwards, because build answers null for an object of another class.
        ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<T>("ui://WinTest/" + std::string(item)));
    }
    template <class T>
    static T* build(const char* item) {
        return dynamic_cast<T*>(uikit::Package::createObject("WinTest", item));
    }
};

TEST_F(ComponentBaseTest, V2InitialisesWhenBuiltFromItsItem) {
    bind<V2Comp>("V2Item");
    V2Comp* c = build<V2Comp>("V2Item");
    ASSERT_NE(c, nullptr);
    // UserData is still empty at the first refresh, hence "none". The flag reads 0 in both set-up
    // steps and is 1 once the object is built.
    EXPECT_EQ(journal, (std::vector<std::string>{"initComps initialized=0", "initChildrenCmps initialized=0",
                                                 "UpdateData none"}));
    EXPECT_TRUE(c->initialized);
    journal.clear();
    c->setUserData(std::string("row"));
    EXPECT_EQ(journal, std::vector<std::string>{"UpdateData row"});
    EXPECT_EQ(c->GetChildByPath("label"), c->getChild("label"));

    // Built as the child of another item, it is the bound class as well.
    journal.clear();
    auto* holder = uikit::Package::createObject("WinTest", "Holder")->as<uikit::Component>();
    EXPECT_NE(dynamic_cast<V2Comp*>(holder->getChild("v2")), nullptr);
    EXPECT_EQ(journal.size(), 3u);
    holder->dispose();
    c->dispose();
}

// A row of a list filled by a script: the component base itself, with its refresh replaced.
TEST_F(ComponentBaseTest, ScriptsFillAV2ComponentFromItsData) {
    // The script replaces the refresh before the object is built, so it handles the first refresh
    // too. "early" would show if that refresh ran before the initialized flag was set; "row nil"
    // means that the flag was set and the data still empty.
    ASSERT_TRUE(script::State::shared().run(R"(
        hotfix('AppUICompBaseV2', 'UpdateData', function(self)
            self:base_UpdateData()
            local label = self:GetChildByPath('label')
            label.text = self.initialized and ('row ' .. tostring(self.UserData)) or 'early'
        end))",
                                            "=test"));
    bind<AppUICompBaseV2>("V2Item");
    auto* c = build<AppUICompBaseV2>("V2Item");
    ASSERT_NE(c, nullptr);
    auto label = [c] { return c->getChild("label")->as<uikit::TextField>()->text(); };
    EXPECT_EQ(label(), "row nil");
    c->setUserData(std::int64_t(7));
    EXPECT_EQ(label(), "row 7");
    c->dispose();
}

TEST_F(ComponentBaseTest, V2DataSetDuringSetUpRefreshesOnceAtTheEnd) {
    bind<V2Comp>("V2Item");
    V2Comp::setInInit = "early";
    V2Comp* c = build<V2Comp>("V2Item");
    ASSERT_NE(c, nullptr);
    // On a finished component setUserData refreshes at once, but here initComps calls it with the
    // flag still 0. The data is kept, and the single refresh at the end of the set-up shows it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "UpdateData early"), 1);
    EXPECT_EQ(journal.back(), "UpdateData early");
    c->dispose();
}

TEST_F(ComponentBaseTest, OlderBaseInitialisesOnlyWhenItsSubclassAsks) {
    bind<OldComp>("OldItem");
    OldComp* c = build<OldComp>("OldItem");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"constructed initialized=0", "initComps initialized=1",
                                                 "UpdateData"}));
    c->dispose();

    // Registering another class for the same item URL replaces the first, so the next build gives
    // a BareOldComp.
    ASSERT_TRUE(uikit::ObjectFactory::setPackageItemExtension<BareOldComp>("ui://WinTest/OldItem"));
    BareOldComp* bare = build<BareOldComp>("OldItem");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->initialized);
    bare->initComps();
    EXPECT_TRUE(bare->initialized);
    bare->dispose();
}

TEST_F(ComponentBaseTest, ButtonBaseInitialisesAfterTheButtonIsBuilt) {
    bind<ButtonComp>("ButtonItem");
    ButtonComp* b = build<ButtonComp>("ButtonItem");
    ASSERT_NE(b, nullptr);
    // The flag is already 1 at the first refresh, so an UpdateData override may rely on it.
    EXPECT_EQ(journal, (std::vector<std::string>{"button initComps", "button initChildrenCmps",
                                                 "button UpdateData initialized=1"}));
    EXPECT_EQ(b->state(), uikit::Button::kUp) << "the button's own set-up ran first";
    b->dispose();
}

TEST_F(ComponentBaseTest, ChooserGroupKeepsOneChoice) {
    bind<Choice>("ButtonItem");
    auto* group = uikit::Package::createObject("WinTest", "ChoiceGroup")->as<uikit::Component>();
    root()->addChild(group);
    auto* a = group->getChild<Choice>("a");
    auto* b = group->getChild<Choice>("b");
    auto* c = group->getChild<Choice>("c");
    ASSERT_TRUE(a && b && c);

    ChrooseController ctl;
    std::vector<uikit::Object*> senders;
    // Of the five names, "missing" has no child and "plain" is a child that is no chooser. Both
    // are skipped, and the three choosers keep the order in which they were named.
    ctl.BindTag(group, {"a", "b", "missing", "c", "plain"},
                [&](uikit::EventContext& e) { senders.push_back(e.sender); });
    EXPECT_EQ(ctl.ItemRenderers(), (std::vector<ChrooseItemBase*>{a, b, c}));
    EXPECT_TRUE(logged(errors, "'plain' is not a chooser"));

    ASSERT_TRUE(click(a));
    ASSERT_TRUE(click(b));
    EXPECT_FALSE(a->IsChroose());
    EXPECT_TRUE(b->IsChroose());
    EXPECT_EQ(ctl.currentChrooseItem(), b);
    EXPECT_EQ(senders, (std::vector<uikit::Object*>{a, b}));

    // A default choice does not clear the flag of the item chosen before.
    senders.clear();
    ctl.SetDefaultChroose(c);
    EXPECT_TRUE(b->IsChroose());
    EXPECT_TRUE(c->IsChroose());
    EXPECT_EQ(ctl.currentChrooseItem(), c);
    EXPECT_EQ(senders, std::vector<uikit::Object*>{c});

    // Clicking the chosen item again redraws it twice and calls the handler again.
    const int before = c->redraws;
    ASSERT_TRUE(click(c));
    EXPECT_EQ(c->redraws, before + 2);
    EXPECT_TRUE(c->IsChroose());
    // One call came from the default choice and one from the click.
    EXPECT_EQ(senders.size(), 2u);

    // A new binding takes the old one's listeners with it.
    ctl.BindTag(nullptr, std::vector<ChrooseItemBase*>{a, nullptr}, nullptr);
    // Only a is bound now; the null entry beside it was passed over. The current choice stays c
    // through the rebinding, and a click on b no longer changes it.
    ASSERT_TRUE(click(b));
    EXPECT_EQ(ctl.currentChrooseItem(), c);
    ASSERT_TRUE(click(a));
    EXPECT_EQ(ctl.currentChrooseItem(), a);
    group->dispose();
}

TEST_F(ComponentBaseTest, ChildPathFromAnyObject) {
    auto* pane = uikit::Package::createObject("WinTest", "Pane")->as<uikit::Component>();
    // A null object gives null and a component is walked step by step. The title answers itself
    // whatever the path says, and a path with a missing step gives null even if more steps follow.
    EXPECT_EQ(GObjectUtils::GetChildByPath(nullptr, "box"), nullptr);
    EXPECT_EQ(GObjectUtils::GetChildByPath(pane, "box.label"), pane->getChildByPath("box.label"));
    uikit::Object* title = pane->getChild("title");
    EXPECT_EQ(GObjectUtils::GetChildByPath(title, "anything.at.all"), title);
    EXPECT_EQ(GObjectUtils::GetChildByPath(pane, "box.nothing.more"), nullptr);
    pane->dispose();
}

TEST_F(ComponentBaseTest, NumberCountsDownThroughFormattedValues) {
    auto* field = uikit::create<uikit::TextField>();
    TextFieldChangeComp count(field);
    count.setValueNoDuration(1234567);
    EXPECT_EQ(field->text(), "1,234,567");
    count.setValue(0, 1.8f);
    std::vector<double> seen;
    // The frames have to outlast the 1.8 seconds, which takes a frame of at least 1.8 / 120 =
    // 0.015 seconds.
    for (int i = 0; i < 120; ++i) {
        frame();
        seen.push_back(count.innerValue);
    }
    EXPECT_EQ(field->text(), "0");
    // Sorted when read backwards means that no value is greater than the one before it; equal
    // neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "never counts back up";
    // More than 50 values strictly between the ends show a gradual count rather than a jump.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](double v) { return v > 0 && v < 1234567; }), 50);

    // Setting the value shown last stops a running count where it is.
    count.setValue(1000, 1.0f);
    advance(0.5);
    const std::string midway = field->text();
    const double value = count.innerValue;
    ASSERT_GT(value, 0);
    ASSERT_LT(value, 1000);
    // The target equals innerValue, so nothing is left to count. The full second that follows
    // would finish the earlier count to 1000 if that were still running.
    count.setValue(value, 1.0f);
    advance(1.0);
    EXPECT_EQ(field->text(), midway);

    // Without a text field the value still moves.
    TextFieldChangeComp unbound;
    unbound.setValue(500, 0.5f);
    advance(0.6);
    EXPECT_DOUBLE_EQ(unbound.innerValue, 500);
    field->dispose();
}

TEST_F(ComponentBaseTest, ShortcutsReadTheRegistryEachTime) {
    auto* win = uikit::create<AppWindowBase>();
    EXPECT_EQ(win->userInfo(), nullptr);
    EXPECT_EQ(win->tempData(), nullptr);

    MVC::AppReg* reg = MVC::AppReg::Instance();
    UserProxy* user = reg->RegisterProxy<UserProxy>();
    auto* levels = reg->RegisterProxy<LocalDB::UserTempProxy>();
    LocalDB::UserTempProxy::RowList rows;
    for (int i = 1; i <= 3; ++i) {
        auto row = std::make_shared<LocalDB::UserTempData>();
        row->UserLevelId = i;
        rows.push_back(row);
    }
    levels->replaceRows(rows);
    user->UserInfo = UserVO{};
    // Level 2 picks the row with UserLevelId 2. The next row is 3 and, with three rows, 3 is also
    // the highest.
    user->UserInfo->level = 2;
    // Compares addresses, so the shortcut has to answer the proxy's own object and not a copy.
    EXPECT_EQ(win->userInfo(), &*user->UserInfo);
    EXPECT_EQ(win->userTempProxy(), levels);
    ASSERT_NE(win->tempData(), nullptr);
    EXPECT_EQ(win->tempData()->UserLevelId, 2);
    EXPECT_EQ(win->nextTempData()->UserLevelId, 3);
    EXPECT_EQ(win->maxTempData()->UserLevelId, 3);

    // Once the registry is gone every shortcut answers none.
    engine::Engine::DestroyImmediate(reg->gameObject());
    EXPECT_EQ(win->userInfo(), nullptr);
    EXPECT_EQ(win->mainScene(), nullptr);
    EXPECT_EQ(win->matchProxy(), nullptr);
    EXPECT_EQ(win->tempData(), nullptr);
    win->dispose();
}

namespace CompTest {

// The lobby as the shortcuts see it, registered under the lobby mediator's key. The scene and view
// it answers are marks that are only compared.
class StandInLobby : public MVC::AbsractMediator, public LobbySceneSource {
public:
    using AbsractMediator::AbsractMediator;
    MainScene* scene = nullptr;
    HallView* view = nullptr;
    MainScene* mainSceneBehavior() const override { return scene; }
    HallView* hallView() const override { return view; }
    void PayScaleActive() override {}
    void RequestPayLead() override {}
    void ShowLuckyTurnTable() override {}
};

// Can sit under the lobby's key but is no LobbySceneSource, so a shortcut has to check the type
// and not just the key.
class NotALobby : public MVC::AbsractMediator {
public:
    using AbsractMediator::AbsractMediator;
};

class StandInProxy : public MVC::AbsractProxy {
public:
    using AbsractProxy::AbsractProxy;
};

}  // namespace CompTest

TEST_F(ComponentBaseTest, TheLobbyShortcutsAskTheLobbyUnderItsKey) {
    auto* win = uikit::create<AppWindowBase>();
    auto* comp = uikit::create<AppUICompBaseV2>();
    EXPECT_EQ(win->mainScene(), nullptr) << "no lobby registered";
    EXPECT_EQ(win->hallView(), nullptr);

    mvc::Facade& facade = mvc::Facade::Instance();
    facade.RegisterMediator(std::make_shared<CompTest::NotALobby>(LobbySceneSource::key));
    EXPECT_EQ(win->mainScene(), nullptr) << "what is registered under the key offers no lobby";
    facade.RemoveMediator(LobbySceneSource::key);

    // The test keeps its own pointer to the lobby, so it can fill in the scene and view after
    // registering; the shortcuts read them on each call.
    auto lobby = std::make_shared<CompTest::StandInLobby>(LobbySceneSource::key);
    facade.RegisterMediator(lobby);
    EXPECT_EQ(win->mainScene(), nullptr) << "a lobby mediator without its scene";
    // Two separate variables have different addresses, so a scene and a view that were mixed up
    // would not compare equal.
    char sceneMark = 0, viewMark = 0;
    lobby->scene = reinterpret_cast<MainScene*>(&sceneMark);
    lobby->view = reinterpret_cast<HallView*>(&viewMark);
    for (MainScene* scene : {win->mainScene(), comp->mainScene(), UIShortcuts::mainScene()})
        EXPECT_EQ(scene, lobby->scene);
    for (HallView* view : {win->hallView(), comp->hallView(), UIShortcuts::hallView()})
        EXPECT_EQ(view, lobby->view);

    // The lobby object is still held here, so the null answers come from its registration being
    // gone and not from the end of its life.
    facade.RemoveMediator(LobbySceneSource::key);
    EXPECT_EQ(win->mainScene(), nullptr);
    EXPECT_EQ(comp->hallView(), nullptr);
    comp->dispose();
    win->dispose();
}

TEST_F(ComponentBaseTest, TheFeaturesShortcutsAnswerNoneWithoutTheFeatures) {
    auto* win = uikit::create<AppWindowBase>();
    auto* comp = uikit::create<AppUICompBase>();
    EXPECT_EQ(win->MessionMediatorInst(), nullptr);
    EXPECT_EQ(comp->MessionMediatorInst(), nullptr);
    // Nothing makes the tournament model: its first use cannot register it.
    EXPECT_EQ(win->matchProxy(), nullptr);
    EXPECT_TRUE(logged(errors, "nothing makes the proxy 'SlotMatch.MatchProxy'"));
    // The failed request must leave nothing registered under the key.
    EXPECT_FALSE(mvc::Facade::Instance().HasProxy(UIShortcuts::matchProxyKey));
    comp->dispose();
    win->dispose();
}

TEST_F(ComponentBaseTest, ProxyMakersRegisterAProxyOnceByItsKey) {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    const std::string& key = MVC::AppReg::keyOf<CompTest::StandInProxy>();
    EXPECT_FALSE(ProxyMakers::ensure(*reg, key)) << "no maker yet";

    ProxyMakers::add<CompTest::StandInProxy>();
    ASSERT_TRUE(ProxyMakers::ensure(*reg, key));
    CompTest::StandInProxy* made = reg->FindProxy<CompTest::StandInProxy>(key);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(ProxyMakers::ensure(*reg, key));
    // The same address shows that the second ensure did not put a new proxy in place of the first.
    EXPECT_EQ(reg->FindProxy<CompTest::StandInProxy>(key), made) << "a registered one is kept";

    // A maker that registers under another key does not count.
    ProxyMakers::add("CompTest.Elsewhere", [](MVC::AppReg& r) { r.RegisterProxy<CompTest::StandInProxy>(); });
    // The answer depends on whether the wanted key is registered in the end, not on whether it has
    // a maker.
    EXPECT_FALSE(ProxyMakers::ensure(*reg, "CompTest.Elsewhere"));

    // Makers outlast the test's own objects, so both are taken back with an empty one. The proxy
    // has to go as well, as ensure answers true for a registered one.
    ProxyMakers::add(key, {});
    ProxyMakers::add("CompTest.Elsewhere", {});
    reg->RemoveProxy<CompTest::StandInProxy>();
    EXPECT_FALSE(ProxyMakers::ensure(*reg, key)) << "taken back";
}
