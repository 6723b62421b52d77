/*
 * Rolls a jackpot figure in a text field from its old value to the new one, a step per frame. The
 * roll's state lives in calcDict under a key of jackpot id and type, and has to be created there
 * before OnCalc can pick it up. OnCalc then joins the registry's update event, whose handler
 * advances the roll and writes the text. removecall ends that subscription; Dispose and the
 * destructor both go through it.
 */
#include "player/JackpotCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AppReg.h"
#include "core/DigitalFormatTool.h"
#include "engine/Time.h"
#include "script/Binding.h"
#include "uikit/TextField.h"

// Aims the roll at a new target; the same target again leaves a running roll alone. Going from
// 1000 to 1600 gives d = 600, starting at 1000. nowValue changes only with the next StepOnce.
void JackpotCalc::CalcUpdateData::UpdateCalc(const JackpotInfoVO& jackpotData) {
    if (oldJackpot == jackpotData.rewardPoint) return;
    oldJackpot = jackpotData.rewardPoint;
    const double d =
        static_cast<double>(jackpotData.rewardPoint) - static_cast<double>(jackpotData.oldRewardPoint);
    stepValue = d / kRollSteps;
    maxStepValue = d;
    from_num = static_cast<double>(jackpotData.oldRewardPoint);
    step = 0;
}

void JackpotCalc::CalcUpdateData::StepOnce(std::int64_t frame) {
    // Several calls in one frame advance the roll once.
    if (steppedFrame == frame) return;
    steppedFrame = frame;
    // At the end the roll holds on the target: step * stepValue may fall a hair short of it, and a
    // fall (negative rise) must not run on below it. The count stops there, so it never wraps.
    const double a = std::floor(static_cast<double>(step) * stepValue);
    // A rise shows its start value first, as step is still 0. A fall from 1600 to 1000 takes
    // min(-600, 0) and so stands on 1000 from the first step.
    nowValue = from_num + (step >= kRollSteps ? maxStepValue : std::min(maxStepValue, a));
    if (step < kRollSteps) ++step;
}

// The separator keeps keys apart: id 1 with type 23 gives "1_23", id 12 with type 3 gives "12_3".
std::string JackpotCalc::keyOf(const JackpotInfoVO& vo) {
    return std::to_string(vo.jackpotId) + "_" + std::to_string(vo.type);
}

void JackpotCalc::CreateDataToCache(const JackpotInfoVO& vo) {
    const std::string key = keyOf(vo);
    // An existing roll is not re-aimed here; that takes UpdateCalc on the entry.
    if (calcDict.count(key)) return;
    auto data = std::make_shared<CalcUpdateData>();
    data->UpdateCalc(vo);
    calcDict.emplace(key, std::move(data));
}

JackpotCalc::CalcUpdateData* JackpotCalc::GetCalc(const JackpotInfoVO& vo) {
    auto it = calcDict.find(keyOf(vo));
    return it == calcDict.end() ? nullptr : it->second.get();
}

// A counter that already took this entry in OnCalc shares ownership and keeps rolling it.
bool JackpotCalc::ClearCacl(const JackpotInfoVO& vo) {
    return calcDict.erase(keyOf(vo)) > 0;
}

MVC::AppRegListenerHandler JackpotCalc::handler() {
    return {this, &JackpotCalc::OnUpdateHandler};
}

JackpotCalc::~JackpotCalc() {
    removecall();
}

void JackpotCalc::OnCalc(const JackpotInfoVO& vo) {
    auto it = calcDict.find(keyOf(vo));
    // Set before the checks below: for an unknown jackpot it becomes null, and a handler still
    // subscribed then does nothing.
    updateData = it == calcDict.end() ? nullptr : it->second;
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!reg || !reg->onUpdate || !updateData || !gTextField) return;
    if (joined_.get() != reg) removecall();
    // Removing first keeps a single subscription however often OnCalc is called.
    reg->onUpdate->Remove(handler());
    reg->onUpdate->Add(handler());
    joined_ = reg;
}

void JackpotCalc::OnUpdateHandler(engine::Object*, const MVC::AppRegEventArgs&) {
    if (!updateData) return;
    // Steps even while the text is hidden, so it reappears at the current figure.
    updateData->StepOnce(engine::Time::frameCount());
    uikit::TextField* text = gTextField.get();
    if (text && text->visible()) text->setText(textOf(updateData->nowValue));
}

// Leaves the registry that was joined, which need not be the current instance. A repeated call
// finds none and does nothing.
void JackpotCalc::removecall() {
    MVC::AppReg* reg = joined_.get();
    if (reg && reg->onUpdate) reg->onUpdate->Remove(handler());
    joined_.reset();
}

void JackpotCalc::Dispose() {
    removecall();
}

std::string JackpotCalc::textOf(double value) {
    if (value == 0 || std::isnan(value)) return "0";
    // Pools near the long range: the double may round past it.
    constexpr double kTop = 9223372036854775807.0;
    // As a double, kTop rounds up to 2^63, one past the largest int64, so equality must be clamped
    // too. llround has no defined result outside the range; 9.3e18 therefore gives the maximum,
    // while 1234567.4 gives 1234567.
    const std::int64_t whole = value >= kTop    ? std::numeric_limits<std::int64_t>::max()
                               : value <= -kTop ? std::numeric_limits<std::int64_t>::min()
                                                : std::llround(value);
    return DigitalFormatTool::DigitalToTakeComma(whole);
}

void JackpotCalc::scriptBind(script::Binder<JackpotCalc>& b) {
    b.name("JackpotCalc")
        .property(
            "gTextField", [](JackpotCalc& c) { return c.gTextField.get(); },
            [](JackpotCalc& c, uikit::TextField* text) { c.gTextField = text; })
        .method("OnCalc", &JackpotCalc::OnCalc)
        .method("removecall", &JackpotCalc::removecall)
        .method("Dispose", &JackpotCalc::Dispose);
}

SCRIPT_GLOBAL_CLASS(JackpotCalc);
