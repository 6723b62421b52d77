/*
 * Builds object trees from JSON templates and checks what the parser refuses. Parse turns a text
 * into a reusable template or gives nothing and fills in an error; Instantiate then makes a new
 * tree from the template. Component types are looked up by the name given in "type", and code
 * above the engine can register its own. The last test takes the same path through an asset
 * bundle, where a bad template loads as null and the reason goes to the error log.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

class ObjectTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override {
        // A sink set by a test captures that test's locals by reference, so it has to be taken out
        // before the next message is logged.
        Debug::setSink({});
        Engine::reset();
    }
};

// Covers nested children, an inactive child, a rotation, and components from several engine types.
// The first line position has two numbers only; its missing z reads as 0.
constexpr const char* kStar = R"({
  "name": "pf_star",
  "position": [1, 2, 3],
  "scale": [2, 2, 1],
  "components": [{"type": "engine.SphereCollider", "radius": 1.5, "isTrigger": true}],
  "children": [
    {"name": "trail", "active": false,
     "components": [{"type": "engine.LineRenderer", "positions": [[0, 0], [1, 1, 1]], "startWidth": 0.25}]},
    {"name": "sparks",
     "components": [{"type": "engine.ParticleSystem", "duration": 0.5, "loop": false, "playOnAwake": false}],
     "children": [{"name": "core", "rotation": [0, 0, 90]}]}
  ]
})";

TEST_F(ObjectTemplateTest, ATemplateBuildsItsTreeWithComponentsSetBeforeTheyWake) {
    std::string error;
    auto prefab = ObjectTemplate::Parse(kStar, "", &error);
    ASSERT_TRUE(prefab) << error;
    EXPECT_EQ(prefab->name, "pf_star");

    for (int copy = 0; copy < 2; ++copy) {  // every instantiation is a fresh tree
        GameObject* go = Instantiate(*prefab);
        ASSERT_NE(go, nullptr);
        // The object's name gets "(Clone)" appended; the template's own name stays as written.
        EXPECT_EQ(go->name(), "pf_star(Clone)");
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 2, 3}));
        EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 1}));
        auto* collider = go->GetComponent<SphereCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FLOAT_EQ(collider->radius, 1.5f);
        EXPECT_TRUE(collider->isTrigger);

        ASSERT_EQ(go->transform()->childCount(), 2);
        GameObject* trail = go->transform()->GetChild(0)->gameObject();
        // An inactive child is still built in full: its LineRenderer is there with its fields set.
        EXPECT_FALSE(trail->activeSelf());
        auto* line = trail->GetComponent<LineRenderer>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->positions(), (std::vector<Vector3>{{0, 0, 0}, {1, 1, 1}}));
        EXPECT_FLOAT_EQ(line->startWidth, 0.25f);

        auto* sparks = go->transform()->Find("sparks")->gameObject()->GetComponent<ParticleSystem>();
        ASSERT_NE(sparks, nullptr);
        EXPECT_FLOAT_EQ(sparks->duration, 0.5f);
        EXPECT_FALSE(sparks->loop);
        // Find takes a path relative to the transform it is called on, so "sparks/core" reaches a
        // grandchild.
        ASSERT_NE(go->transform()->Find("sparks/core"), nullptr);
        EXPECT_NEAR(go->transform()->Find("sparks/core")->localEulerAngles().z, 90, 1e-3);
    }
    // playOnAwake takes effect with the first frame, so the play counts say something only after a
    // step.
    Engine::step();
    // Built with playOnAwake already false, the systems never started.
    for (auto* ps : Engine::FindObjectsOfType<ParticleSystem>())
        EXPECT_EQ(ps->playCount(), 0);
}

TEST_F(ObjectTemplateTest, ABadTemplateNamesWhatIsWrong) {
    // Each text has one mistake, paired with a fragment its message must contain. Looking for the
    // fragment leaves the rest of the wording free, yet makes sure that the offending key, field
    // or type is named.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name":"a","components":[{"type":"game.Reel"}]})", "unknown component type \"game.Reel\""},
        {R"({"name":"a","children":[{"name":"b","components":[{"type":"engine.ParticleSystem","duration":"long"}]}]})",
         "field \"duration\" of engine.ParticleSystem"},
        {R"({"name":"a","components":[{"type":"engine.Rigidbody","weight":3}]})", "no field \"weight\""},
        {R"({"name":"a","position":[1]})", "\"position\""},
        {R"({"name":"a","colour":"red"})", "unknown key \"colour\""},
        {R"({"name":"a","components":[{"radius":1}]})", "no \"type\""},
        {R"({"name":"a","components":[{"type":"engine.BoxCollider","size":"big"}]})", "field \"size\""},
        {R"([1, 2])", "not a JSON object"},
        {"{", "not a JSON text"},
    };
    for (auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ObjectTemplate::Parse(text, "", &error));
        EXPECT_NE(error.find(want), std::string::npos) << error;
    }
    std::string deep;
    // Nests 200 objects around an empty one. The text is well-formed and uses a known key only, so
    // it is the depth that Parse refuses.
    for (int i = 0; i < 200; ++i)
        deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i < 200; ++i)
        deep += "]}";
    EXPECT_FALSE(ObjectTemplate::Parse(deep));
}

TEST_F(ObjectTemplateTest, AHigherLayerRegistersItsOwnComponents) {
    struct Reel : Behaviour {
        int symbols = 3;
        std::string strip;
        // Tells three cases apart: -1 means Awake has not run, 3 that it ran before the fields
        // were set, 5 that it saw the template's value.
        int symbolsAtAwake = -1;
        void Awake() override { symbolsAtAwake = symbols; }
    };
    const char* text = R"({"name":"pf_reel","components":[{"type":"test.Reel","symbols":5,"strip":"AKQ"}]})";
    // Works in two stages. The outer function reads and checks the fields and returns an adder;
    // the adder is run on an object when a tree is built. Defaults are set first, so a field left
    // out of the template keeps its value.
    ObjectTemplate::registerComponent("test.Reel", [](ObjectTemplate::Fields& f) -> ObjectTemplate::Adder {
        int symbols = 3;
        std::string strip;
        f.get("symbols", symbols);
        f.get("strip", strip);
        // Captures by value, because symbols and strip are locals that end when the outer function
        // returns.
        return [=](GameObject& go) {
            auto* r = go.AddComponent<Reel>();
            // Set after AddComponent has returned, and still in time for Awake: while a template
            // is being built, waking waits until the components have their values.
            r->symbols = symbols;
            r->strip = strip;
        };
    });
    EXPECT_TRUE(ObjectTemplate::hasComponent("test.Reel"));
    auto prefab = ObjectTemplate::Parse(text);
    ASSERT_TRUE(prefab);
    GameObject* go = Instantiate(*prefab);
    auto* reel = go->GetComponent<Reel>();
    ASSERT_NE(reel, nullptr);
    EXPECT_EQ(reel->strip, "AKQ");
    EXPECT_EQ(reel->symbolsAtAwake, 5);
}

TEST_F(ObjectTemplateTest, ABundleTemplateThatFailsLoadsAsNoneWithTheReasonLogged) {
    // The log is written in debug builds only, so without this the sink would receive nothing.
    Application::setDebugBuild(true);
    std::vector<std::string> errors;
    Debug::setSink([&](LogType type, std::string_view line) {
        if (type == LogType::Error) errors.emplace_back(line);
    });
    AssetBundleWriter w("common/prefab");
    w.addTemplate("pf_star", kStar);
    // An unknown component type does not stop the bundle from being written or loaded; it shows
    // when this one template is asked for.
    w.addTemplate("pf_reel", R"({"components":[{"type":"game.Unknown"}]})");
    w.addTemplate("pf_plain", R"({"active":false})");
    AssetBundle* b = AssetBundle::LoadFromMemory(w.finish());
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(b->LoadPrefab("pf_reel"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("pf_reel"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("game.Unknown"), std::string::npos) << errors[0];

    // Asset names are matched without regard to case, and a repeated load returns the same asset
    // rather than parsing a second one.
    auto star = b->LoadPrefab("PF_STAR");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(b->LoadPrefab("pf_star"), star);
    auto plain = b->LoadPrefab("pf_plain");
    ASSERT_NE(plain, nullptr);
    GameObject* made = Instantiate(plain->prefab);
    EXPECT_EQ(made->name(), "pf_plain(Clone)");  // a template that names no root takes the asset's name
    EXPECT_FALSE(made->activeSelf());
}

}  // namespace
