/*
 * Gives scripts access to the event records by binding each field to a name through its member
 * pointer. The script names equal the C++ field names, odd spellings included, so renaming a
 * string here breaks the scripts that read it. A field added in the header stays unknown to
 * scripts until it gets its own line here.
 */
#include "player/HappyHalloweenVO.h"

#include "script/Binding.h"

void HappyHalloweenOrdinaryBuyVO::scriptBind(script::Binder<HappyHalloweenOrdinaryBuyVO>& b) {
    b.field("type", &HappyHalloweenOrdinaryBuyVO::type)
        .field("orderID", &HappyHalloweenOrdinaryBuyVO::orderID)
        .field("addVIPPoints", &HappyHalloweenOrdinaryBuyVO::addVIPPoints)
        .field("needPoints", &HappyHalloweenOrdinaryBuyVO::needPoints);
}

// The items are HappyHalloweenOrdinaryBuyVO records, whose own fields are bound above. Note
// medaCandyOpen, while the pot in HappyHalloweenExtraVO is megaPot.
void UserHappyHalloweenInfoVO::scriptBind(script::Binder<UserHappyHalloweenInfoVO>& b) {
    b.field("keyNum", &UserHappyHalloweenInfoVO::keyNum)
        .field("freeCandyTime", &UserHappyHalloweenInfoVO::freeCandyTime)
        .field("jackPot", &UserHappyHalloweenInfoVO::jackPot)
        .field("minorCandyOpen", &UserHappyHalloweenInfoVO::minorCandyOpen)
        .field("mediumCandyOpen", &UserHappyHalloweenInfoVO::mediumCandyOpen)
        .field("medaCandyOpen", &UserHappyHalloweenInfoVO::medaCandyOpen)
        .field("items", &UserHappyHalloweenInfoVO::items);
}

void HappyHalloweenOrdinaryVO::scriptBind(script::Binder<HappyHalloweenOrdinaryVO>& b) {
    b.field("points", &HappyHalloweenOrdinaryVO::points)
        .field("jabs", &HappyHalloweenOrdinaryVO::jabs)
        .field("keyNum", &HappyHalloweenOrdinaryVO::keyNum)
        .field("vipPoint", &HappyHalloweenOrdinaryVO::vipPoint);
}

// Spelled differently from the totals record: jabes and vipExp here, jabs and vipPoint there.
// Scripts must use the name that belongs to the record in hand.
void OrdinaryItemVO::scriptBind(script::Binder<OrdinaryItemVO>& b) {
    b.field("index", &OrdinaryItemVO::index)
        .field("type", &OrdinaryItemVO::type)
        .field("points", &OrdinaryItemVO::points)
        .field("jabes", &OrdinaryItemVO::jabes)
        .field("keyNum", &OrdinaryItemVO::keyNum)
        .field("vipExp", &OrdinaryItemVO::vipExp)
        .field("isReward", &OrdinaryItemVO::isReward);
}

// ordinaryVO is optional in the record, so a result may come without totals.
void HappyHalloweenOrdinaryInfoVO::scriptBind(script::Binder<HappyHalloweenOrdinaryInfoVO>& b) {
    b.field("items", &HappyHalloweenOrdinaryInfoVO::items);
    b.field("ordinaryVO", &HappyHalloweenOrdinaryInfoVO::ordinaryVO);
}

void HappyHalloweenExtraVO::scriptBind(script::Binder<HappyHalloweenExtraVO>& b) {
    b.field("minorPot", &HappyHalloweenExtraVO::minorPot)
        .field("mediumPot", &HappyHalloweenExtraVO::mediumPot)
        .field("megaPot", &HappyHalloweenExtraVO::megaPot);
}

// One line for each record type bound above; a new type needs both its scriptBind and a line here.
SCRIPT_GLOBAL_CLASS(HappyHalloweenOrdinaryBuyVO);
SCRIPT_GLOBAL_CLASS(UserHappyHalloweenInfoVO);
SCRIPT_GLOBAL_CLASS(HappyHalloweenOrdinaryVO);
SCRIPT_GLOBAL_CLASS(OrdinaryItemVO);
SCRIPT_GLOBAL_CLASS(HappyHalloweenOrdinaryInfoVO);
SCRIPT_GLOBAL_CLASS(HappyHalloweenExtraVO);
