/*
 * Draws one reel cell from its record and runs the cell's highlight, win and feature effects. A
 * new record goes through setVo to showImage, which picks the sharp or moving picture, places it
 * and stops the highlight. A tall symbol spans several cells, yet only its last part draws or
 * plays a movie, shifted up over the others. showSpecElement starts an effect and leaves a delayed
 * redraw on the shared timer; a different record or disposal has to cancel that redraw first.
 * Toolkit parts and records may be null, so they are checked before use.
 */
#include "slots/engine/SlotBaseListItem.h"

#include <lua.hpp>

#include <optional>

#include "assets/ImageUrlLoader.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "script/EngineClasses.h"
#include "script/SharedValues.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotProxy.h"
#include "slots/engine/SlotTime.h"
#include "uikit/Graph.h"
#include "uikit/Package.h"
#include "uikit/Transition.h"

namespace {
// A count a script may leave out (playe_alpha() and playe_alpha(times) share the name).
struct OptionalTimes {
    std::optional<int> value;
};
}  // namespace

// Lets one bound script method serve both C++ overloads. A missing argument and an explicit nil
// both read as an empty count; anything else has to pass the plain int reader, and on failure the
// output is left untouched.
template <>
struct script::Convert<OptionalTimes> {
    static std::string name() { return "integer or nil"; }
    static bool read(lua_State* L, int idx, OptionalTimes& out) {
        if (lua_isnoneornil(L, idx)) {
            out.value.reset();
            return true;
        }
        int times = 0;
        if (!Convert<int>::read(L, idx, times)) return false;
        out.value = times;
        return true;
    }
};

SlotBaseListItem::SlotBaseListItem() = default;

SlotBaseListItem::~SlotBaseListItem() = default;

// Pending redraws go first, because their callbacks hold a pointer to this cell. Then the reel
// drops the cell from its lists, and only after that are the toolkit parts disposed. A second call
// returns at once.
void SlotBaseListItem::dispose() {
    if (isDisposed()) return;
    cancelSpecElement();
    // A reel that is disposing clears its lists itself.
    if (SlotBaseList* reel = reel_.get(); reel && !reel->isDisposed()) reel->forgetRenderer(this);
    reel_.reset();
    uikit::Component::dispose();
}

void SlotBaseListItem::ConstructFromXML() {
    // Named with its class on purpose: this class's own onConstruct override calls
    // ConstructFromXML, so an unqualified call would recurse.
    uikit::Component::onConstruct();
    const std::string packageName = SlotProxy::currentPackage();
    iconImage = getChild<ImageUrlLoader>("icon");
    if (iconImage) {
        iconImage->setPkName(packageName);
        if (!iconImage->pkg)
            engine::Debug::LogFault("SlotBaseListItem: no UI package '" + packageName +
                                    "' for the cell pictures");
    } else {
        engine::Debug::LogFault("SlotBaseListItem: " + resourceURL() + " has no picture loader 'icon'");
    }
    effect = getChild<uikit::Graph>("effect");
    e_sp = getTransition("e_sp");
    mv = getChild<uikit::Graph>("mv");
    // The movie instance belongs to the cell: it goes with it.
    if (mv) mv->destroyNativeOnDispose = true;
    e_alpha = getTransition("e_alpha");
    py = 0;
}

void SlotBaseListItem::showIsReward() {
    showMovie();
    showLight();
}

void SlotBaseListItem::showImage() {
    if (!_vo) {
        hidePicture();
        isShow = false;
        return;
    }
    py = 0;
    if (_vo->liantemp) {
        // With RelationSymbolsNum 3, itemHeight 120 and defaultxy.y 60, the part with lianindex 2
        // gets py 240 and draws at y 60 - 120 = -60, the middle of the three rows. Parts 0 and 1
        // stay hidden.
        if (isLastLianPart()) {
            py = static_cast<float>(_vo->lianindex * itemHeight);
            showPicture(pictureOf(*_vo->liantemp), defaultxy.x, defaultxy.y - py / 2);
        } else {
            // The run's last part draws the whole symbol over this one.
            hidePicture();
            isShow = false;
        }
    } else if (_vo->temp) {
        showPicture(pictureOf(*_vo->temp), defaultxy.x, defaultxy.y);
    } else {
        hidePicture();
        isShow = false;
    }
    hideLight();
}

