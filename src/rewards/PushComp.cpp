#include "rewards/PushComp.h"

#include "engine/Debug.h"
#include "net/NetConst.h"
#include "wire/WireCodec.h"

void PushComp::GetPushVoResult(const MessageVO& mess, int action) {
    if (action != NetConst::MODEL_GAME_2_HALL_SYN_PUSH) return;
    if (!mess.data || mess.data->data.empty()) return;
    auto bag = net::decode<ParamVO>(mess.data->data[0]);
    if (!bag) {
        engine::Debug::LogError("notice push 8000003: " + bag.error());
        return;
    }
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
    notices.push_back(std::move(n));
}
