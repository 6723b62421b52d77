#include "hall/JackpotComp.h"

#include "player/JackpotCalc.h"

JackpotComp::JackpotComp() = default;
JackpotComp::~JackpotComp() = default;
void JackpotComp::setDatas(std::vector<JackpotInfoVO> pools) {
    datas_ = std::move(pools);
}
void JackpotComp::initComps() {
    AppUICompBaseV2::initComps();
}
void JackpotComp::UpdateData() {}
void JackpotComp::dispose() {
    AppUICompBaseV2::dispose();
}