// Without refimage only the flag changes, and the picture on screen stays as it is until the next
// showImage.
void SlotBaseListItem::setMoveImage(bool value, bool refimage) {
    showMoveImage = value;
    if (refimage) showImage();
}

void SlotBaseListItem::showLight() {}

void SlotBaseListItem::hideLight() {
    if (e_alpha) {
        // The alpha is put back by hand so that a pulse stopped half-way cannot leave the picture
        // faded.
        e_alpha->stop();
        if (iconImage) iconImage->setAlpha(1);
    }
    if (e_sp) e_sp->stop();
}

void SlotBaseListItem::showMovie() {
    py = 0;
    if (!_vo) return;
    if (_vo->liantemp) {
        // Parts above the last neither play a movie nor pulse. Passing this test also guarantees
        // that temp is set, which the next line relies on.
        if (!isLastLianPart()) return;
        // Here a row counts as twice defaultxy.y: with an anchor y of 60 and 3 parts, py is 2 x 60
        // x 2 = 240 and the movie is raised by 120.
        py = 2 * defaultxy.y * static_cast<float>(_vo->temp->RelationSymbolsNum - 1);
        if (playWinMovieAt(_vo->liantemp, py / 2)) return;
    } else {
        if (!_vo->temp) return;
        if (playWinMovieAt(_vo->temp, 0)) return;
    }
    // The fallback when no movie played. It is what this class does by itself, since its
    // playWinMovie returns false; an override that returns true suppresses the pulse.
    playe_alpha();
}

bool SlotBaseListItem::playWinMovieAt(SymbolRow row, float shiftY) {
    if (!playWinMovie(row)) return false;
    if (mv)
        mv->setXY(defaultxy.x + static_cast<float>(row->WinMovieX),
                  defaultxy.y + static_cast<float>(row->WinMovieY) - shiftY);
    return true;
}

void SlotBaseListItem::playe_alpha() {
    playe_alpha(2);
}

void SlotBaseListItem::playe_alpha(int times) {
    if (e_alpha) e_alpha->play(times, 0);
}

bool SlotBaseListItem::playWinMovie(const SymbolRow& temp) {
    (void)temp;
    return false;
}

void SlotBaseListItem::showSpecElement() {
    showMovie();
    SlotProxy* slot = SlotProxy::getProxy();
    SlotTime* timer = SlotTime::instance();
    // Without a slot state the wait is 0. The callback goes to specElementEnd rather than refVO so
    // that specPending_ is counted down along with the redraw.
    timer->DelayedCall(slot ? slot->showElementTime : 0,
                       SlotCallback{this, &SlotBaseListItem::specElementEnd}, true);
    specTimer_ = timer;
    ++specPending_;
}

void SlotBaseListItem::showSpMovie() {
    if (e_sp && isSpeedUp()) e_sp->play(1, 0);
}

bool SlotBaseListItem::isSpeedUp() {
    return _vo && _vo->temp && _vo->temp->SpeedUp > 0;
}

void SlotBaseListItem::removeFromParent() {
    uikit::Object::removeFromParent();
}

void SlotBaseListItem::setVo(SlotBaseListItemVOPtr value) {
    // Has to be compared before the move below replaces _vo. Setting the same record again, as
    // refVO does, keeps the other pending redraws; a different record or none drops them.
    if (value != _vo) cancelSpecElement();
    _vo = std::move(value);
    if (_vo) {
        isShow = true;
        showImage();
    } else {
        isShow = false;
    }
}

bool SlotBaseListItem::inShowData() const {
    return _vo && _vo->inShowDataIndex > 0;
}

void SlotBaseListItem::refVO() {
    // Passes a copy of the pointer, so setVo sees an unchanged record and simply draws it again.
    // With no record it only clears isShow.
    setVo(_vo);
}

bool SlotBaseListItem::notMove() const {
    return _vo && _vo->notMove;
}

const std::string& SlotBaseListItem::pictureOf(const LocalDB::SymbolsConfigTempData& row) const {
    return showMoveImage && !row.PictureSpeedUpUrl.empty() ? row.PictureSpeedUpUrl : row.PictureId;
}

