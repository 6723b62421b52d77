/*
 * Reads reel timing from a slot view into text fields, and on a click parses the edited text back
 * into that view and its reels. ConstructFromXML must bind the fields first, then init supplies
 * the view and fills them, and click writes the values that parse and fall in range. Refused
 * fields gather in refused_, which the frame-rate readout repeats below its own figures. The view
 * is held by plain pointer plus a weak token, so click asks liveView before it touches anything.
 */
#include "slots/engine/SlotDebugPanel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseView.h"
#include "tween/Ease.h"
#include "uikit/Button.h"
#include "uikit/TextField.h"

namespace {

// Cuts blanks from both ends. " 12 \n" has its first kept character at 1 and its last at 2, so the
// length is 2 - 1 + 1 = 2. Text of blanks alone returns early, because substr would throw on a
// start of npos.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view space = " \t\r\n";
    const auto from = s.find_first_not_of(space);
    if (from == std::string_view::npos) return {};
    return s.substr(from, s.find_last_not_of(space) - from + 1);
}

// The text as a number of T in [lo, hi]; none for anything else (words, trailing characters, a
// fraction where a whole number is wanted, infinities, NaN).
template <class T>
std::optional<T> parseIn(std::string_view text, T lo, T hi) {
    text = trimmed(text);
    // from_chars accepts a leading minus but no plus, so one plus is dropped here. A lone "+" then
    // becomes empty and is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: ec catches text that is no number or overflows T, while end catches
    // leftovers. Read as an int, "12.5" parses as 12 and stops at the point, so it is refused
    // rather than cut short.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars reads "nan" and "inf" as valid floats. NaN would also slip through the range test
    // below, since both of its comparisons are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so a
// field left unedited parses to the value it was filled from. The buffer is not null-terminated,
// hence the string is built up to end.
std::string decimal(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string decimal(int v) {
    return std::to_string(v);
}

void show(uikit::TextField* field, const std::string& text) {
    if (field) field->setText(text);
}

}  // namespace

void SlotDebugPanel::ConstructFromXML() {
    struct Binding {
        uikit::TextField** field;
        const char* name;
    };
    // Each entry pairs the address of a member pointer with its child's name, so one loop can fill
    // them all. A missing child leaves that pointer null with a warning, and the code that uses
    // the fields tests for null.
    for (auto [field, name] : {Binding{&scolldelay, "scolldelay"},
                               {&scollLoopItems, "scollLoopItems"},
                               {&stopDelayItems, "stopDelayItems"},
                               {&speed, "speed"},
                               {&easeback, "easeback"},
                               {&stopback, "stopback"},
                               {&fps, "fps"},
                               {&stopbackTime, "stopbackTime"}}) {
        *field = getChild<uikit::TextField>(name);
        if (!*field) engine::Debug::LogWarning(std::string("SlotDebugPanel: no text '") + name + "'");
    }
    submit = getChild<uikit::Button>("submit");
    if (submit)
        submit->onClick.add({this, &SlotDebugPanel::click});
    else
        engine::Debug::LogWarning("SlotDebugPanel: no button 'submit'; nothing can be applied");
    // Set before frame updates start. From its initial 0, the first interval would span the whole
    // time since startup and show a rate near zero.
    m_LastUpdateShowTime = engine::Time::realtimeSinceStartup();
    setFrameUpdates(true);
}

SlotBaseView* SlotDebugPanel::liveView() const {
    return view && !viewAlive_.expired() ? view : nullptr;
}

void SlotDebugPanel::init(SlotBaseView* value) {
    view = value;
    // The token is taken together with the pointer, since liveView trusts the pointer just as long
    // as this token has not expired. A null view gets an empty token, which counts as expired.
    viewAlive_ = value ? value->aliveToken() : std::weak_ptr<const void>();
    if (!value) {
        engine::Debug::LogWarning("SlotDebugPanel.init: no slot view; nothing to tune");
        return;
    }
    show(scolldelay, decimal(value->scolldelay));
    show(scollLoopItems, decimal(value->scollLoopItems));
    show(stopDelayItems, decimal(value->stopDelayItems));
    // The first reel stands for all of them in the display, whereas click writes speed and
    // stopback to every usable reel.
    SlotBaseList* reel = value->itemList.empty() ? nullptr : value->itemList.front();
    if (!reel) {
        engine::Debug::LogWarning("SlotDebugPanel.init: the view has no reel; the reel fields stay empty");
        return;
    }
    show(speed, decimal(reel->speed));
    show(easeback, std::string(tween::easeName(reel->easeback)));
    show(stopback, decimal(reel->stopback));
}

void SlotDebugPanel::click() {
    SlotBaseView* v = liveView();
    if (!v) {
        refused_ = "no slot view to tune";
        engine::Debug::LogWarning("SlotDebugPanel: " + refused_);
        showReadout();
        return;
    }
    std::vector<std::string> lines;
    // Applies one field when its text reads as a value of the range; otherwise keeps `current`.
    auto take = [&lines](uikit::TextField* field, const char* name, auto current, auto lo, auto hi,
                         auto apply) {
        if (!field) return;
        using T = decltype(current);
        if (std::optional<T> value = parseIn<T>(field->text(), lo, hi)) return apply(*value);
        const char* kind = std::is_floating_point_v<T> ? "a number" : "a whole number";
        lines.push_back(std::string(name) + ": '" + field->text() + "' is not " + kind + " from " +
                        decimal(lo) + " to " + decimal(hi) + "; kept " + decimal(current));
    };

    // Each take stands alone: a good value is written at once and stays written even if a later
    // field is refused.
    take(scolldelay, "scolldelay", v->scolldelay, 0.0f, kMaxScollDelay,
         [v](float value) { v->scolldelay = value; });
    take(scollLoopItems, "scollLoopItems", v->scollLoopItems, 0, kMaxLoopItems,
         [v](int value) { v->scollLoopItems = value; });
    take(stopDelayItems, "stopDelayItems", v->stopDelayItems, 0, kMaxLoopItems,
         [v](int value) { v->stopDelayItems = value; });

    // Null and disposed reels are left out, so front() and the loops below can use each pointer
    // without another test.
    std::vector<SlotBaseList*> reels;
    for (SlotBaseList* reel : v->itemList)
        if (reel && !reel->isDisposed()) reels.push_back(reel);
    if (reels.empty()) {
        engine::Debug::LogWarning("SlotDebugPanel: the view has no reel; speed and bounce are not applied");
    } else {
        // The reels' default speed stays: each takes it again at its next start.
        take(speed, "speed", reels.front()->speed, kMinSpeed, kMaxSpeed, [&reels](int value) {
            for (SlotBaseList* reel : reels)
                reel->speed = value;
        });
        take(stopback, "stopback", reels.front()->stopback, 0, kMaxStopback, [&reels](int value) {
            for (SlotBaseList* reel : reels)
                reel->stopback = value;
        });
    }

    // Rebuilt on each click, so old refusals vanish. The newline goes in front of every line but
    // the first.
    refused_.clear();
    for (const std::string& line : lines)
        refused_ += (refused_.empty() ? "" : "\n") + line;
    if (refused_.empty()) {
        removeFromParent();
        return;
    }
    engine::Debug::LogWarning("SlotDebugPanel: " + refused_);
    // Shows the refusals at once instead of waiting for the next interval in onUpdate.
    showReadout();
}

void SlotDebugPanel::onUpdate() {
    ++m_FrameUpdate;
    const double now = engine::Time::realtimeSinceStartup();
    const double elapsed = now - m_LastUpdateShowTime;
    // Frames are counted until the interval has passed, then averaged over the time that really
    // elapsed. With 0.01 s and frames 4 ms apart, the third frame reaches 0.012 s and gives 3 /
    // 0.012 = 250. Realtime is used for the interval, so the rate does not depend on deltaTime.
    if (elapsed < m_UpdateShowDeltaTime) return;
    m_FPS = static_cast<float>(m_FrameUpdate / elapsed);
    m_FrameUpdate = 0;
    m_LastUpdateShowTime = now;
    showReadout();
}

void SlotDebugPanel::showReadout() {
    if (!fps) return;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(m_FPS));
    // The rate is the average of the last interval, while the time beside it is the current
    // deltaTime.
    std::string text = std::string("FPS: ") + rate + "\nTime:" + decimal(engine::Time::deltaTime());
    // A refusal stays in view until a click applies everything.
    if (!refused_.empty()) text += "\n" + refused_;
    fps->setText(std::move(text));
}

