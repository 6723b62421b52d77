/*
 * Pins down when the engine calls a behaviour's entries and when objects cease to exist. Most
 * tests attach a Recorder, which appends "tag.Entry" to a shared journal, then step the engine and
 * compare the journal with the expected order. Small local behaviours act from inside Update or
 * Awake, where destroying, quitting and throwing have to work while the engine is still walking
 * its objects. Ref handles are used to look at objects after their destruction, since raw pointers
 * cannot be read by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Shared by all recorders, so entries from different objects appear in the order in which the
// engine called them.
std::vector<std::string> journal;

struct Recorder : Behaviour {
    // Tells several recorders apart in the one journal; a recorder added without an argument logs
    // as "r".
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void log(const char* e) { journal.push_back(tag + "." + e); }
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void FixedUpdate() override { log("FixedUpdate"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnGUI() override { log("OnGUI"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
    void OnApplicationFocus(bool f) override { log(f ? "Focus" : "Blur"); }
    void OnApplicationPause(bool p) override { log(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { log("Quit"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // Cleared after the reset, so that anything logged while old objects go away does not
        // count for the test.
        journal.clear();
    }
    void TearDown() override { Engine::reset(); }
};

// Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first step. A
// step of 0.02 s holds exactly one fixed step, hence the single FixedUpdate, which comes after
// Start and before Update.
TEST_F(LifecycleTest, EntriesRunInEngineOrder) {
    auto* go = GameObject::New("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    Engine::step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnGUI"}));
    journal.clear();
    Engine::Destroy(go);  // outside a frame: at once
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateEvenWhenAddedMidFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            // The flag limits the spawner to one recorder, although its own Update runs in all
            // three frames.
            if (!spawned) gameObject()->AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    GameObject::New("s")->AddComponent<Spawner>();
    Engine::step();
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));  // no Update this frame
    journal.clear();
    Engine::step();
    Engine::step();
    std::vector<std::string> updates;
    // The journal also holds the other entries of both frames; only Start and Update matter here,
    // and their relative order is kept.
    for (auto& e : journal)
        if (e == "late.Start" || e == "late.Update") updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"late.Start", "late.Update", "late.Update"}));
}

// Destroy called during a frame only marks the object, so a handle to it still reads as present;
// DestroyImmediate takes effect within the call. Once the step returns, both are gone.
TEST_F(LifecycleTest, DestroyInFrameIsDeferredAndImmediateIsNot) {
    struct Killer : Behaviour {
        GameObject* deferred = nullptr;
        GameObject* immediate = nullptr;
        bool seenAfterDestroy = false;
        void Update() override {
            // The targets are null until the test sets them and again after the first Update, so
            // nothing is destroyed twice.
            if (!deferred) return;
            Engine::Destroy(deferred);
            Ref<GameObject> ref(deferred);
            seenAfterDestroy = static_cast<bool>(ref);  // still there until the frame ends
            Engine::DestroyImmediate(immediate);
            deferred = immediate = nullptr;
        }
    };
    auto* a = GameObject::New("a");
    a->AddComponent<Recorder>("a");
    auto* b = GameObject::New("b");
    b->AddComponent<Recorder>("b");
    auto* k = GameObject::New("k")->AddComponent<Killer>();
    k->deferred = a;
    k->immediate = b;
    // Handles are taken before the step because a and b must not be dereferenced after it.
    Ref<GameObject> ra(a), rb(b);
    Engine::step();
    EXPECT_TRUE(k->seenAfterDestroy);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    // The deferred object skipped LateUpdate; the immediate one was gone right away.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.LateUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.LateUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
}

// A handle turns false when its own target goes: destroying the component ends rr and the alive
// token but leaves the owning object's handle true. Destroying the parent then ends the child's
// handle too.
TEST_F(LifecycleTest, HandlesReadAsNoneAfterDestructionOfObjectOrComponent) {
    auto* parent = GameObject::New("p");
    auto* child = GameObject::New("c", parent->transform());
    auto* rec = child->AddComponent<Recorder>();
    Ref<Recorder> rr(rec);
    Ref<GameObject> rc(child);
    auto token = rec->aliveToken();
    Engine::DestroyImmediate(rec);
    EXPECT_FALSE(rr);
    EXPECT_TRUE(token.expired());
    EXPECT_TRUE(rc);
    Engine::DestroyImmediate(parent);  // takes its children along
    EXPECT_FALSE(rc);
    EXPECT_TRUE(Ref<Recorder>() == nullptr);
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndStopsUpdates) {
    auto* parent = GameObject::New("p");
    auto* child = GameObject::New("c", parent->transform());
    child->AddComponent<Recorder>("c");
    // Lets Start run first, so that it cannot appear among the entries recorded after the switch
    // back on.
    Engine::step();
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    // Only the parent was switched off; the child counts as inactive because an ancestor is.
    EXPECT_FALSE(child->activeInHierarchy());
    journal.clear();
    Engine::step();
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    // Reactivation repeats OnEnable alone: Awake and Start belong to the first activation.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable"}));
}

// A component added to an inactive object exists but stays silent. Its Awake is made up for when
// the object is activated, directly before OnEnable.
TEST_F(LifecycleTest, AwakeWaitsForActivation) {
    auto* go = GameObject::New("x");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

// AddComponent runs Awake before it returns, so the new component may already be gone. It then
// returns null instead of a dangling pointer, which means callers whose component can do this have
// to check the result.
TEST_F(LifecycleTest, ComponentDestroyingItselfInAwakeYieldsNone) {
    struct Suicidal : Behaviour {
        void Awake() override { Engine::DestroyImmediate(this); }
    };
    auto* go = GameObject::New("x");
    EXPECT_EQ(go->AddComponent<Suicidal>(), nullptr);
    EXPECT_EQ(go->GetComponent<Suicidal>(), nullptr);
}

// A throwing Update must cost neither the other behaviours their turn in that frame nor the
// thrower its turn in the next, so both counts reach 2 after two frames.
TEST_F(LifecycleTest, ExceptionInEntryIsContained) {
    struct Thrower : Behaviour {
        int updates = 0;
        void Update() override {
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    auto* t = GameObject::New("t")->AddComponent<Thrower>();
    GameObject::New("r")->AddComponent<Recorder>();
    Engine::runFrames(2);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 2);
}

// A path is matched name by name from a root, with or without a leading slash, while a bare name
// is found at any depth. A path whose last part does not match gives null even though its first
// part exists.
TEST_F(LifecycleTest, FindByPathAndType) {
    auto* root = GameObject::New("UI");
    auto* panel = GameObject::New("Panel", root->transform());
    auto* btn = GameObject::New("Button", panel->transform());
    btn->AddComponent<Recorder>("first");
    GameObject::New("Other")->AddComponent<Recorder>("second");
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), btn);
    EXPECT_EQ(GameObject::Find("/UI/Panel"), panel);
    EXPECT_EQ(GameObject::Find("Button"), btn);
    EXPECT_EQ(GameObject::Find("UI/Nope"), nullptr);
    EXPECT_EQ(Engine::FindObjectOfType<Recorder>()->tag, "first");
    EXPECT_EQ(Engine::FindObjectsOfType<Recorder>().size(), 2u);
    panel->SetActive(false);
    // Switching off the panel hides the button below it from both kinds of search, so the search
    // by type moves on from "first" to "second".
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), nullptr);
    EXPECT_EQ(Engine::FindObjectOfType<Recorder>()->tag, "second");
}

// Focus, pause and quit arrive at once, without a step. A quit outside a frame also tears
// everything down before it returns, which is why OnDisable and OnDestroy directly follow Quit.
TEST_F(LifecycleTest, ApplicationEventsReachBehaviours) {
    GameObject::New("a")->AddComponent<Recorder>();
    journal.clear();
    Engine::setFocus(false);
    Engine::setPause(true);
    Engine::setPause(false);
    Engine::quit();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Blur", "r.Pause", "r.Resume", "r.Quit", "r.OnDisable",
                                                 "r.OnDestroy"}));
    EXPECT_TRUE(Engine::allObjects().empty());
}

// Named calls run on scaled time: they stop with a time scale of 0 and go on when it is raised
// again.
TEST_F(LifecycleTest, NamedRepeatingCallsFollowScaledTime) {
    struct Ticker : Behaviour {
        int ticks = 0, once = 0;
        void Awake() override {
            InvokeRepeating("tick", [this] { ++ticks; }, 0, 1.0f);
            Invoke("once", [this] { ++once; }, 0.5f);
        }
    };
    auto* t = GameObject::New("t")->AddComponent<Ticker>();
    Engine::step(0.01f);
    EXPECT_EQ(t->ticks, 1);  // first at once
    // Two more seconds add two ticks, 1 + 2 = 3, and pass the 0.5 s delay of the single call,
    // which then no longer counts as invoking.
    Engine::advance(2.0);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(t->once, 1);
    EXPECT_TRUE(t->IsInvoking("tick"));
    EXPECT_FALSE(t->IsInvoking("once"));
    Time::setTimeScale(0);
    Engine::advance(5.0);
    EXPECT_EQ(t->ticks, 3);
    Time::setTimeScale(1);
    t->CancelInvoke("tick");
    // Time runs again here, so the unchanged count comes from the cancelled call and not from the
    // time scale.
    Engine::advance(3.0);
    EXPECT_EQ(t->ticks, 3);
}

// The phase decides the place around Update; within a phase the last argument does, lower first.
// "after1" is therefore seen before "after2" although it was added later.
TEST_F(LifecycleTest, FrameHooksRunInPhaseAndOrder) {
    std::vector<std::string> seen;
    struct U : Behaviour {
        std::vector<std::string>* s;
        void Update() override { s->push_back("update"); }
        void LateUpdate() override { s->push_back("late"); }
    };
    GameObject::New("u")->AddComponent<U>()->s = &seen;
    auto h1 = Engine::addFrameHook(FramePhase::AfterUpdate, [&] { seen.push_back("after2"); }, 2);
    auto h2 = Engine::addFrameHook(FramePhase::AfterUpdate, [&] { seen.push_back("after1"); }, 1);
    auto h3 = Engine::addFrameHook(FramePhase::BeforeUpdate, [&] { seen.push_back("before"); });
    Engine::step();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "update", "after1", "after2", "late"}));
    // The hooks push into a local vector and would outlive the test if they were not removed.
    Engine::removeFrameHook(h1);
    Engine::removeFrameHook(h2);
    Engine::removeFrameHook(h3);
    bool resetSeen = false;
    auto h4 = Engine::addFrameHook(FramePhase::OnReset, [&] { resetSeen = true; });
    Engine::reset();
    EXPECT_TRUE(resetSeen);
    Engine::removeFrameHook(h4);
}

}  // namespace

namespace {

// The immediate call removes an object that is already waiting for the frame's end. The deferred
// work must then cope with an entry whose object is gone, and the host must not be affected.
TEST_F(LifecycleTest, DeferredThenImmediateDestroyOfTheSameObject) {
    struct DestroysTwice : Behaviour {
        GameObject* victim = nullptr;
        void Update() override {
            if (!victim) return;
            Engine::Destroy(victim);
            Engine::DestroyImmediate(victim);
            victim = nullptr;
        }
    };
    auto* host = GameObject::New("host");
    host->AddComponent<DestroysTwice>()->victim = GameObject::New("victim");
    Engine::step();
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    EXPECT_NE(GameObject::Find("host"), nullptr);
}

// A quit asked for inside Update only takes effect when the frame is over, since the engine is
// still running behaviours. The teardown then also meets a child whose own destruction is pending,
// and has to deliver OnApplicationQuit once.
TEST_F(LifecycleTest, QuitInsideAFrameTearsDownAtItsEnd) {
    struct Quitter : Behaviour {
        void Update() override {
            Engine::Destroy(GameObject::Find("child"));
            Engine::quit();
            stillThere = GameObject::Find("host") != nullptr;
        }
        bool stillThere = false;
    };
    auto* host = GameObject::New("host");
    GameObject::New("child", host->transform());
    auto* q = host->AddComponent<Quitter>();
    // The raw pointer q is of no use after the step; the handle is what can tell that the
    // component is gone.
    Ref<Quitter> rq(q);
    GameObject::New("r")->AddComponent<Recorder>();
    Engine::step();
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_TRUE(Engine::allObjects().empty());
    EXPECT_FALSE(rq);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Quit"), 1);
}

// The behaviour's object is destroyed while its Update is still on the stack, and the exception
// leaves from there. Containing it must not depend on the object still existing.
TEST_F(LifecycleTest, EntryThatDestroysItsObjectAndThrows) {
    struct Wrecker : Behaviour {
        void Update() override {
            Engine::DestroyImmediate(gameObject());
            throw std::runtime_error("after destroy");
        }
    };
    GameObject::New("w")->AddComponent<Wrecker>();
    Engine::step();
    EXPECT_TRUE(Engine::allObjects().empty());
}

}  // namespace
