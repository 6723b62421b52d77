/*
 * Pairs item names of two UI packages with the classes that are to be built for them. The bindings
 * fall into two groups, one for each package, and each group goes through its own binder. Nothing
 * is created here; the calls only record the pairs.
 */
#include "rewards/RewardsItems.h"

#include "rewards/FreeCoins.h"
#include "rewards/FreeCoinsProgressBar.h"
#include "rewards/FreeCoinsRatePanel.h"
#include "rewards/GiftBoxRewardUIComponent.h"
#include "rewards/GiftBoxUIComponent.h"
#include "rewards/MissionBoxRewardItemRenderer.h"
#include "rewards/MissionBoxTip.h"
#include "rewards/MissionItemRenderer.h"
#include "rewards/MissionLeftWindow.h"
#include "rewards/MissionLevelAwardBar.h"
#include "rewards/MissionProgressItemRenderer.h"
#include "rewards/PlayGameNowComponent.h"
#include "rewards/PushWindow.h"
#include "ui/CommonUIPackage.h"
#include "ui/LobbyItemClasses.h"

void RewardsItems::registerClasses() {
    using namespace Common::UI::TopBar;
    // The string is the item's name as the package spells it, the template argument the class. The
    // two need not agree, so renaming a class must leave its string alone.
    CommonUIPackage::bindItemClass<MissionLevelAwardBar>("MissionLevelAwardBar");
    // Here the words are swapped: the class is MissionLeftWindow, the item "MissionWindowLeft".
    CommonUIPackage::bindItemClass<MissionLeftWindow>("MissionWindowLeft");
    CommonUIPackage::bindItemClass<MissionItemRenderer>("MissionListItemRenderer");
    CommonUIPackage::bindItemClass<MissionBoxRewardItemRenderer>("BoxARewardItemrenderer");
    CommonUIPackage::bindItemClass<MissionBoxTip>("BoxTipA");
    CommonUIPackage::bindItemClass<MissionProgressItemRenderer>("mission_progress_pop_itemrenderer");
    CommonUIPackage::bindItemClass<PlayGameNowComponent>("bg_playnow");
    CommonUIPackage::bindItemClass<FreeCoinsRatePanel>("FreeCoinsRatePanel");
    CommonUIPackage::bindItemClass<FreeCoinsProgressBar>("RateProgressBar");
    // "BoxStar" and "BoxReward" share no name with their classes, so search for the item string
    // too.
    CommonUIPackage::bindItemClass<GiftBoxUIComponent>("BoxStar");
    CommonUIPackage::bindItemClass<GiftBoxRewardUIComponent>("BoxReward");
    CommonUIPackage::bindItemClass<PushWindow>("jackpot_push");
    // The rewards' items of the lobby's package "main", which the lobby scene installs.
    LobbyItemClasses::bind<FreeCoinsWheel>("freecoinsWheel");
    // The spelling "Mutip" is part of the item's name.
    LobbyItemClasses::bind<FreeCoinsMutipBar>("FreeCoinsMutipBar");
    LobbyItemClasses::bind<InboxItemRenderer>("InboxItem");
    LobbyItemClasses::bind<FreeCoins>("FreeCoinsComp");
    LobbyItemClasses::bind<DailySpinTurntable>("spinturntable");
}
