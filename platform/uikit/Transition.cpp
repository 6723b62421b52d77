/*
 * Plays a time-ordered list of property changes and tweens on a component or its children. XML
 * items are sorted in by addItem(); play() resolves their targets and starts ticking. Each tick
 * adds scaled time to elapsed_, and advanceTo() applies what lies between previous_ and the new
 * time and fires the hooks on the way. When a round ends, finishRound() either starts the next or
 * completes. Hooks may stop the transition, so playing_ is checked again after them.
 */
#include "uikit/Transition.h"

#include <algorithm>
#include <optional>

#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Loader.h"
#include "uikit/MovieClip.h"
#include "uikit/Root.h"
#include "uikit/ScriptValues.h"
#include "uikit/XmlUtil.h"

namespace uikit {

namespace {
// Tolerance in seconds, so that frame times adding up to just under a key's time still reach it.
constexpr double kEps = 1e-6;
}

Transition::Transition(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Transition::~Transition() = default;

void Transition::setup(const pugi::xml_node& x) {
    using namespace detail;
    autoPlay = attrBool(x, "autoPlay", false);
    autoPlayTimes = attrInt(x, "times", 1);
    autoPlayDelay = attrFloat(x, "delay", 0);
    for (auto e : x.children()) {
        std::string_view tag = e.name();
        if (tag == "label") {
            addLabel(attrStr(e, "name"), attrFloat(e, "time", 0));
            continue;
        }
        if (tag != "item") continue;
        Item it;
        it.time = attrFloat(e, "time", 0);
        it.targetId = attrStr(e, "target");
        it.kind = attrEnum(e, "type", Kind::XY, parseTransitionKind);
        it.tween = attrBool(e, "tween", false);
        it.duration = attrFloat(e, "duration", 0);
        it.ease = attrEnum(e, "ease", EaseType::QuadOut, parseEase);
        it.label = attrStr(e, "label");
        it.endLabel = attrStr(e, "endLabel");
        it.volume = attrFloat(e, "volume", 1);
        // Fills one end of the item from an attribute. A pair or number that does not parse leaves
        // the item's default in place. Sounds and controllers keep their name in it.text instead
        // of the float slots.
        auto readValue = [&](const char* attr, float* out) {
            std::string v = attrStr(e, attr);
            switch (it.kind) {
                case Kind::XY:
                case Kind::Size:
                case Kind::Scale:
                case Kind::Pivot:
                    if (auto p = parsePair(v)) out[0] = p->x, out[1] = p->y;
                    break;
                case Kind::Alpha:
                case Kind::Rotation:
                    if (auto f = parseFloat(v)) out[0] = *f;
                    break;
                case Kind::Visible:
                    out[0] = parseBool(v).value_or(true) ? 1.0f : 0.0f;
                    break;
                case Kind::Sound:
                    it.text = v;
                    break;
                case Kind::Animation: {
                    auto parts = splitList(v);
                    out[0] = parts.empty() || parseBool(parts[0]).value_or(true) ? 1.0f : 0.0f;
                    // A missing or unreadable frame becomes -1, which applyInstant() takes as
                    // "leave the frame alone".
                    out[1] = parts.size() > 1 ? static_cast<float>(parseInt(parts[1]).value_or(-1)) : -1.0f;
                    break;
                }
                case Kind::Controller: {
                    auto parts = splitList(v);
                    // Needs exactly a controller name and a page index; with any other number of
                    // parts the item keeps its defaults.
                    if (parts.size() == 2) {
                        it.text = parts[0];
                        out[0] = static_cast<float>(parseInt(parts[1]).value_or(0));
                    }
                    break;
                }
            }
        };
        if (it.tween) {
            readValue("from", it.from);
            readValue("to", it.to);
        } else {
            // An instant item keeps its value in `to`, the slot that applyInstant() reads and
            // setValue() writes for it.
            readValue("value", it.to);
        }
        addItem(std::move(it));
    }
}

void Transition::addItem(Item item) {
    // upper_bound places an item after those of equal time, so items at the same moment are
    // applied in the order they were added and the last one wins.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.time,
                                [](float t, const Item& i) { return t < i.time; });
    items_.insert(pos, std::move(item));
    targetsResolved_ = false;
}

void Transition::addLabel(std::string label, float time) {
    labels_.push_back({std::move(label), time});
}

void Transition::resolveTargets() {
    if (targetsResolved_) return;
    targetsResolved_ = true;
    for (auto& it : items_) {
        // An item that already has a target, for instance from setTarget(), keeps it. Otherwise an
        // empty id means the owner itself, and an id that matches no child is tried as a child's
        // name.
        if (it.target) continue;
        if (it.targetId.empty()) {
            it.target = owner_;
        } else {
            Object* o = owner_->getChildById(it.targetId);
            it.target = o ? o : owner_->getChild(it.targetId);
        }
    }
}

// The end of the last item or label. A tween at 0.5 lasting 0.3 ends at 0.8, but a label at 1
// stretches the round to 1.
float Transition::totalDuration() const {
    float total = 0;
    for (auto& it : items_)
        total = std::max(total, it.time + (it.tween ? it.duration : 0));
    for (auto& l : labels_)
        total = std::max(total, l.time);
    return total;
}

// Items are searched before free labels, and a tween's end label gives its end time. The result is
// -1 when nothing matches, which setHook() relies on to refuse unknown labels.
float Transition::labelTime(std::string_view label) const {
    for (auto& it : items_) {
        if (it.label == label) return it.time;
        if (it.tween && it.endLabel == label) return it.time + it.duration;
    }
    for (auto& l : labels_)
        if (l.name == label) return l.time;
    return -1;
}

void Transition::play(int times, float delay, Callback onComplete) {
    // A run in progress is dropped where it stands, without calling its completion callback.
    if (playing_) stop(false, false);
    if (!owner_ || owner_->isDisposed()) return;
    // Forces a new lookup on each play, so children added since the last one can be found.
    targetsResolved_ = false;
    resolveTargets();
    onComplete_ = std::move(onComplete);
    loopsLeft_ = times > 0 ? times : kForever;
    // A round of no length would end the moment it began, and finishRound() and advanceTo(0) would
    // then call each other without end.
    if (totalDuration() <= kEps) loopsLeft_ = 1;  // nothing to repeat
    delayLeft_ = delay > 0 ? delay : 0;
    elapsed_ = 0;
    // Lies before time 0, so that items at 0 count as crossed by the first step.
    previous_ = -1;
    playing_ = true;
    startTicking();
    // Without a delay the start values are applied before play() returns, so hooks at time 0 can
    // also fire inside this call. playing_ must be set by then, or advanceTo() would apply
    // nothing.
    if (delayLeft_ <= 0) advanceTo(0);
}

void Transition::stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    playing_ = false;
    stopTicking();
    if (setToComplete) {
        resolveTargets();
        // Goes through the items in time order, so where several change the same property the last
        // one decides the end state. Instant sounds are skipped and no hooks fire.
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (it.tween)
                applyTween(it, 1);
            else if (it.kind != Kind::Sound)
                applyInstant(it);
        }
    }
    // Taken out of the member before it is called, so a callback that plays the transition again
    // can store a new one without it being wiped here. The explicit reset is needed because a
    // moved-from callback need not be empty.
    Callback cb = std::move(onComplete_);
    onComplete_ = {};
    if (processCallback && cb) cb();
}

