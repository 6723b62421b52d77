// One engine frame of a lobby-sized UI: about 2,000 objects on the root (and ten times
// as many, to show what idle objects cost), a
// 100-row virtual list, and 20 running animations (10 transitions playing for
// ever and 10 progress bars tweening), with and without the list scrolling, and
// with 20 more from the tween layer; and disposing a component with many children.
//
//     build/bench/uikit/bench_uikit --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"
#include "uikit/Button.h"
#include "uikit/Graph.h"
#include "uikit/List.h"
#include "uikit/Package.h"
#include "uikit/ProgressBar.h"
#include "uikit/Root.h"
#include "uikit/ScrollPane.h"
#include "uikit/Transition.h"

namespace {

const char* kPackage = R"(<package id="b3nch001" name="Bench">
  <image id="i0" name="bg" width="100" height="50"/>
  <component id="r0" name="Row" width="300" height="60" extension="button">
    <controller name="button"><page name="up"/><page name="down"/></controller>
    <image id="n0" name="bg" src="i0" width="300" height="60"><relation sides="size"/></image>
    <text id="n1" name="title" x="10" y="10" width="200" height="40" fontSize="20"/>
    <loader id="n2" name="icon" x="240" y="5" width="50" height="50" url="ui://Bench/bg" fill="scale"/>
  </component>
  <component id="t0" name="Tile" width="120" height="120">
    <image id="n0" name="bg" src="i0" width="120" height="120"/>
    <text id="n1" name="label" y="90" width="120" height="30" text="Tile"/>
    <graph id="n2" name="badge" x="90" width="30" height="30" type="ellipse"/>
    <component id="n3" name="btn" src="r0" y="30" width="120" height="60"/>
    <transition name="pulse">
      <item time="0" target="n2" type="scale" tween="true" duration="0.5" from="1,1" to="1.3,1.3"/>
      <item time="0.5" target="n2" type="scale" tween="true" duration="0.5" from="1.3,1.3" to="1,1"/>
      <item time="0" target="n0" type="alpha" tween="true" duration="1" from="0.5" to="1"/>
    </transition>
  </component>
  <component id="p0" name="Bar" width="300" height="30" extension="progressbar">
    <image id="n0" name="bar" src="i0" width="300" height="30"/>
    <text id="n1" name="title" width="300" height="30"/>
  </component>
</package>)";

struct Lobby {
    uikit::List* list = nullptr;
    int objects = 0;
};

int countObjects(uikit::Object* o) {
    int n = 1;
    if (auto* c = dynamic_cast<uikit::Component*>(o))
        for (uikit::Object* child : c->children())
            n += countObjects(child);
    return n;
}

// scale multiplies the pages of tiles (1: about 2,000 objects, 10: about 19,000); the 20
// animations stay the same.
Lobby buildLobby(int scale = 1) {
    using namespace uikit;
    engine::Engine::reset();
    Package::addPackageFromBytes(kPackage, "bench");
    Root* root = Root::inst();
    auto* screen = create<Component>();
    screen->setSize(root->width(), root->height());
    screen->addRelation(root, RelationType::Size);
    root->addChild(screen);

    // Pages of tiles: 20 tiles of 8 objects each per page; 10 of them pulse.
    int pulsing = 0;
    for (int page = 0; page < 12 * scale; ++page) {
        auto* p = create<Component>();
        p->setSize(1366, 768);
        p->setVisible(page == 0);
        screen->addChild(p);
        for (int i = 0; i < 20; ++i) {
            auto* tile = dynamic_cast<Component*>(Package::createObject("Bench", "Tile"));
            tile->setXY(20.0f + (i % 7) * 130, 20.0f + (i / 7) * 130);
            p->addChild(tile);
            if (pulsing < 10) {
                tile->getTransition("pulse")->play(Transition::kForever, 0);
                ++pulsing;
            }
        }
    }
    // Ten bars moving towards their values.
    for (int i = 0; i < 10; ++i) {
        auto* bar = dynamic_cast<ProgressBar*>(Package::createObject("Bench", "Bar"));
        bar->setXY(1000, 20.0f + i * 35);
        screen->addChild(bar);
        bar->tweenValue(100, 3600);
    }
    auto* list = create<List>();
    list->setDefaultItem("ui://Bench/Row");
    list->setXY(1000, 380);
    list->setSize(300, 360);
    list->setLineGap(4);
    list->setupScroll(ScrollType::Vertical);
    list->setVirtual();
    list->itemRenderer = [](int i, Object* o) {
        static_cast<Button*>(o)->setTitle("Row " + std::to_string(i));
    };
    list->setNumItems(100);
    screen->addChild(list);
    return {list, countObjects(root)};
}