void SlotBaseListItem::showPicture(const std::string& assetName, float x, float y) {
    if (!iconImage) return;
    // The lookup runs only when the name changes, so redrawing a symbol whose picture is missing
    // does not log the fault again each time.
    if (assetName != iconImage->assetName()) {
        const uikit::Package* pkg = iconImage->pkg.get();
        const uikit::PackageItem* item = pkg ? pkg->getItem(assetName) : nullptr;
        iconImage->setAssetName(assetName);
        if (!item || !item->texture) {
            // The loader would keep the last symbol's picture: show nothing instead.
            iconImage->setTexture(nullptr);
            if (pkg)
                engine::Debug::LogFault("SlotBaseListItem: package '" + pkg->name() + "' has no picture '" +
                                        assetName + "'");
        }
    }
    iconImage->setXY(x, y);
    iconImage->setVisible(true);
}

void SlotBaseListItem::hidePicture() {
    if (iconImage) iconImage->setVisible(false);
}

bool SlotBaseListItem::isLastLianPart() const {
    // lianindex counts from 0: for a symbol of 3 parts, index 2 matches 3 == 2 + 1 and is the
    // last.
    return _vo && _vo->liantemp && _vo->temp && _vo->temp->RelationSymbolsNum == _vo->lianindex + 1;
}

void SlotBaseListItem::specElementEnd() {
    if (specPending_ > 0) --specPending_;
    refVO();
}

void SlotBaseListItem::cancelSpecElement() {
    SlotTime* timer = specTimer_.get();
    const SlotCallback redraw{this, &SlotBaseListItem::specElementEnd};
    // Each showSpecElement call queued its own wait with this same callback, so there is one
    // removal per counted wait. The count reaches 0 even when there is no timer to ask.
    for (; specPending_ > 0; --specPending_)
        if (timer) timer->removeCallBack(redraw);
    specTimer_.reset();
}

// playWinMovie stays on the C++ side: scripts cannot hand a symbol row back.
void SlotBaseListItem::scriptBind(script::Binder<SlotBaseListItem>& b) {
    b.name("SlotBaseListItem")
        .base<uikit::Component>()
        .field("effect", &SlotBaseListItem::effect)
        .field("mv", &SlotBaseListItem::mv)
        .field("view", &SlotBaseListItem::view)
        .field("iconImage", &SlotBaseListItem::iconImage)
        .field("e_alpha", &SlotBaseListItem::e_alpha)
        .field("e_sp", &SlotBaseListItem::e_sp)
        .field("index", &SlotBaseListItem::index)
        .field("defaultxy", &SlotBaseListItem::defaultxy)
        .field("py", &SlotBaseListItem::py)
        .field("itemHeight", &SlotBaseListItem::itemHeight)
        .field("showMoveImage", &SlotBaseListItem::showMoveImage)
        .field("isShow", &SlotBaseListItem::isShow)
        .property("vo", &SlotBaseListItem::vo, &SlotBaseListItem::setVo)
        .method("ConstructFromXML", &SlotBaseListItem::ConstructFromXML)
        .method("showIsReward", &SlotBaseListItem::showIsReward)
        .method("showImage", &SlotBaseListItem::showImage)
        .method("setMoveImage", &SlotBaseListItem::setMoveImage)
        .method("showLight", &SlotBaseListItem::showLight)
        .method("hideLight", &SlotBaseListItem::hideLight)
        .method("showMovie", &SlotBaseListItem::showMovie)
        .method("playe_alpha",
                [](SlotBaseListItem& c, OptionalTimes times) {
                    // An omitted count calls the overload without arguments instead of passing 2
                    // here, so a subclass that overrides that overload is still reached from
                    // scripts.
                    if (times.value)
                        c.playe_alpha(*times.value);
                    else
                        c.playe_alpha();
                })
        .method("showSpecElement", &SlotBaseListItem::showSpecElement)
        .method("showSpMovie", &SlotBaseListItem::showSpMovie)
        .method("isSpeedUp", &SlotBaseListItem::isSpeedUp)
        .method("removeFromParent", &SlotBaseListItem::removeFromParent)
        .method("inShowData", &SlotBaseListItem::inShowData)
        .method("refVO", &SlotBaseListItem::refVO)
        .method("notMove", &SlotBaseListItem::notMove);
}

SCRIPT_GLOBAL_CLASS(SlotBaseListItem);