void Transition::tick(float dt) {
    if (!playing_ || paused_) return;
    double d = static_cast<double>(dt) * timeScale_;
    if (delayLeft_ > 0) {
        delayLeft_ -= d;
        if (delayLeft_ > kEps) return;
        // Time past the delay counts towards the first round: with 0.1 left and a step of 0.15,
        // playing starts at 0.05.
        d = -delayLeft_;
        delayLeft_ = 0;
        elapsed_ = d;
        advanceTo(elapsed_);
        return;
    }
    elapsed_ += d;
    advanceTo(elapsed_);
}

void Transition::advanceTo(double now) {
    const double total = totalDuration();
    const bool roundDone = now + kEps >= total;
    // Capped at the round's length, so a late frame does not run past the end.
    const double t = roundDone ? total : now;
    const double horizon = t + kEps;
    const double before = previous_;
    // A key is crossed once, in the step whose window (before, horizon] holds it. After a step to
    // 0.5, previous_ becomes 0.500001, so a key at 0.5 fires then and not again in the next step.
    auto crossed = [&](double time) { return time > before && time <= horizon; };

    for (size_t i = 0; i < items_.size() && playing_; ++i) {
        const Item& it = items_[i];
        if (it.tween) {
            const double end = static_cast<double>(it.time) + it.duration;
            if (crossed(it.time) && !it.label.empty()) {
                fireHooks(it.label);
                if (!playing_) return;
            }
            // Fetched again because the hook may have changed the items, for example through
            // setValue().
            const Item& cur = items_[i];
            // The `before < end` test gives a tween one last step after its end is reached, even
            // when a frame jumps over all of it; that step uses fraction 1. For a tween from 1
            // lasting 0.5, t = 1.25 gives 0.5.
            if (horizon >= cur.time && before < end) {
                double f = horizon >= end || cur.duration <= 0 ? 1.0 : (t - cur.time) / cur.duration;
                applyTween(cur, static_cast<float>(std::clamp(f, 0.0, 1.0)));
            }
            // The end hook runs after the final value is set, while the start hook runs before the
            // first one.
            if (crossed(end) && !items_[i].endLabel.empty()) fireHooks(items_[i].endLabel);
        } else if (crossed(it.time)) {
            if (!it.label.empty()) {
                // The hook comes before the change, so a value it sets on this item is used at
                // once.
                fireHooks(it.label);
                if (!playing_) return;
            }
            applyInstant(items_[i]);
        }
    }
    // Free labels fire after the items of the same step, so their hooks see the new property
    // values.
    for (size_t i = 0; i < labels_.size() && playing_; ++i)
        if (crossed(labels_[i].time)) fireHooks(labels_[i].name);
    if (!playing_) return;
    previous_ = horizon;
    if (roundDone) finishRound();
}

