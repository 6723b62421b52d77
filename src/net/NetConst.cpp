/*
 * Builds handler keys and request envelopes; an envelope copies the login values as they stand at
 * the call, so later changes leave it alone.
 */
#include "net/NetConst.h"

#include <utility>

std::string NetConst::getHandId(int gameid, int action) {
    std::string key = std::to_string(gameid);
    key += '.';
    key += std::to_string(action);
    return key;
}

MessageVO NetConst::request(int action, std::optional<ParamVO> data) {
    MessageVO m;
    m.action = action;
    m.phase = 1;
    m.data = std::move(data);
    m.token = token;
    m.clientNumId = clientNumId;
    return m;
}
