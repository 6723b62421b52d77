#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/Graph.h"
#include "uikit/ScrollPane.h"

using namespace uikit;

namespace {

class ObjectTest : public UikitTest {};

struct Counter {
    int hits = 0;
    void onEvent(EventContext&) { ++hits; }
    void onPlain() { ++hits; }
};

int freeHits = 0;
void freeHandler(EventContext&) {
    ++freeHits;
}

Graph* box(float x, float y, float w, float h) {
    auto* g = create<Graph>();
    g->drawRect(w, h, 0, {}, {});
    g->setXY(x, y);
    return g;
}

// Logs each per-frame call by name; hook runs once inside the first call.
class Ticker : public Graph {
public:
    Ticker(std::vector<std::string>* log, std::string n) : log_(log) { setName(std::move(n)); }
    void onUpdate() override {
        log_->push_back(name());
        if (hook) std::exchange(hook, nullptr)();
    }
    std::function<void()> hook;

private:
    std::vector<std::string>* log_;
};

// Logs its own dispose with the parent it still has then, and its stage exits.
class Probe : public Component {
public:
    Probe(std::vector<std::string>* log, std::string n) : log_(log) {
        setName(std::move(n));
        onRemovedFromStage.add([this] { log_->push_back("-" + name()); });
    }
    void dispose() override {
        if (!isDisposed()) log_->push_back(name() + " in " + (parent() ? parent()->name() : "none"));
        Component::dispose();
    }

private:
    std::vector<std::string>* log_;
};

class LayoutCounter : public Component {
public:
    int layouts = 0;

protected:
    void handleChildrenChanged() override { ++layouts; }
};

}  // namespace

TEST_F(ObjectTest, DisposedObjectsReadAsNoneAndTakeTheirChildren) {
    auto* parent = create<Component>();
    auto* child = box(0, 0, 10, 10);
    parent->addChild(child);
    root->addChild(parent);
    Ref<Object> p(parent), c(child);
    int removed = 0;
    child->onRemovedFromStage.add([&] { ++removed; });

    parent->dispose();
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(root->numChildren(), 0);
    frames(2);  // freed at the end of the frame; the handles still read none
    EXPECT_EQ(p.get(), nullptr);

    // Disposing the tree from a handler of one of its buttons is safe: nothing
    // is freed while the click is still being delivered.
    auto* win = dynamic_cast<Component*>(pkg->createObject("Alert"));
    root->addChild(win);
    auto* ok = win->getChild<Button>("btn_ok");
    int after = 0;
    ok->onClick.add([&] { win->dispose(); });
    ok->onClick.add([&] { ++after; });
    win->onClick.add([&] { ++after; });
    EXPECT_TRUE(root->click(ok));
    EXPECT_EQ(after, 0);  // handlers of a disposed object are dropped with it
    frames(1);
}