void Transition::finishRound() {
    // Counts down finite runs only: with times 2, the first round leaves 1 and the second reaches
    // 0 and completes.
    if (loopsLeft_ > 0) --loopsLeft_;
    if (loopsLeft_ == 0) {
        complete();
        return;
    }
    // The next round starts at 0 in the same frame. Time past the end is not carried over: a
    // one-second round left at 1.03 begins again at 0, not 0.03.
    elapsed_ = 0;
    previous_ = -1;
    advanceTo(0);
}

void Transition::complete() {
    // Playing is switched off before the callback runs, so the callback can start the transition
    // again.
    playing_ = false;
    stopTicking();
    Callback cb = std::move(onComplete_);
    onComplete_ = {};
    if (cb) cb();
}

void Transition::applyTween(const Item& it, float fraction) {
    Object* o = it.target.get();
    if (!o) return;
    const float e = evaluateEase(it.ease, fraction);
    // Both slots are interpolated by the eased fraction: from 100 to 200 at an eased 0.75 gives
    // 175. Kinds with a single value use only the first.
    const float a = it.from[0] + (it.to[0] - it.from[0]) * e;
    const float b = it.from[1] + (it.to[1] - it.from[1]) * e;
    switch (it.kind) {
        case Kind::XY:
            o->setXY(a, b);
            break;
        case Kind::Size:
            o->setSize(a, b);
            break;
        case Kind::Scale:
            o->setScale(a, b);
            break;
        case Kind::Pivot:
            o->setPivot(a, b, o->pivotAsAnchor());
            break;
        case Kind::Alpha:
            o->setAlpha(a);
            break;
        case Kind::Rotation:
            o->setRotation(a);
            break;
        default:
            // Kinds with no in-between values simply take `to`.
            applyInstant(it);
            break;
    }
}

void Transition::applyInstant(const Item& it) {
    Object* o = it.target.get();
    if (!o) return;
    switch (it.kind) {
        case Kind::XY:
            o->setXY(it.to[0], it.to[1]);
            break;
        case Kind::Size:
            o->setSize(it.to[0], it.to[1]);
            break;
        case Kind::Scale:
            o->setScale(it.to[0], it.to[1]);
            break;
        case Kind::Pivot:
            o->setPivot(it.to[0], it.to[1], o->pivotAsAnchor());
            break;
        case Kind::Alpha:
            o->setAlpha(it.to[0]);
            break;
        case Kind::Rotation:
            o->setRotation(it.to[0]);
            break;
        case Kind::Visible:
            o->setVisible(it.to[0] != 0);
            break;
        case Kind::Sound: {
            Root* r = owner_->root();
            (r ? r : Root::inst())->playOneShotSound(it.text, it.volume);
            break;
        }
        case Kind::Animation:
            if (auto* mc = dynamic_cast<MovieClip*>(o)) {
                // The frame is set before the playing state, so that playback goes on from the new
                // frame.
                if (it.to[1] >= 0) mc->setFrame(static_cast<int>(it.to[1]));
                mc->setPlaying(it.to[0] != 0);
            } else if (auto* ld = dynamic_cast<Loader*>(o)) {
                if (it.to[1] >= 0) ld->setFrame(static_cast<int>(it.to[1]));
                ld->setPlaying(it.to[0] != 0);
            }
            break;
        case Kind::Controller:
            // The controller is looked up on the owner, not on the item's target, though the check
            // above still requires a target.
            if (Controller* c = owner_->getController(it.text))
                c->setSelectedIndex(static_cast<int>(it.to[0]));
            break;
    }
}

void Transition::fireHooks(std::string_view label) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].label != label) continue;
        // The copy and the index loop allow a hook to call setHook() or clearHooks(): both can
        // change the list while the callback is running.
        Callback cb = hooks_[i].cb;
        cb();
    }
}