void BM_LobbyFrame(benchmark::State& state) {
    Lobby lobby = buildLobby(static_cast<int>(state.range(0)));
    for (auto _ : state)
        engine::Engine::step(1.0f / 60);
    state.counters["objects"] = lobby.objects;
    engine::Engine::reset();
}
BENCHMARK(BM_LobbyFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_LobbyFrameScrolling(benchmark::State& state) {
    Lobby lobby = buildLobby();
    uikit::ScrollPane* sp = lobby.list->scrollPane();
    float pos = 0, dir = 7;
    for (auto _ : state) {
        pos += dir;
        if (pos <= 0 || pos >= sp->overlapHeight()) dir = -dir;
        sp->setPosY(pos);
        engine::Engine::step(1.0f / 60);
    }
    state.counters["objects"] = lobby.objects;
    engine::Engine::reset();
}
BENCHMARK(BM_LobbyFrameScrolling)->Unit(benchmark::kMicrosecond);

// The same lobby with 20 more animations from the tween layer (the kind the screens use for their
// moves and fades), each looping for ever on a tile of the first page.
void BM_LobbyFrameWithTweens(benchmark::State& state) {
    Lobby lobby = buildLobby();
    auto* screen = dynamic_cast<uikit::Component*>(uikit::Root::inst()->getChildAt(0));
    auto* firstPage = screen ? dynamic_cast<uikit::Component*>(screen->getChildAt(0)) : nullptr;
    for (int i = 0; firstPage && i < 20 && i < firstPage->numChildren(); ++i) {
        uikit::Object* tile = firstPage->getChildAt(i);
        tween::fade(*tile, 0.2f, 1.0f + 0.05f * i).setLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
    }
    for (auto _ : state)
        engine::Engine::step(1.0f / 60);
    state.counters["objects"] = lobby.objects;
    state.counters["tweens"] = tween::activeCount();
    engine::Engine::reset();
}
BENCHMARK(BM_LobbyFrameWithTweens)->Unit(benchmark::kMicrosecond);

// Disposing a component with many plain children, on stage; with a scroll pane
// the parent would otherwise measure its content again after each removal, and
// children following the parent's width each leave the parent's dependents, and
// children with the per-frame hook each leave the runtime's list.
enum class Children { Plain, Scrolling, Related, Updating };

void BM_DisposeChildren(benchmark::State& state, Children kind) {
    using namespace uikit;
    engine::Engine::reset();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* parent = create<Component>();
        parent->setSize(300, 600);
        for (int i = 0; i < n; ++i) {
            auto* g = create<Graph>();
            g->setSize(300, 10);
            g->setXY(0, 10.0f * i);
            parent->addChild(g);
            if (kind == Children::Related) g->addRelation(parent, RelationType::Width);
            if (kind == Children::Updating) g->setFrameUpdates(true);
        }
        if (kind == Children::Scrolling) parent->setupScroll(ScrollType::Vertical);
        Root::inst()->addChild(parent);
        state.ResumeTiming();
        parent->dispose();
        state.PauseTiming();
        engine::Engine::step(1.0f / 60);  // frees the disposed objects
        state.ResumeTiming();
    }
    state.counters["children"] = n;
    engine::Engine::reset();
}

BENCHMARK_CAPTURE(BM_DisposeChildren, Plain, Children::Plain)
    ->Arg(8000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisposeChildren, Scrolling, Children::Scrolling)
    ->Arg(8000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisposeChildren, Related, Children::Related)
    ->Arg(8000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisposeChildren, Updating, Children::Updating)
    ->Arg(8000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
