#pragma once

#include "engine/Object.h"
#include "slots/engine/SlotBaseListItemVO.h"
#include "uikit/Component.h"
#include "uikit/Types.h"

class ImageUrlLoader;
class SlotBaseList;
class SlotTime;
namespace uikit {
class Graph;
class Transition;
}  // namespace uikit

// One cell of a reel: the symbol picture, its blurred picture while the reel moves, the win highlight,
// the win movie and the feature animations. Built from a machine's item "Item_slot"; owned and pooled
// by the reel that took it.
class SlotBaseListItem : public uikit::Component {
public:
    using SymbolRow = SlotBaseListItemVO::SymbolRow;

    SlotBaseListItem();
    ~SlotBaseListItem() override;
    void dispose() override;

    // The toolkit's construction from the item, then the cell's own parts.
    virtual void ConstructFromXML();

    // --- overridable, in slot order ---
    virtual void showIsReward();
    virtual void showImage();
    virtual void setMoveImage(bool value, bool refimage);
    virtual void showLight();
    virtual void hideLight();
    virtual void showMovie();
    virtual void playe_alpha();
    virtual void playe_alpha(int times);
    // Plays the symbol's win movie on `mv`; false when it has none.
    virtual bool playWinMovie(const SymbolRow& temp);
    virtual void showSpecElement();
    virtual void showSpMovie();
    virtual bool isSpeedUp();
    virtual void removeFromParent();

    // The record shown. Setting one marks the cell shown and draws it; none only marks it empty and
    // leaves the last picture on screen.
    const SlotBaseListItemVOPtr& vo() const { return _vo; }
    void setVo(SlotBaseListItemVOPtr value);
    // The record exists and is one of its reel's stage cells.
    bool inShowData() const;
    // Draws the record again (which also ends the highlight).
    void refVO();
    // The record exists and is held.
    bool notMove() const;

    uikit::Graph* effect = nullptr;
    uikit::Graph* mv = nullptr;
    uikit::Component* view = nullptr;
    ImageUrlLoader* iconImage = nullptr;
    uikit::Transition* e_alpha = nullptr;
    uikit::Transition* e_sp = nullptr;
    int index = 0;                  // strip index of the record, set by the reel
    uikit::Vec2 defaultxy{69, 60};  // anchor of the picture and of the win movie
    float py = 0;  // offset of a tall symbol drawn here; the reel recycles it that much later
    int itemHeight = 0;
    bool showMoveImage = false;
    bool isShow = false;

    static void scriptBind(script::Binder<SlotBaseListItem>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }
    // The picture of a row: the blurred one while the reel moves (when it has one), else the sharp one.
    const std::string& pictureOf(const LocalDB::SymbolsConfigTempData& row) const;
    void showPicture(const std::string& assetName, float x, float y);
    void hidePicture();
    // The record's row is the tall symbol's last part (the one that draws it).
    bool isLastLianPart() const;
    // Plays the row's win movie and places `mv` at its offset, `shiftY` higher; false without a movie.
    bool playWinMovieAt(SymbolRow row, float shiftY);
    // Redraws the cell after a feature animation.
    void specElementEnd();
    // Drops the redraws still pending, so a cell that shows another record (or none) is not redrawn
    // by an earlier wait, and the skip does not spend itself on such a wait.
    void cancelSpecElement();

    SlotBaseListItemVOPtr _vo;

private:
    friend class SlotBaseList;

    engine::Ref<SlotTime> specTimer_;  // the list the pending redraws wait on
    engine::Ref<SlotBaseList> reel_;   // the reel that took it: told when the cell is disposed
    int specPending_ = 0;
};
