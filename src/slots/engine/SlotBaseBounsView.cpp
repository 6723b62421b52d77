#include "slots/engine/SlotBaseBounsView.h"

void SlotBaseBounsView::refvo(const ParamVO& vo, std::optional<SlotsGameResultVO> result) {
    bfishresultvo = vo;
    bresultvo = std::move(result);
}
void SlotBaseBounsView::changeSize(float w, float h) { setSize(w, h); }
void SlotBaseBounsView::close() {}
void SlotBaseJackpotView::refvo(const JackpotFishResultVO& fish, const SlotsGameResultVO& result) {
    jfishresultvo = fish;
    jresultvo = result;
}
void SlotBaseJackpotView::changeSize(float w, float h) { setSize(w, h); }
void SlotBaseJackpotView::close() {}
