#pragma once

#include "config/PayLineTempProxy.h"
#include "uikit/Component.h"

namespace uikit {
class Button;
class Controller;
class ScrollPane;
}  // namespace uikit

// The base of a machine's paged pay table ("ui_paytable", shown from the settings menu): pages of
// 850 px in a horizontal scroll panel, turned with the arrows or by dragging, with a bar of page dots.
// The machine draws its pay lines in initLine.
class SlotBasePaytableComp : public uikit::Component {
public:
    static constexpr float kPageWidth = 850;

    // The toolkit's construction has run: binds the parts, hides the dots past pageCnt and centres the
    // rest, and hands the game's pay lines to initLine. Machines set pageCnt before calling it.
    virtual void ConstructFromXML();

    // The page shown, as the dots show it.
    int page() const { return page_; }

    uikit::Button* btn_left = nullptr;
    uikit::Button* btn_right = nullptr;
    uikit::Component* panel_swich = nullptr;
    uikit::ScrollPane* scrollPane_swich = nullptr;
    uikit::Controller* point_swich = nullptr;
    uikit::Component* switchPoints = nullptr;
    int pageCnt = 4;
    int pageMax = 7;

    static void scriptBind(script::Binder<SlotBasePaytableComp>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }
    // Draws the game's pay lines; called only when it has at least one.
    virtual void initLine(const LocalDB::PayLineTempProxy::RowList& paylist);
    // Back to the first page whenever the table is shown.
    void onComponentStage();
    // The page from the panel's position (the nearest, a tie to the even one); dots and arrows follow.
    void changepage();
    void rightClickFun();
    void leftClickFun();

private:
    void hideSpareDots();
    int page_ = 0;
};
