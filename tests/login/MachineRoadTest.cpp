// The whole road of a player through the first machine: the boot against the built content, the
// login, the lobby, BountyHunter's download and entry, its play with the features its game server
// plants, and the way back to the lobby. The headless player of the client plays it on the engine
// clock.

#include <string>
#include <vector>

#include "BootFixture.h"
#include "app/PlaySession.h"
#include "gameserver/GameServer.h"
#include "slots/engine/SlotProxy.h"
#include "slots/games/BountyHunter/BountyHunter.h"

namespace {

class MachineRoad : public BootRoad {
protected:
    // Frames of 1/60 s with the player looking at each, the network pumped between them, until the
    // player is done or `seconds` of engine time have passed.
    bool play(PlaySession& player, double seconds) {
        for (double t = 0; t < seconds && !player.finished(); t += 1.0 / 60) {
            settle();
            player.update();
            engine::Engine::step(1.0f / 60);
        }
        return player.finished();
    }
    bool said(const PlaySession& player, const std::string& part) const {
        for (const std::string& line : player.transcript)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string transcript(const PlaySession& player) const {
        std::string out;
        for (const std::string& line : player.transcript)
            out += "\n  " + line;
        return out;
    }
};

TEST_F(MachineRoad, ThePlayerEntersBountyHunterFromTheLobbyPlaysItsFeaturesAndComesBack) {
    std::string error;
    auto machines = testserver::MachineConfig::fromTableFolder(
        std::string(SLOT_SOURCE_DIR) + "/content/common/localdb", &error);
    ASSERT_FALSE(machines.empty()) << error;
    const auto plan = testserver::FeaturePlan::parse("free@2,bonus@5,jackpot@8", &error);
    ASSERT_TRUE(plan) << error;
    backend->serveMachines(std::move(machines), 1, *plan);
    backend->setPushAfterLoad(250'000);
    testserver::GameServer* server = backend->gameServer(6);
    ASSERT_NE(server, nullptr);

    startBoot();
    ASSERT_TRUE(advanceUntil([&] { return loginPanelShows() || !boxes.empty(); }, 60)) << stuckAt();
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    PlaySession* player = MVC::AppReg::Instance()->RegisterMediator<PlaySession>();
    player->begin();
    ASSERT_TRUE(play(*player, 900)) << "the road stopped at stage " << static_cast<int>(player->stage)
                                    << transcript(*player);
    EXPECT_TRUE(player->succeeded()) << transcript(*player);

    // Entered from the lobby, the machine restored the game server's last result before any spin.
    EXPECT_TRUE(said(*player, "[machine] the scene slot3_bountyhunter is entered"));
    EXPECT_TRUE(said(*player, "[machine] the reels show the last result"));
    EXPECT_EQ(server->count(NetConst::Socket_Login), 1);
    EXPECT_TRUE(said(*player, "[machine] spin 20 settles"));
    EXPECT_TRUE(said(*player, "[machine] the free spins begin"));
    EXPECT_TRUE(said(*player, "[bonus] the shooting gallery opens"));
    EXPECT_TRUE(said(*player, "[jackpot] three of a kind"));
    EXPECT_EQ(server->count(NetConst::Slots_Spin_Bouns), 1);
    EXPECT_EQ(server->count(NetConst::Slots_Commit_BOUNS), 1);
    EXPECT_EQ(server->count(NetConst::Slots_Spin_Jackpot), 1);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
    // Back in the lobby the machine's state is gone.
    EXPECT_TRUE(said(*player, "[lobby] back in the lobby"));
    ASSERT_NE(SlotProxy::getProxy(), nullptr);
    EXPECT_EQ(SlotProxy::getProxy()->gameId, 0);
}

}  // namespace