TEST_F(ObjectTest, HandlersAreToldApartExactly) {
    auto* g = box(0, 0, 10, 10);
    Counter a, b;
    g->onClick.add({&a, &Counter::onEvent});
    g->onClick.add({&a, &Counter::onEvent});  // already there
    g->onClick.add({&b, &Counter::onEvent});  // same method, other object
    g->onClick.add({&a, &Counter::onPlain});  // same object, other method
    g->onClick.add(&freeHandler);
    EventCallback lambda = [&](EventContext&) { ++a.hits; };
    g->onClick.add(lambda);
    EXPECT_EQ(g->onClick.count(), 5);

    freeHits = 0;
    g->onClick.call();
    EXPECT_EQ(a.hits, 3);
    EXPECT_EQ(b.hits, 1);
    EXPECT_EQ(freeHits, 1);

    g->onClick.remove({&a, &Counter::onEvent});               // a fresh delegate of the same handler
    g->onClick.remove(EventCallback([&](EventContext&) {}));  // another lambda: nothing
    g->onClick.remove(&freeHandler);
    EXPECT_EQ(g->onClick.count(), 3);
    EXPECT_TRUE(g->onClick.contains({&b, &Counter::onEvent}));
    EXPECT_FALSE(g->onClick.contains({&a, &Counter::onEvent}));
    g->onClick.remove(lambda);  // the same lambda value
    EXPECT_EQ(g->onClick.count(), 2);
    g->onClick.clear();
    EXPECT_TRUE(g->onClick.isEmpty());

    // While dispatching: a removed handler does not run, an added one runs next time.
    std::vector<std::string> log;
    EventCallback second = [&] { log.push_back("second"); };
    EventCallback late = [&] { log.push_back("late"); };
    g->onClick.add([&] {
        log.push_back("first");
        g->onClick.remove(second);
        g->onClick.add(late);
    });
    g->onClick.add(second);
    g->onClick.call();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    g->onClick.call();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(ObjectTest, ClicksBubbleWithSenderAndInitiator) {
    auto* panel = create<Component>();
    panel->setSize(200, 200);
    auto* inner = box(50, 50, 20, 20);
    panel->addChild(inner);
    root->addChild(panel);
    std::vector<std::string> seen;
    inner->onClick.add(
        [&](EventContext& c) { seen.push_back("inner:" + c.sender->name() + "<" + c.initiator->name()); });
    panel->onClick.add(
        [&](EventContext& c) { seen.push_back("panel:" + c.sender->name() + "<" + c.initiator->name()); });
    inner->setName("inner");
    panel->setName("panel");

    EXPECT_EQ(root->clickAt(60, 60), inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:inner<inner", "panel:panel<inner"}));

    seen.clear();
    inner->onClick.add([](EventContext& c) { c.stopPropagation(); });
    root->click(inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:inner<inner"}));

    // Hidden and untouchable objects take no input, and clicks pass through them.
    seen.clear();
    auto* cover = box(0, 0, 200, 200);
    root->addChild(cover);
    EXPECT_EQ(root->clickAt(60, 60), cover);
    cover->setTouchable(false);
    EXPECT_EQ(root->clickAt(60, 60), inner);
    inner->setVisible(false);
    EXPECT_EQ(root->clickAt(60, 60), panel);
    EXPECT_FALSE(root->click(inner));
    panel->setEnabled(false);
    EXPECT_FALSE(root->click(panel));
    root->setTouchable(false);  // the whole UI
    EXPECT_EQ(root->clickAt(60, 60), nullptr);
}

TEST_F(ObjectTest, ConvertsBetweenLocalRootAndGlobalCoordinates) {
    auto* panel = create<Component>();
    panel->setSize(400, 400);
    panel->setXY(100, 50);
    auto* child = box(10, 20, 30, 30);
    panel->addChild(child);
    root->addChild(panel);

    EXPECT_EQ(child->localToRoot(Vec2{0, 0}), (Vec2{110, 70}));
    EXPECT_EQ(child->rootToLocal(Vec2{110, 70}), (Vec2{0, 0}));
    EXPECT_EQ(child->transformPoint(Vec2{5, 5}, panel), (Vec2{15, 25}));

    panel->setScale(2, 2);
    EXPECT_EQ(child->localToRoot(Vec2{1, 1}), (Vec2{122, 92}));
    panel->setScale(1, 1);

    // Rotation and scale turn about the pivot.
    child->setPivot(0.5f, 0.5f);
    child->setRotation(90);
    Vec2 p = child->localToRoot(Vec2{30, 15});  // middle of the right edge goes to the bottom
    EXPECT_NEAR(p.x, 125, 1e-3);
    EXPECT_NEAR(p.y, 100, 1e-3);
    Vec2 back = child->rootToLocal(p);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 15, 1e-3);
    child->setRotation(0);

    // A pivot used as anchor: the position names the pivot point.
    child->setPivot(0.5f, 0.5f, true);
    EXPECT_EQ(child->localToRoot(Vec2{0, 0}), (Vec2{95, 55}));
    child->setPivot(0, 0);

    // Scrolled content moves under the view.
    panel->setupScroll(ScrollType::Vertical);
    auto* far = box(0, 600, 10, 10);
    panel->addChild(far);
    panel->scrollPane()->setPosY(150);
    EXPECT_EQ(far->localToRoot(Vec2{0, 0}), (Vec2{100, 500}));
    EXPECT_EQ(far->rootToLocal(Vec2{100, 500}), (Vec2{0, 0}));
    panel->scrollPane()->setPosY(0);

    // A 2732 x 1536 screen shows the 1366 x 768 design at scale 2.
    root->setScreenSize(2732, 1536);
    EXPECT_EQ(root->width(), 1366);
    EXPECT_EQ(root->contentScaleFactor(), 2);
    EXPECT_EQ(child->localToGlobal(Vec2{0, 0}), (Vec2{220, 140}));
    EXPECT_EQ(child->globalToLocal(Vec2{220, 140}), (Vec2{0, 0}));
}

TEST_F(ObjectTest, RelationsFollowARootResize) {
    auto* lobby = dynamic_cast<Component*>(pkg->createObject("Lobby"));
    ASSERT_NE(lobby, nullptr);
    lobby->setSize(root->width(), root->height());
    lobby->addRelation(root, RelationType::Size);
    root->addChild(lobby);
    Object* top = lobby->getChild("topBar");
    Object* corner = lobby->getChild("corner");
    Object* list = lobby->getChild("list");
    Object* beside = lobby->getChild("beside");

    root->setScreenSize(1280, 720);  // matched to the height: 1365.33 x 768
    root->setScreenSize(1280, 768);
    EXPECT_EQ(root->width(), 1280);
    EXPECT_EQ(lobby->width(), 1280);
    EXPECT_EQ(top->width(), 1280);  // width to its parent
    EXPECT_EQ(corner->x(), 1180);   // right edge to the parent's right edge
    EXPECT_EQ(corner->y(), 668);
    EXPECT_EQ(list->height(), 300);

    root->setScreenSize(1280, 960);  // taller: the design height stays 768
    EXPECT_EQ(root->height(), 768);
    EXPECT_FLOAT_EQ(root->contentScaleFactor(), 1.25f);
    EXPECT_EQ(root->width(), 1024);
    EXPECT_EQ(corner->x(), 924);

    // Edge to a sibling's edge: "beside" keeps its top at the top bar's bottom.
    top->setHeight(150);
    EXPECT_EQ(beside->y(), 180);
    top->setY(10);
    EXPECT_EQ(beside->y(), 190);

    // Centring with restraint keeps an object in the middle.
    auto* dot = box(0, 0, 100, 50);
    root->addChild(dot);
    dot->center(true);
    EXPECT_EQ(dot->x(), 462);
    root->setScreenSize(1366, 768);
    EXPECT_EQ(dot->x(), 633);
    EXPECT_EQ(dot->y(), 359);

    lobby->removeRelation(root, RelationType::Size);
    root->setScreenSize(1000, 768);
    EXPECT_EQ(lobby->width(), 1366);
}

TEST_F(ObjectTest, KeepsChildOrderAndStageEvents) {
    auto* c = create<Component>();
    std::vector<std::string> log;
    auto* a = box(0, 0, 1, 1);
    auto* b = box(0, 0, 1, 1);
    auto* d = box(0, 0, 1, 1);
    a->setName("a");
    b->setName("b");
    d->setName("d");
    c->addChild(a);
    c->addChild(b);
    c->addChildAt(d, 0);
    EXPECT_EQ(c->getChildAt(0), d);
    EXPECT_EQ(c->getChildIndex(b), 2);
    c->swapChildren(d, b);
    EXPECT_EQ(c->getChildAt(0), b);
    c->setChildIndex(b, 99);
    EXPECT_EQ(c->getChildAt(2), b);
    c->addChild(a);  // already a child: moved to the top
    EXPECT_EQ(c->getChildAt(2), a);

    for (Object* o : {static_cast<Object*>(c), static_cast<Object*>(a)}) {
        o->onAddedToStage.add([&log, o] { log.push_back("+" + o->name()); });
        o->onRemovedFromStage.add([&log, o] { log.push_back("-" + o->name()); });
    }
    c->setName("c");
    EXPECT_FALSE(a->onStage());
    root->addChild(c);
    EXPECT_TRUE(a->onStage());
    EXPECT_EQ(a->root(), root);
    auto* other = create<Component>();
    root->addChild(other);
    other->addChild(a);  // moving within the stage: off and on again
    root->removeChild(c);
    EXPECT_EQ(log, (std::vector<std::string>{"+c", "+a", "-a", "+a", "-c"}));
    EXPECT_EQ(c->numChildren(), 2);
    EXPECT_EQ(a->parent(), other);
    EXPECT_EQ(other->addChild(other), other);   // a component cannot hold itself
    EXPECT_EQ(other->addChild(root), nullptr);  // nor an ancestor
    EXPECT_EQ(c->addChild(root), nullptr);      // nor a root anywhere
}

TEST_F(ObjectTest, FrameHookRunsOnlyForObjectsThatAskWhileOnStage) {
    std::vector<std::string> log;
    auto calls = [&log](const char* n) { return std::ranges::count(log, std::string(n)); };
    auto* on = create<Ticker>(&log, "on");
    auto* idle = create<Ticker>(&log, "idle");
    root->addChild(on);
    root->addChild(idle);
    EXPECT_FALSE(on->frameUpdates());
    on->setFrameUpdates(true);
    EXPECT_TRUE(on->frameUpdates());
    frames(3);
    EXPECT_EQ(calls("on"), 3);
    EXPECT_EQ(calls("idle"), 0);  // never asked

    auto* holder = create<Component>();
    holder->addChild(on);  // off stage: not called, still listed
    frames(2);
    EXPECT_EQ(calls("on"), 3);
    root->addChild(holder);
    frames(1);
    EXPECT_EQ(calls("on"), 4);

    on->setFrameUpdates(false);
    frames(1);
    EXPECT_EQ(calls("on"), 4);

    on->setFrameUpdates(true);
    on->dispose();
    EXPECT_FALSE(on->frameUpdates());
    on->setFrameUpdates(true);  // a disposed object stays off
    EXPECT_FALSE(on->frameUpdates());
    frames(2);
    EXPECT_EQ(calls("on"), 4);

    // An object destroyed without dispose leaves no entry behind.
    auto* unowned = new Ticker(&log, "unowned");
    root->addChild(unowned);
    unowned->setFrameUpdates(true);
    frames(1);
    EXPECT_EQ(calls("unowned"), 1);
    delete unowned;
    frames(1);
    EXPECT_EQ(calls("unowned"), 1);
}

TEST_F(ObjectTest, FrameHookKeepsOptInOrderAndChangesDuringThePass) {
    std::vector<std::string> log;
    auto* a = create<Ticker>(&log, "a");
    auto* b = create<Ticker>(&log, "b");
    auto* c = create<Ticker>(&log, "c");
    auto* d = create<Ticker>(&log, "d");
    auto* late = create<Ticker>(&log, "late");
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c),
                      static_cast<Object*>(d), static_cast<Object*>(late)})
        root->addChild(o);
    c->setFrameUpdates(true);
    a->setFrameUpdates(true);
    b->setFrameUpdates(true);
    d->setFrameUpdates(true);
    // a, called before b and d, disposes b, switches d off and lets late in.
    a->hook = [&] {
        b->dispose();
        d->setFrameUpdates(false);
        late->setFrameUpdates(true);
    };
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));  // late waits for the next frame
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "late"}));
}