// click is protected in C++ but callable from scripts through this binding. m_FPS and refused are
// bound through getters rather than as fields.
void SlotDebugPanel::scriptBind(script::Binder<SlotDebugPanel>& b) {
    b.name("SlotDebugPanel")
        .base<uikit::Component>()
        .field("scolldelay", &SlotDebugPanel::scolldelay)
        .field("scollLoopItems", &SlotDebugPanel::scollLoopItems)
        .field("stopDelayItems", &SlotDebugPanel::stopDelayItems)
        .field("speed", &SlotDebugPanel::speed)
        .field("easeback", &SlotDebugPanel::easeback)
        .field("stopback", &SlotDebugPanel::stopback)
        .field("fps", &SlotDebugPanel::fps)
        .field("stopbackTime", &SlotDebugPanel::stopbackTime)
        .field("submit", &SlotDebugPanel::submit)
        .field("m_UpdateShowDeltaTime", &SlotDebugPanel::m_UpdateShowDeltaTime)
        .property("m_FPS", [](SlotDebugPanel& p) { return p.m_FPS; })
        .method("init", &SlotDebugPanel::init)
        .method("click", &SlotDebugPanel::click)
        .property("refused", &SlotDebugPanel::refused);
}

SCRIPT_GLOBAL_CLASS(SlotDebugPanel);
