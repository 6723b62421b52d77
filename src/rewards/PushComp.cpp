/*
 * Turns a pushed big-win record into a Notice and appends it to the queue, newest at the back.
 * Another action, or a message without a readable record, leaves the queue untouched.
 */
#include "rewards/PushComp.h"

#include <string>

#include "engine/Debug.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"

void PushComp::GetPushVoResult(const MessageVO& mess, int action) {
    if (action != NetConst::MODEL_GAME_2_HALL_SYN_PUSH) return;
    if (!net::hasRecord(mess)) return;
    auto bag = net::recordAt<ParamVO>(mess, 0, "notice ParamVO");
    if (!bag) return;
    // A short array is no error: an index past its end gives an empty string here and 0 in num.
    auto str = [&](std::size_t i) { return i < bag->strValues.size() ? bag->strValues[i] : std::string(); };
    auto num = [&](std::size_t i) {
        return i < bag->longValues.size() ? bag->longValues[i] : std::int64_t{0};
    };
    Notice n;
    n.type = bag->intValues.empty() ? 0 : bag->intValues[0];
    n.id = str(0);
    n.name = str(1);
    n.headIcon = str(2);
    n.awardPool = str(3);
    n.first = num(0);
    n.second = num(1);
    // Room is made before the push: at 16 the front goes, and the new notice makes 16 again.
    if (notices.size() >= kMaxQueued) {
        engine::Debug::LogWarning("big-win notices: " + std::to_string(notices.size()) +
                                  " queued, the oldest is dropped");
        notices.pop_front();
    }
    notices.push_back(std::move(n));
}