TEST_F(ObjectTest, DisposeTakesChildrenLastFirstWithTheirStageEvents) {
    std::vector<std::string> log;
    auto* p = create<Probe>(&log, "p");
    auto* a = create<Probe>(&log, "a");
    auto* b = create<Probe>(&log, "b");
    auto* g = create<Probe>(&log, "g");
    p->addChild(a);
    p->addChild(b);
    b->addChild(g);
    root->addChild(p);
    Ref<Object> refs[] = {Ref<Object>(p), Ref<Object>(a), Ref<Object>(b), Ref<Object>(g)};

    p->dispose();
    EXPECT_EQ(log,
              (std::vector<std::string>{"p in Root", "b in p", "g in b", "-g", "-b", "a in p", "-a", "-p"}));
    for (auto& r : refs)
        EXPECT_FALSE(r);
    EXPECT_EQ(root->numChildren(), 0);
    frames(1);
}

TEST_F(ObjectTest, DisposingAScrollingParentDoesNotLayOutPerChild) {
    auto* parent = create<LayoutCounter>();
    parent->setSize(100, 100);
    for (int i = 0; i < 50; ++i)
        parent->addChild(box(0, 10.0f * i, 100, 10));
    ScrollPane* sp = parent->setupScroll(ScrollType::Vertical);
    root->addChild(parent);
    sp->scrollBottom();
    int scrolls = 0;
    sp->onScroll.add([&] { ++scrolls; });

    parent->removeChildAt(49, true);  // a living parent lays out and clamps its scroll
    EXPECT_EQ(parent->layouts, 51);
    EXPECT_EQ(sp->contentHeight(), 490);
    EXPECT_EQ(scrolls, 1);

    Ref<Object> last(parent->getChildAt(0));
    parent->dispose();
    EXPECT_FALSE(last);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(parent->layouts, 51);
    EXPECT_EQ(sp->contentHeight(), 490);  // not measured again while emptied
    EXPECT_EQ(scrolls, 1);
    frames(1);
}
