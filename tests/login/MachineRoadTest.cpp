// The whole road of a player through the first machine: the boot against the built content, the
// login, the lobby, BountyHunter's download and entry, its play with the features its game server
// plants, and the way back to the lobby. The headless player of the client plays it on the engine
// clock.

#include <cstdint>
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
    // A number as the player reads it ("1,280,000"), up to the first character that is not part of it.
    static std::int64_t number(const std::string& text) {
        std::int64_t v = 0;
        for (char c : text) {
            if (c == ',') continue;
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
        }
        return v;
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

    // The gallery's commit claimed what the player shot, and the coins the player saw after the last
    // settle are the game server's.
    std::int64_t shot = 0;
    std::string lastCoins;
    for (const std::string& line : player->transcript) {
        if (const auto at = line.find("shoots a robber carrying "); at != std::string::npos)
            shot += number(line.substr(at + 25));
        if (line.find(" settles") != std::string::npos) lastCoins = line.substr(line.rfind("coins ") + 6);
    }
    const auto commits = server->requests(NetConst::Slots_Commit_BOUNS);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_GT(shot, 0);
    EXPECT_EQ(commits[0].params.longValues, std::vector<std::int64_t>{shot});
    EXPECT_EQ(number(lastCoins), server->player().points);
    // Back in the lobby the machine's state is gone.
    EXPECT_TRUE(said(*player, "[lobby] back in the lobby"));
    ASSERT_NE(SlotProxy::getProxy(), nullptr);
    EXPECT_EQ(SlotProxy::getProxy()->gameId, 0);
}

}  // namespace