bool Transition::setHook(std::string_view label, Callback cb) {
    // One hook per label: a second call replaces the first. A label that no item or free label
    // carries is refused, so labels must exist before they are hooked.
    if (labelTime(label) < 0) return false;
    for (auto& h : hooks_)
        if (h.label == label) {
            h.cb = std::move(cb);
            return true;
        }
    hooks_.push_back({std::string(label), std::move(cb)});
    return true;
}

void Transition::clearHooks() {
    hooks_.clear();
}

bool Transition::setValue(std::string_view label, std::vector<float> values) {
    bool found = false;
    // Only the first two values are used; with fewer, the remaining slots keep what they had.
    auto copy = [&](float* dst) {
        for (size_t i = 0; i < 2 && i < values.size(); ++i)
            dst[i] = values[i];
    };
    for (auto& it : items_) {
        if (it.label == label) {
            found = true;
            if (it.kind == Kind::Sound) {
                if (!values.empty()) it.volume = values[0];
            } else {
                // A start label sets where a tween begins, or the value of an instant item; the
                // end label below sets where a tween arrives. Items sharing a label all change.
                copy(it.tween ? it.from : it.to);
            }
        }
        if (it.tween && it.endLabel == label) {
            found = true;
            copy(it.to);
        }
    }
    return found;
}

bool Transition::setTarget(std::string_view label, Object* target) {
    bool found = false;
    for (auto& it : items_)
        if (it.label == label) {
            it.target = target;
            // The id follows the target, so a later lookup agrees with it. With a null target the
            // id is emptied, and the next resolveTargets() that runs falls back to the owner.
            it.targetId = target ? target->id() : std::string();
            found = true;
        }
    return found;
}

void Transition::ownerAddedToStage() {
    if (autoPlay) play(autoPlayTimes, autoPlayDelay);
}

void Transition::ownerRemovedFromStage() {
    // Only an auto-playing transition stops when its owner leaves the stage, keeping its present
    // values and skipping the completion callback.
    if (autoPlay) stop(false, false);
}

// --- scripts ---

namespace {
// The first argument of play: a completion function, or the number of times before the delay.
struct ScriptPlayFirst {
    // Empty when the script passed a function first.
    std::optional<int> times;
    Transition::Callback onComplete;
};
}  // namespace

}  // namespace uikit

namespace script {

template <>
struct Convert<uikit::ScriptPlayFirst> {
    static std::string name() { return "integer or function"; }
    static bool read(lua_State* L, int idx, uikit::ScriptPlayFirst& out) {
        int times = 0;
        // The integer is tried first; anything else must read as a callback, or the argument is
        // rejected.
        if (Convert<int>::read(L, idx, times)) {
            out.times = times;
            return true;
        }
        return Convert<uikit::Transition::Callback>::read(L, idx, out.onComplete);
    }
};

}  // namespace script

namespace uikit {

SCRIPT_GLOBAL_CLASS(uikit::Transition);

void Transition::scriptBind(script::Binder<Transition>& b) {
    using detail::ScriptOptional;
    b.name("uikit.Transition")
        .staticProperty("kForever", [] { return kForever; })
        .property("name", &Transition::name)
        .property("owner", &Transition::owner)
        // play(onComplete) or play(times, delay, onComplete)
        .method("play",
                [](Transition& t, ScriptPlayFirst first, ScriptOptional<float> delay, Callback onComplete) {
                    if (first.times) {
                        t.play(*first.times, delay.valueOr(0), std::move(onComplete));
                    } else {
                        // In this form the later arguments are not used.
                        t.play(std::move(first.onComplete));
                    }
                })
        .method("stop",
                [](Transition& t, ScriptOptional<bool> setToComplete, ScriptOptional<bool> processCallback) {
                    // From scripts, a plain stop() jumps to the end values and leaves the
                    // completion callback uncalled.
                    t.stop(setToComplete.valueOr(true), processCallback.valueOr(false));
                })
        .property("playing", &Transition::playing)
        .property("paused", &Transition::paused, &Transition::setPaused)
        .property("timeScale", &Transition::timeScale, &Transition::setTimeScale)
        .method("setHook", &Transition::setHook)
        .method("clearHooks", &Transition::clearHooks)
        .method("setValue", &Transition::setValue)
        .method("setTarget", &Transition::setTarget)
        .method("labelTime", &Transition::labelTime)
        .property("totalDuration", &Transition::totalDuration)
        .field("autoPlay", &Transition::autoPlay)
        .field("autoPlayTimes", &Transition::autoPlayTimes)
        .field("autoPlayDelay", &Transition::autoPlayDelay);
}

}  // namespace uikit
