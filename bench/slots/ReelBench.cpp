// One fixed step of five reels spinning at full speed, fifteen rows each, over long looping strips:
// cells move, leave at the bottom into the pool and come back at the top with the next record. The
// baseline moves as many toolkit cells by the same distance with setY alone, so the ratio is what
// the reel adds (recycling, record drawing, layering) on top of moving its cells.
//
//     build/bench/slots/bench_slots --benchmark_filter=ReelFrame --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/ImageUrlLoader.h"
#include "config/SymbolsConfigTempProxy.h"
#include "core/AppReg.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotProxy.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

// kRows times kRowHeight is 1800, the height List_slot has in the package text below, and
// kRowHeight equals the height of Item_slot. Change them together.
constexpr int kReels = 5;
constexpr int kRows = 15;
constexpr int kRowHeight = 120;
constexpr int kStrip = 400;
constexpr float kStep = 1.0f / 60;

// The image names are those the symbol rows use for their normal and blurred pictures, and the
// component names are those the extensions and createObject ask for, so a rename here has to be
// made there too.
const char* kPackage = R"(<package id="r33lb001" name="ReelBench">
  <image id="p1" name="pic_A" width="138" height="120" file="a.png"/>
  <image id="p2" name="pic_A_blur" width="138" height="120" file="a_blur.png"/>
  <image id="p3" name="pic_B" width="138" height="120" file="b.png"/>
  <image id="p4" name="pic_B_blur" width="138" height="120" file="b_blur.png"/>
  <image id="p5" name="pic_W" width="138" height="120" file="w.png"/>
  <component id="c1" name="Item_slot" width="138" height="120">
    <loader id="n1" name="icon" width="138" height="120"/>
    <graph id="n2" name="effect" width="138" height="120"/>
    <graph id="n3" name="mv" width="138" height="120"/>
    <transition name="e_alpha">
      <item time="0" target="n1" type="alpha" tween="true" duration="0.25" from="1" to="0.2"/>
    </transition>
  </component>
  <component id="c2" name="List_slot" width="138" height="1800"/>
</package>)";

// The engine, registry and toolkit with the bench package open as the machine.
struct Machine {
    // The same row objects that go into the proxy's table, kept here so that the benchmark can
    // point its strip records at them.
    std::vector<LocalDB::SymbolsConfigTempProxy::RowPtr> rows;

    // The extensions have to be registered before a reel is created: BM_ReelFrame casts the
    // created object to SlotBaseList, which works because List_slot is built as that class.
    Machine() {
        engine::Engine::reset();
        engine::Debug::setSink([](engine::LogType, std::string_view) {});
        MVC::AppReg* reg = MVC::AppReg::Instance();
        reg->init();
        uikit::Package::addPackageFromBytes(kPackage, "ReelBench.xml");
        uikit::ObjectFactory::setLoaderExtension<ImageUrlLoader>();
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseListItem>("ui://ReelBench/Item_slot");
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseList>("ui://ReelBench/List_slot");
        uikit::Root::inst()->setScreenSize(1366, 768);
        reg->RegisterProxy<SlotProxy>()->packageName = "ReelBench";
        LocalDB::SymbolsConfigTempProxy::RowList table;
        // W has no blurred picture and a type of its own, so the strips mix two kinds of symbol.
        for (auto [id, pic, blur, type] :
             {std::tuple{"A", "pic_A", "pic_A_blur", 2}, std::tuple{"B", "pic_B", "pic_B_blur", 2},
              std::tuple{"W", "pic_W", "", 6}}) {
            auto row = std::make_shared<LocalDB::SymbolsConfigTempData>();
            row->GameId = 999;
            row->SymbolsId = id;
            row->PictureId = pic;
            row->PictureSpeedUpUrl = blur;
            row->SymbolsType = type;
            table.push_back(row);
            rows.push_back(row);
        }
        reg->RegisterProxy<LocalDB::SymbolsConfigTempProxy>()->replaceRows(std::move(table));
    }
    // Undoes the global registrations, so that the next benchmark can build its own Machine from a
    // fresh engine.
    ~Machine() {
        uikit::ObjectFactory::clear();
        engine::Engine::reset();
        engine::Debug::setSink({});
    }
};

void BM_ReelFrame(benchmark::State& state) {
    Machine machine;
    std::vector<SlotBaseList*> reels;
    for (int i = 0; i < kReels; ++i) {
        auto* reel = dynamic_cast<SlotBaseList*>(uikit::Package::createObject("ReelBench", "List_slot"));
        uikit::Root::inst()->addChild(reel);
        // Cells are 138 wide, so a pitch of 140 leaves a gap of 2 between reels.
        reel->setX(static_cast<float>(i * 140));
        reel->init(kRows, kRowHeight, i, nullptr);
        SlotBaseListItemVOList strip;
        for (int n = 0; n < kStrip; ++n) {
            auto vo = std::make_shared<SlotBaseListItemVO>();
            // With three rows, n * 7 + i picks the same row as n + i: reel 0 runs A, B, W, A and
            // reel 1 starts at B, so neighbouring reels are out of step and adjacent records
            // always differ.
            vo->temp = machine.rows[(n * 7 + i) % machine.rows.size()];
            strip.push_back(vo);
        }
        // The first window is records 1 to 15 of the strip, one for each visible row; the full
        // strip of 400 follows as the looping data.
        reel->setShowdataProvider(SlotBaseListItemVOList(strip.begin() + 1, strip.begin() + 1 + kRows));
        reel->setDataProvider(strip);
        reel->beginAddSpeed = false;
        reel->scrollToTop(0, true);
        reels.push_back(reel);
    }
    // Warm the pools: a few rows' worth of recycling before timing.
    for (int f = 0; f < 30; ++f)
        for (SlotBaseList* reel : reels)
            reel->updata(kStep);
    // One iteration is one frame of all five reels, not of one reel.
    for (auto _ : state) {
        for (SlotBaseList* reel : reels)
            reel->updata(kStep);
        benchmark::ClobberMemory();
    }
    // Counts the cells of the first reel, to be compared with the per-reel count of the baseline.
    state.counters["cells"] = static_cast<double>(reels[0]->activeRenderers.size());
}
BENCHMARK(BM_ReelFrame);

void BM_ReelFrameBaseline(benchmark::State& state) {
    Machine machine;
    std::vector<uikit::Object*> cells;
    for (int i = 0; i < kReels; ++i) {
        auto* holder = uikit::create<uikit::Component>();
        holder->setSize(138, kRows * kRowHeight);
        uikit::Root::inst()->addChild(holder);
        // One cell more than the visible rows: 16 cells starting at -120, 0 and so on up to 1680,
        // so that the window stays covered while they move.
        for (int r = 0; r <= kRows; ++r) {
            uikit::Object* cell = uikit::Package::createObject("ReelBench", "Item_slot");
            holder->addChild(cell);
            cell->setY(static_cast<float>((r - 1) * kRowHeight));
            cells.push_back(cell);
        }
    }
    // 2000 units a second at 60 frames a second is about 33.3 per frame.
    const float distance = 2000 * kStep;
    // The wrap is 16 rows, 1920, which keeps the cells evenly spaced. A cell at 1790 moves to
    // 1823.3, passes the limit of 1800 and comes back at -96.7, just above the window.
    const float wrap = (kRows + 1) * kRowHeight;
    for (auto _ : state) {
        for (uikit::Object* cell : cells) {
            float y = cell->y() + distance;
            if (y > kRows * kRowHeight) y -= wrap;
            cell->setY(y);
        }
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(cells.size() / kReels);
}
BENCHMARK(BM_ReelFrameBaseline);

}  // namespace
