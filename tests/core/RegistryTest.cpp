/*
 * Tests the notification registry at two levels: a bare facade, where mediators, proxies and
 * commands are found by name, and the AppReg singleton, which derives the names from C++ types and
 * works on the shared facade. The helper classes write their calls to one journal, and many tests
 * compare its exact order. Facade tests own a private facade, while AppReg tests reset the engine
 * and clear the shared facade before they fetch the singleton. The last tests send through a
 * behaviour, reset the engine and replace methods from Lua.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AbsractCommand.h"
#include "core/AbsractMediator.h"
#include "core/AbsractProxy.h"
#include "core/AppReg.h"
#include "core/MediatorConst.h"
#include "core/MvcFacade.h"
#include "core/ScriptBehaviour.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "script/Hotfix.h"
#include "script/State.h"

namespace RegTest {

// Global because objects made inside the registry have no link to the running test. Both fixtures
// clear it in SetUp, and tests clear it again to drop the OnRegister lines.
std::vector<std::string> journal;

// A mediator whose interests and reactions each test sets.
class Listener : public MVC::AbsractMediator {
public:
    using AbsractMediator::AbsractMediator;
    // Must be filled before registration, since the facade asks for the list then and not at each
    // send.
    std::vector<std::string> interests;
    std::function<void(Listener&, const mvc::Notification&)> react;
    int interestQueries = 0;

    std::vector<std::string> ListNotificationInterests() override {
        ++interestQueries;
        return interests;
    }
    void HandleNotification(const mvc::Notification& n) override {
        // Recorded before the reaction runs, so a handler that throws is still listed and a nested
        // send appears after the notification that caused it.
        journal.push_back(MediatorName() + ":" + n.Name());
        if (react) react(*this, n);
    }
    void OnRegister() override { journal.push_back(MediatorName() + ".OnRegister"); }
    void OnRemove() override { journal.push_back(MediatorName() + ".OnRemove"); }
};

std::shared_ptr<Listener> listener(const std::string& name, std::vector<std::string> interests) {
    auto l = std::make_shared<Listener>(name);
    l->interests = std::move(interests);
    return l;
}

class SampleProxy : public MVC::AbsractProxy {
public:
    using AbsractProxy::AbsractProxy;
    void OnRegister() override { journal.push_back("SampleProxy.OnRegister"); }
    void OnRemove() override { journal.push_back("SampleProxy.OnRemove"); }
};

struct Panel {
    int id = 0;
};

// Overrides nothing, so its calls run the methods of AbsractMediator. The script test depends on
// this, because it hooks that base class.
class PanelMediator : public MVC::AbsractMediator {
public:
    using AbsractMediator::AbsractMediator;
};

class CountCommand : public MVC::AbsractCommand {
public:
    // Static, so it counts across instances and tests; a test that compares it sets it to 0 first.
    static inline int made = 0;
    CountCommand() { ++made; }
    void Execute(const mvc::Notification& n) override {
        // The body pointer is used unchecked, so a notification bound to this command has to carry
        // an int.
        journal.push_back("command:" + n.Name() + ":" + std::to_string(*n.BodyAs<int>()));
    }
};

}  // namespace RegTest

namespace {

using RegTest::journal;
using RegTest::listener;
using Strings = std::vector<std::string>;

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // A new facade for each test, apart from Facade::Instance(), so registrations do not carry
    // over.
    mvc::Facade facade;
};

TEST_F(FacadeTest, DeliversToInterestedMediatorsInRegistrationOrderWithTheBody) {
    auto a = listener("A", {"X", "Y"});
    int seen = 0;
    a->react = [&](auto&, const mvc::Notification& n) {
        // Y arrives without a body, so the null check leaves seen at the 42 that came with X.
        if (const int* v = n.BodyAs<int>()) seen = *v;
    };
    facade.RegisterMediator(a);
    facade.RegisterMediator(listener("B", {"Y"}));
    facade.RegisterMediator(listener("C", {"X", "X"}));  // listed twice, delivered once
    facade.RegisterMediator(listener("D", {"Z"}));
    journal.clear();

    facade.SendNotification("X", 42);
    facade.SendNotification("Y");
    facade.SendNotification("nobody listens");  // reaches nobody, no error
    facade.SendNotification("x");               // names are exact
    EXPECT_EQ(journal, (Strings{"A:X", "C:X", "A:Y", "B:Y"}));
    EXPECT_EQ(seen, 42);
    // Four sends but one query: the interests are read at registration, and a later change to the
    // list would not be noticed.
    EXPECT_EQ(a->interestQueries, 1);
}

TEST_F(FacadeTest, RegistrationSubscribesBeforeOnRegisterAndRemovalUnsubscribes) {
    auto a = listener("A", {"HELLO"});
    facade.RegisterMediator(a);
    EXPECT_EQ(journal, (Strings{"A.OnRegister"}));
    EXPECT_EQ(facade.RetrieveMediator("A"), a.get());
    EXPECT_TRUE(facade.HasMediator("A"));

    // Removal hands the shared reference to the caller, so the mediator can outlive its
    // registration. An unknown name gives null, as the second removal shows.
    std::shared_ptr<mvc::Mediator> removed = facade.RemoveMediator("A");
    EXPECT_EQ(removed, a);
    EXPECT_FALSE(facade.HasMediator("A"));
    EXPECT_EQ(facade.RemoveMediator("A"), nullptr);
    journal.clear();
    facade.SendNotification("HELLO");
    EXPECT_TRUE(journal.empty()) << "a removed mediator no longer handles";

    // Sending from OnRegister already reaches the new mediator.
    auto b = std::make_shared<RegTest::Listener>("B");
    b->interests = {"HELLO"};
    facade.RegisterMediator(b);
    b->SendNotification("HELLO");
    EXPECT_EQ(journal, (Strings{"B.OnRegister", "B:HELLO"}));
}

TEST_F(FacadeTest, ANameTakenAgainReplacesTheOldMediator) {
    facade.RegisterMediator(listener("A", {"X"}));
    auto fresh = listener("A", {"Y"});
    facade.RegisterMediator(fresh);
    // Drops what the replacement itself wrote, so this test does not settle whether the old
    // mediator's OnRemove is called.
    journal.clear();
    facade.SendNotification("X");
    facade.SendNotification("Y");
    EXPECT_EQ(journal, (Strings{"A:Y"}));
    EXPECT_EQ(facade.RetrieveMediator("A"), fresh.get());
}

// The observers of a name are fixed when it is sent: removals before their turn are honoured,
// registrations wait for the next notification, nested sends complete first.
TEST_F(FacadeTest, HandlersMayRegisterRemoveAndSendWhileANotificationIsDelivered) {
    auto a = listener("A", {"GO", "INNER"});
    auto b = listener("B", {"GO"});
    auto c = listener("C", {"GO", "INNER"});
    std::shared_ptr<mvc::Mediator> keptB;
    a->react = [&](RegTest::Listener&, const mvc::Notification& n) {
        // A listens to INNER as well. Without this check the nested send would enter the same
        // branch again and never end.
        if (n.Name() != "GO") return;
        keptB = facade.RemoveMediator("B");
        facade.RegisterMediator(listener("E", {"GO"}));
        facade.SendNotification("INNER");
    };
    facade.RegisterMediator(a);
    facade.RegisterMediator(b);
    facade.RegisterMediator(c);
    journal.clear();

    // GO starts with A, B and C as observers. A removes B, registers E and sends INNER, which
    // reaches A and C before C gets its GO. B is skipped because it was removed before its turn,
    // and E has to wait for the second GO.
    facade.SendNotification("GO");
    EXPECT_EQ(journal, (Strings{"A:GO", "B.OnRemove", "E.OnRegister", "A:INNER", "C:INNER", "C:GO"}));
    journal.clear();
    a->react = nullptr;
    facade.SendNotification("GO");
    EXPECT_EQ(journal, (Strings{"A:GO", "C:GO", "E:GO"}));
}

TEST_F(FacadeTest, AMediatorMayRemoveItselfWhileHandling) {
    auto self = listener("Self", {"BYE"});
    // A weak reference, so that watching the object does not keep it alive.
    std::weak_ptr<mvc::Mediator> watch = self;
    // The running lambda is stored in the mediator's own react member, so delivery must hold the
    // mediator until the handler returns. The lambda does not own the mediator; a captured shared
    // pointer would form a cycle and the object would never be freed.
    self->react = [&](RegTest::Listener&, const mvc::Notification&) {
        facade.RemoveMediator("Self");  // the registry's reference is its last one
        journal.push_back("still here");
    };
    facade.RegisterMediator(self);
    facade.RegisterMediator(listener("Next", {"BYE"}));
    // Leaves the registry as the sole owner, which makes the removal inside the handler the
    // critical case.
    self.reset();
    journal.clear();

    facade.SendNotification("BYE");
    EXPECT_EQ(journal, (Strings{"Self:BYE", "Self.OnRemove", "still here", "Next:BYE"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(FacadeTest, AFailingHandlerDoesNotKeepTheOthersFromHearing) {
    auto bad = listener("Bad", {"X"});
    // The facade has to catch this for each handler separately: the next mediator still hears X
    // and the sender sees no exception.
    bad->react = [](auto&, auto&) { throw std::runtime_error("boom"); };
    facade.RegisterMediator(bad);
    facade.RegisterMediator(listener("Good", {"X"}));
    journal.clear();
    EXPECT_NO_THROW(facade.SendNotification("X"));
    EXPECT_EQ(journal, (Strings{"Bad:X", "Good:X"}));
}

TEST_F(FacadeTest, ProxiesAreStoredRetrievedAndRemovedByName) {
    // The data travels as std::any, so a reader must name the stored type exactly; any_cast<int>
    // throws for anything else.
    auto p = std::make_shared<RegTest::SampleProxy>("P", std::any(7));
    facade.RegisterProxy(p);
    EXPECT_EQ(journal, (Strings{"SampleProxy.OnRegister"}));
    EXPECT_TRUE(facade.HasProxy("P"));
    EXPECT_EQ(facade.RetrieveProxy("P"), p.get());
    EXPECT_EQ(std::any_cast<int>(facade.RetrieveProxy("P")->Data()), 7);
    EXPECT_EQ(facade.RetrieveProxy("Q"), nullptr);
    EXPECT_EQ(facade.RemoveProxy("P"), p);
    EXPECT_EQ(journal, (Strings{"SampleProxy.OnRegister", "SampleProxy.OnRemove"}));
    EXPECT_FALSE(facade.HasProxy("P"));
    EXPECT_EQ(facade.RemoveProxy("P"), nullptr);
}

TEST_F(FacadeTest, ACommandIsMadeAfreshForEachNotificationUntilRemoved) {
    RegTest::CountCommand::made = 0;
    facade.RegisterCommand<RegTest::CountCommand>("DO");
    facade.RegisterCommand<RegTest::CountCommand>("DO");  // the same binding again: still one
    EXPECT_TRUE(facade.HasCommand("DO"));
    facade.SendNotification("DO", 1);
    facade.SendNotification("DO", 2);
    facade.RemoveCommand("DO");
    facade.SendNotification("DO", 3);
    EXPECT_EQ(journal, (Strings{"command:DO:1", "command:DO:2"}));
    // Two notifications were executed, so two objects were made. Neither the two registrations nor
    // the send after the removal constructs one.
    EXPECT_EQ(RegTest::CountCommand::made, 2);
    EXPECT_FALSE(facade.HasCommand("DO"));
}

class AppRegTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine reset comes before Instance(), so reg belongs to the new engine state. The
        // shared facade is cleared separately before init, which leaves no registration from an
        // earlier test.
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        journal.clear();
        engine::Application::setDebugBuild(true);
        // Keeps errors alone, so tests can count them. The sink captures the fixture, so TearDown
        // has to replace it before the fixture is destroyed.
        engine::Debug::setSink([this](engine::LogType t, std::string_view m) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
        reg = MVC::AppReg::Instance();
        ASSERT_NE(reg, nullptr);
        reg->init();
    }
    void TearDown() override {
        // The hooks sit in the shared script state and would otherwise change the registry for the
        // tests that follow.
        script::clearHotfixes();
        engine::Debug::setSink({});
        engine::Engine::reset();
    }
    MVC::AppReg* reg = nullptr;
    std::vector<std::string> errors;
};

TEST_F(AppRegTest, TheRegistryLivesOnItsOwnNamedObject) {
    EXPECT_EQ(reg->gameObject()->name(), "(singleton)MVC.AppReg");
    EXPECT_EQ(MVC::AppReg::Instance(), reg);
    // The key is the qualified type name with a dot for each "::". Renaming a helper class or
    // moving it to another namespace changes the key strings used below.
    EXPECT_EQ(MVC::AppReg::keyOf<RegTest::SampleProxy>(), "RegTest.SampleProxy");
}

TEST_F(AppRegTest, RegisterProxyMakesOnceAndIgnoresDataTheSecondTime) {
    RegTest::SampleProxy* p = reg->RegisterProxy<RegTest::SampleProxy>(std::any(std::string("first")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ProxyName(), "RegTest.SampleProxy");
    EXPECT_EQ(std::any_cast<std::string>(p->Data()), "first");
    // The second call returns the existing proxy and drops its argument, so callers cannot use it
    // to update the data.
    EXPECT_EQ(reg->RegisterProxy<RegTest::SampleProxy>(std::any(std::string("second"))), p);
    EXPECT_EQ(std::any_cast<std::string>(p->Data()), "first");
    EXPECT_EQ(reg->RetrieveProxy<RegTest::SampleProxy>(), p);
    EXPECT_EQ(journal, (Strings{"SampleProxy.OnRegister"}));

    // The shared pointer keeps p pointing at a live object after the registry has let it go.
    std::shared_ptr<RegTest::SampleProxy> removed = reg->RemoveProxy<RegTest::SampleProxy>();
    EXPECT_EQ(removed.get(), p);
    EXPECT_EQ(reg->RetrieveProxy<RegTest::SampleProxy>(), nullptr);
    EXPECT_EQ(reg->RemoveProxy<RegTest::SampleProxy>(), nullptr);
}

TEST_F(AppRegTest, TheNameListRecordsRegistrationsAndCommands) {
    reg->RegisterProxy<RegTest::SampleProxy>();
    reg->RegisterMediator<RegTest::PanelMediator>();
    reg->RegisterCommand<RegTest::CountCommand>("DO");
    // Entries stand in registration order. Types appear under their key and commands under
    // "common:" plus the notification name, and each removal takes out its own entry.
    EXPECT_EQ(reg->MvcNameList(), (Strings{"RegTest.SampleProxy", "RegTest.PanelMediator", "common:DO"}));
    reg->RemoveCommand("DO");
    reg->RemoveMediator<RegTest::PanelMediator>();
    EXPECT_EQ(reg->MvcNameList(), (Strings{"RegTest.SampleProxy"}));
    EXPECT_EQ(reg->ToString(),
              "AppReg: facede = (singleton)MVC.AppReg (MVC.AppReg)\nmvcList:[RegTest.SampleProxy]");
}

// A layer below a feature reaches the feature's object by key with only a declaration of its class.
TEST_F(AppRegTest, FindAnswersOnlyTheObjectRegisteredAsThatTypeUnderTheKey) {
    const std::string key = "RegTest.SampleProxy";
    RegTest::SampleProxy* p = reg->RegisterProxy<RegTest::SampleProxy>();
    EXPECT_EQ(reg->FindProxy<RegTest::SampleProxy>(key), p);
    EXPECT_EQ(reg->FindProxy<RegTest::SampleProxy>("RegTest.Other"), nullptr);
    // The key exists but was recorded for SampleProxy. Asking with another type must give null,
    // because a cast to an unrelated class would yield an unusable pointer.
    EXPECT_EQ(reg->FindProxy<RegTest::Panel>(key), nullptr) << "registered as another type";
    EXPECT_EQ(reg->FindMediator<RegTest::SampleProxy>(key), nullptr) << "not a mediator";

    reg->RemoveProxy<RegTest::SampleProxy>();
    EXPECT_EQ(reg->FindProxy<RegTest::SampleProxy>(key), nullptr);
    // Registered under the same key past the registry: not the type the registry recorded.
    mvc::Facade::Instance().RegisterProxy(std::make_shared<MVC::AbsractProxy>(key));
    // The facade does hold a proxy under this key, but AppReg's type record went with RemoveProxy
    // above, so the lookup answers null.
    EXPECT_EQ(reg->FindProxy<RegTest::SampleProxy>(key), nullptr);
    mvc::Facade::Instance().RemoveProxy(key);

    auto* m = reg->RegisterMediator<RegTest::PanelMediator>();
    EXPECT_EQ(reg->FindMediator<RegTest::PanelMediator>("RegTest.PanelMediator"), m);
}

TEST_F(AppRegTest, AMediatorAnswersItsViewAsItsOwnType) {
    // The mediator refers to this very object, as the address check shows, so the panel has to
    // outlive its use as a view.
    RegTest::Panel panel{5};
    auto* m = reg->RegisterMediator<RegTest::PanelMediator>(&panel);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ViewObject<RegTest::Panel>(), &panel);
    EXPECT_EQ(reg->RetrieveMediator<RegTest::PanelMediator>(), m);
    // A view of the wrong type gives null and logs one error; a missing view gives null silently,
    // so the count is still 1 at the end.
    EXPECT_EQ(m->ViewObject<std::string>(), nullptr) << "a view of another type";
    EXPECT_EQ(errors.size(), 1u);
    // Removed so that the next registration makes a new mediator without the panel.
    reg->RemoveMediator<RegTest::PanelMediator>();

    auto* bare = reg->RegisterMediator<RegTest::PanelMediator>();
    EXPECT_EQ(bare->ViewObject<RegTest::Panel>(), nullptr);
    EXPECT_EQ(errors.size(), 1u) << "no view is not an error";
}

TEST_F(AppRegTest, BehavioursSendThroughTheRegistry) {
    auto l = listener("L", {"PING", MVC::MediatorConst::FACEBOOK_BIND_SUCCESS});
    // Both flags start at the opposite of the expected result, so a notification that never
    // arrives fails the test. PING has no bool body and leaves the first flag alone.
    bool body = false;
    bool hadBody = true;
    l->react = [&](auto&, const mvc::Notification& n) {
        if (n.Name() == "PING") hadBody = n.HasBody();
        if (const bool* b = n.BodyAs<bool>()) body = *b;
    };
    reg->facade().RegisterMediator(l);
    auto* sender = engine::GameObject::New("sender")->AddComponent<ScriptBehaviour>();
    sender->SendNotification("PING");
    sender->SendNotification(MVC::MediatorConst::FACEBOOK_BIND_SUCCESS, true);
    EXPECT_FALSE(hadBody);
    EXPECT_TRUE(body);
}

TEST_F(AppRegTest, EngineResetStartsWithAnEmptyRegistry) {
    reg->RegisterProxy<RegTest::SampleProxy>();
    engine::Engine::reset();
    // Fetched anew because reg dates from before the reset. The facade is not cleared by hand
    // here, so the empty result comes from the engine reset and the new singleton.
    MVC::AppReg* again = MVC::AppReg::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RetrieveProxy<RegTest::SampleProxy>(), nullptr);
}

TEST_F(AppRegTest, ScriptsReplaceRegistryMethodsThroughTheirHooks) {
    auto& lua = script::State::shared();
    // The hooks must be in place before the mediator is registered, because the hooked
    // ListNotificationInterests is what subscribes it to FROM_SCRIPT.
    ASSERT_TRUE(lua.run(R"(
        hotfix("MVC.AbsractMediator", "HandleNotification", function(self, n)
            seen = n.Name .. "=" .. tostring(n.Body)
        end)
        hotfix("MVC.AbsractMediator", "ListNotificationInterests", function(self) return { "FROM_SCRIPT" } end)
        hotfix("MVC.AppReg", "ToString", function(self) return "patched" end)
    )",
                        "=test")
                    .ok());
    auto* m = reg->RegisterMediator<RegTest::PanelMediator>();
    ASSERT_NE(m, nullptr);
    reg->facade().SendNotification("FROM_SCRIPT", 12);
    // The int body 12 reaches Lua as a number that tostring writes as "12", so name and body join
    // to FROM_SCRIPT=12.
    EXPECT_EQ(lua.globals().get<std::string>("seen").value_or(""), "FROM_SCRIPT=12");
    EXPECT_EQ(reg->ToString(), "patched");
}

}  // namespace
