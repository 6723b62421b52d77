/*
 * Runs a paytable whose pages lie side by side in one scrolling panel, with two arrow buttons and
 * a bar of dots. ConstructFromXML finds the parts and connects the events. The arrows only ask the
 * panel to scroll; changepage, called when a scroll ends, derives the page from the panel's
 * position and updates the dot and buttons. The position is thus the source of page_, whether the
 * panel was dragged or moved by an arrow.
 */
#include "slots/engine/SlotBasePaytableComp.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/ScrollPane.h"

namespace {

// The space after each dot of the bar.
constexpr float kDotGap = 5;

void warn(const std::string& what) {
    engine::Debug::LogWarning("SlotBasePaytableComp: " + what);
}

// Half-way positions go to the even page, so a panel that stops exactly between two pages always
// shows the same one.
int nearestPage(float pos, float pageWidth) {
    // With the default rounding mode, a position of 0.5 pages gives 0, while 1.5 and 2.5 both give
    // 2.
    return static_cast<int>(std::nearbyint(static_cast<double>(pos) / pageWidth));
}

// The game the player's game server serves; the slot state's game when the record has none.
int enteredGame() {
    if (UserProxy* user = UserProxy::getProxy(); user && user->GameServerInfo)
        return user->GameServerInfo->gameId;
    SlotProxy* slot = SlotProxy::getProxy();
    return slot ? slot->gameId : 0;
}

}  // namespace

// A part that is not found only causes a warning, so later uses have to keep their null checks.
// The dots are fitted to pageCnt here; changing it afterwards moves the right button's limit but
// does not by itself refit the bar.
void SlotBasePaytableComp::ConstructFromXML() {
    auto* frame = getChild<uikit::Component>("frame_window");
    btn_left = frame ? frame->getChild<uikit::Button>("btn_left") : nullptr;
    btn_right = frame ? frame->getChild<uikit::Button>("btn_right") : nullptr;
    panel_swich = getChild<uikit::Component>("panel_swich");
    scrollPane_swich = panel_swich ? panel_swich->scrollPane() : nullptr;
    switchPoints = getChild<uikit::Component>("icon_point_swich");
    point_swich = switchPoints ? switchPoints->getController("c2") : nullptr;
    for (auto [found, what] :
         {std::pair<bool, const char*>{btn_left != nullptr, "button 'frame_window.btn_left'"},
          {btn_right != nullptr, "button 'frame_window.btn_right'"},
          {scrollPane_swich != nullptr, "scrolling panel 'panel_swich'"},
          {point_swich != nullptr, "controller 'icon_point_swich.c2'"}})
        if (!found) warn("no " + std::string(what));

    if (pageCnt < pageMax) hideSpareDots();
    if (scrollPane_swich) scrollPane_swich->onScrollEnd.add({this, &SlotBasePaytableComp::changepage});
    if (btn_left) {
        // Off from the start because the first page has nothing to its left; changepage takes over
        // from there.
        btn_left->setEnabled(false);
        btn_left->onClick.add({this, &SlotBasePaytableComp::leftClickFun});
    }
    if (btn_right) btn_right->onClick.add({this, &SlotBasePaytableComp::rightClickFun});

    LocalDB::PayLineTempProxy* lines = LocalDB::PayLineTempProxy::getProxy();
    LocalDB::PayLineTempProxy::RowList paylist =
        lines ? lines->getTempByGameId(enteredGame()) : LocalDB::PayLineTempProxy::RowList{};
    // Without a pay line table, or with no rows for the game, initLine is not called at all, so an
    // override can count on at least one row.
    if (!paylist.empty()) initLine(paylist);
    onAddedToStage.add({this, &SlotBasePaytableComp::onComponentStage});
}

void SlotBasePaytableComp::hideSpareDots() {
    if (!switchPoints) return;
    // Dot names count from 1: with pageCnt 3 and pageMax 5, icon_point4 and icon_point5 are
    // hidden.
    for (int n = pageCnt + 1; n <= pageMax; ++n)
        if (uikit::Object* dot = switchPoints->getChild("icon_point" + std::to_string(n)))
            dot->setVisible(false);
    // The first hidden dot marks where the shown ones end.
    uikit::Object* firstHidden = switchPoints->getChild("icon_point" + std::to_string(pageCnt + 1));
    // The spare dots are already hidden by now, so returning here costs only the centring.
    if (!firstHidden || !panel_swich) {
        warn("no dot 'icon_point" + std::to_string(pageCnt + 1) + "' or panel; the dot bar is not centred");
        return;
    }
    switchPoints->setX(panel_swich->x() + (panel_swich->width() - firstHidden->x() - kDotGap) / 2);
}

void SlotBasePaytableComp::initLine(const LocalDB::PayLineTempProxy::RowList&) {}

// Each time the panel enters the stage it goes back to the first page. changepage is called
// directly so that the buttons and dot do not depend on a scroll event.
void SlotBasePaytableComp::onComponentStage() {
    if (scrollPane_swich) scrollPane_swich->setPosX(0, false);
    changepage();
}

void SlotBasePaytableComp::changepage() {
    page_ = scrollPane_swich ? nearestPage(scrollPane_swich->posX(), kPageWidth) : 0;
    if (point_swich) point_swich->setSelectedIndex(page_);
    // With 3 pages, page 0 turns the left button off and page 2 the right one. With a single page
    // both are off.
    if (btn_left) btn_left->setEnabled(page_ > 0);
    if (btn_right) btn_right->setEnabled(page_ < pageCnt - 1);
}

void SlotBasePaytableComp::rightClickFun() {
    // page_ changes only in changepage, so a second click before the scroll ends aims at the same
    // page: two quick clicks on page 0 both ask for page 1.
    if (scrollPane_swich && page_ < pageCnt - 1)
        scrollPane_swich->setPosX(static_cast<float>(page_ + 1) * kPageWidth, true);
}

void SlotBasePaytableComp::leftClickFun() {
    if (scrollPane_swich && page_ > 0)
        scrollPane_swich->setPosX(static_cast<float>(page_ - 1) * kPageWidth, true);
}

// initLine stays with the machines' C++: its rows have no script form here.
void SlotBasePaytableComp::scriptBind(script::Binder<SlotBasePaytableComp>& b) {
    b.name("SlotBasePaytableComp")
        .base<uikit::Component>()
        .field("btn_left", &SlotBasePaytableComp::btn_left)
        .field("btn_right", &SlotBasePaytableComp::btn_right)
        .field("panel_swich", &SlotBasePaytableComp::panel_swich)
        .field("scrollPane_swich", &SlotBasePaytableComp::scrollPane_swich)
        .field("point_swich", &SlotBasePaytableComp::point_swich)
        .field("switchPoints", &SlotBasePaytableComp::switchPoints)
        .field("pageCnt", &SlotBasePaytableComp::pageCnt)
        .field("pageMax", &SlotBasePaytableComp::pageMax)
        .property("page", &SlotBasePaytableComp::page)
        .method("onComponentStage", &SlotBasePaytableComp::onComponentStage)
        .method("changepage", &SlotBasePaytableComp::changepage)
        .method("rightClickFun", &SlotBasePaytableComp::rightClickFun)
        .method("leftClickFun", &SlotBasePaytableComp::leftClickFun);
}

SCRIPT_GLOBAL_CLASS(SlotBasePaytableComp);
