#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppMediator.h"
#include "app/ClientRoot.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/AppReg.h"
#include "core/ScopedService.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/WebRequest.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "loginbackend/LoginBackend.h"
#include "match/MatchResultWindow.h"
#include "net/HttpManager.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "net/SocketConnection.h"
#include "net/SocketManager.h"
#include "player/JackpotCalc.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "rewards/ActivityProxy.h"
#include "script/Hotfix.h"
#include "session/HallSocketHandlerProxy.h"
#include "ui/CommonUIPackage.h"
#include "ui/UIPackageSource.h"
#include "uikit/Package.h"

// A loopback address of this test alone (any 127.x.y.z reaches this machine), so that tests running
// in parallel can each bind the services' fixed ports.
inline std::string loginLoopback() {
    static std::atomic<int> counter{0};
    const int pid = static_cast<int>(::getpid());
    const int n = counter++;
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string((pid / 250) % 250 + 1) + "." +
           std::to_string(n % 250 + 2);
}

// A message box as the player sees it, with its buttons.
struct Box {
    std::string text;
    AppAlert::Callback onOk;
    AppAlert::Callback onClose;
    bool reward = false;
    std::int64_t points = 0;
    std::int64_t jades = 0;
};

// The common package and the lobby's "main" as the bundles hand them out: the package named by the
// last part of the asked path ("Assets/Res/Hall/ui/main" is "main"), added again from the content
// when the toolkit dropped it (the lobby removes "main" as it leaves for a machine).
struct ContentPackages : UIPackageSource {
    static inline const std::map<std::string, std::string> files = {
        {"common", "/content/common/ui/Common.xml"}, {"main", "/content/hall/ui/main.xml"}};

    // Adds both; false (with the toolkit's reason) when one does not load.
    static bool addAll(std::string* error) {
        for (const auto& [name, file] : files)
            if (!uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + file, error)) return false;
        return true;
    }

    uikit::Package* GetUIPackage(const std::string& debugPath, const std::string&,
                                 const std::string&) override {
        const auto file = files.find(debugPath.substr(debugPath.find_last_of('/') + 1));
        if (file == files.end()) return nullptr;
        std::string error;
        uikit::Package* pkg = uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + file->second, &error);
        if (!pkg) ADD_FAILURE() << error;
        return pkg;
    }
};

// One client run against a scripted backend on a loopback address of its own: the boot run's
// registrations, the lobby scene with its login view, recorded message boxes, notifications and
// log lines, and a preferences file of its own. Waiting for the network runs frames without moving
// the engine clock; time passes only where a test advances it, and only once the network has
// settled, so that a loaded machine cannot make the client's timeouts overtake the server's answers.
class LoginRoad : public ::testing::Test {
protected:
    static constexpr std::int64_t kServerClock = 1'767'000'000'000;

    void SetUp() override {
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        script::clearHotfixes();
        AppMediator::LOGIN_OUT_FLAG = false;
        AppMediator::LOGIN_FALUT_FLAG = false;
        LoginState::LOGIN_IN_FLIGHT = false;
        JackpotCalc::calcDict.clear();
        ActivityProxy::inst()->Dispose();
        SlotMatch::MatchResultWindow::lastShown.reset();
        NetConst::token.clear();
        NetConst::clientNumId.clear();
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(logMutex_);
            logs_.push_back({type, std::string(line)});
        });
        AppAlert::setPresenter(
            {[this](const std::string& mess, AppAlert::Callback ok, AppAlert::Callback close) {
                 boxes.push_back(Box{mess, std::move(ok), std::move(close)});
             },
             [this](const std::string& mess, std::int64_t points, std::int64_t jades) {
                 boxes.push_back(Box{mess, {}, {}, true, points, jades});
             }});
        prefsPath_ = ::testing::TempDir() + "login_prefs_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        std::remove(prefsPath_.c_str());
        engine::PlayerPrefs::setFilePath(prefsPath_);
        host = loginLoopback();
        engine::Settings::set("BaseHttpAddress", "http://" + host);
        AppConst::reloadSettings();
        backend = std::make_unique<testserver::LoginBackend>(host);
        backend->setClock(kServerClock);
    }

    void TearDown() override {
        engine::Engine::reset();  // stops the network threads
        backend.reset();
        packageSource_.reset();
        mvc::Facade::Instance().clear();
        script::clearHotfixes();
        AppAlert::setPresenter({});
        engine::Debug::setSink({});
        engine::Settings::erase("BaseHttpAddress");
        AppConst::reloadSettings();
        std::remove(prefsPath_.c_str());
    }

    // The boot run's part of the road: the common package and the lobby's "main" as the bundles
    // would give them, the built-in loading packages, the registry, the root mediator (and with it
    // the long-lived proxies), the one-second clock and the lobby scene, whose login view shows.
    void boot() {
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        engine::Application::setPaths({}, {}, SLOT_CONTENT_APP_DIR);
        std::string error;
        ASSERT_TRUE(ContentPackages::addAll(&error)) << error;
        if (!packageSource_) packageSource_.emplace(&packages_);
        ClientRoot::boot();
        CommonUIPackage::InstallPackage();
        TimeUtil::Instance()->StartTick();
        ticks = 0;
        TimeUtil::Instance()->tick_1s_add(TickFunc(this, "tickProbe", [this] { ++ticks; }));
        engine::Engine::registerScene(
            "hall", [] { engine::GameObject::New("MainScene")->AddComponent<MainScene>(); });
        for (const char* name : {"HALL_LOGIN_SUCCEED", "UPDATE_MAIN_USER_MONEY", "SLOT_UPDATE_GOLD",
                                 "arrival_of_goods", "REFRESH_GAME_LIST", "FACEBOOK_BIND_SUCCESS",
                                 "LOUGIN_OUT", "UPDATE_JACKPOT", "UPDATE_LOBBY_BUFF", "MatchEnd"})
            mvc::Facade::Instance().view().RegisterObserver(
                name, this, [this](const mvc::Notification& n) { notes.push_back(n.Name()); });
        ASSERT_TRUE(engine::Engine::LoadScene("hall"));
        engine::Engine::step(0);
        ASSERT_NE(scene(), nullptr);
    }

    MainScene* scene() {
        MainSceneMediator* m = MainSceneMediator::GetMediator();
        return m ? m->mainSceneBehavior() : nullptr;
    }
    UserProxy* user() { return UserProxy::getProxy(); }
    HallSocketHandlerProxy* hall() { return HallSocketHandlerProxy::getProxy(); }

    // Runs frames without moving the clock until `done` holds or the frame limit is reached.
    bool pumpUntil(const std::function<bool()>& done, int maxFrames = 2'000'000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine::Engine::step(0);
            std::this_thread::yield();
        }
        return done();
    }
    void pumpFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Engine::step(0);
            std::this_thread::yield();
        }
    }

    // The network has settled: no lobby connect under way, every byte written on a lobby connection
    // still open has been read and handled on the other side (the client's share once the hand-over
    // queue is empty), and every HTTP request has been called back unless the backend holds it on
    // purpose (a held one may wait for good).
    bool networkQuiet() {
        if (!backend) return true;
        if (NetQueue::size() != 0) return false;
        // Content downloads time out on the engine clock, which the frames move far faster than real time.
        if (engine::WebRequest::inFlight() != 0) return false;
        auto quiet = [](const std::string& host, testserver::TcpServer& server) {
            const SocketConnection::Traffic client = SocketConnection::openTraffic(host, server.port());
            const testserver::TcpServer::Traffic other = server.traffic();
            return client.connecting == 0 && client.written == other.read && other.written == client.read;
        };
        if (!quiet(backend->host(), backend->lobby())) return false;
        // The same for the connections to the machines' game servers.
        for (const ServerInfoVO& game : backend->gameServers()) {
            testserver::GameServer* machine = backend->gameServer(game.gameId);
            if (machine && !quiet(game.ip, machine->tcp())) return false;
        }
        const HttpManager* http = engine::Engine::FindObjectOfType<HttpManager>();
        const std::size_t held =
            static_cast<std::size_t>(backend->login().heldCount() + backend->match().heldCount());
        return (http ? http->pendingCount() : 0) <= held;
    }
    // Runs frames without moving the clock until the network is quiet, for at most a few seconds of
    // real time: past that it goes on, and what depended on it fails on its own checks.
    void settle() {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!networkQuiet() && std::chrono::steady_clock::now() < cap) {
            engine::Engine::step(0);
            std::this_thread::yield();
        }
    }

    // Runs frames of `dt` seconds (with the network pumped between them) until `done` holds or
    // `seconds` of engine time have passed.
    bool advanceUntil(const std::function<bool()>& done, double seconds, float dt = 0.25f) {
        for (double t = 0; t <= seconds; t += dt) {
            settle();
            if (done()) return true;
            engine::Engine::step(dt);
            pumpFrames(200);
        }
        settle();
        return done();
    }

    // Runs frames until the one-second clock has ticked n more times, then lets the network catch up.
    void runTicks(int n) {
        const int target = ticks + n;
        while (ticks < target) {
            settle();
            engine::Engine::step(0.1f);
        }
        pumpFrames(300);
        settle();
    }

    bool heard(const std::string& name) const {
        for (const auto& n : notes)
            if (n == name) return true;
        return false;
    }
    int heardCount(const std::string& name) const {
        int c = 0;
        for (const auto& n : notes)
            c += n == name;
        return c;
    }
    bool loggedIn() { return user() && user()->Login_Flag; }

    // A guest login from the login view, to the end of the lobby login.
    void guestLogin() {
        ASSERT_NE(scene(), nullptr);
        ASSERT_NE(scene()->loginView, nullptr);
        scene()->loginView->DeviceLogin();
        ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); })) << "the lobby login never ended";
        ASSERT_TRUE(loggedIn()) << "message instead: " << boxes.front().text;
    }

    // The message box the road waits on next (the last one shown).
    const Box* lastBox() const { return boxes.empty() ? nullptr : &boxes.back(); }
    bool boxShown(const std::string& text) const {
        for (const auto& b : boxes)
            if (b.text == text) return true;
        return false;
    }
    // Presses OK on the last box.
    void pressOk() {
        ASSERT_FALSE(boxes.empty());
        auto ok = boxes.back().onOk;
        ASSERT_TRUE(ok) << "the box has no OK action: " << boxes.back().text;
        ok();
    }

    std::vector<std::string> logLines(engine::LogType type) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& [t, l] : logs_)
            if (t == type) out.push_back(l);
        return out;
    }
    bool logged(const std::string& part, engine::LogType type = engine::LogType::Error) {
        for (const auto& l : logLines(type))
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    bool anyLogContains(const std::string& part) {
        std::lock_guard lock(logMutex_);
        for (const auto& entry : logs_)
            if (entry.second.find(part) != std::string::npos) return true;
        return false;
    }

    // Subscriptions of the lobby heartbeat on the one-second tick.
    int heartbeatSubscriptions() {
        const TickFunc probe(hall(), "heartHandler", [] {});
        int n = 0;
        for (const auto& t : TimeUtil::Instance()->tickHandler_1s)
            n += t && t == probe;
        return n;
    }

    std::string host;
    std::unique_ptr<testserver::LoginBackend> backend;
    std::vector<Box> boxes;
    std::vector<std::string> notes;
    int ticks = 0;  // of the one-second clock since boot

private:
    ContentPackages packages_;
    std::optional<services::ScopedService<UIPackageSource>> packageSource_;
    std::string prefsPath_;
    std::mutex logMutex_;
    std::vector<std::pair<engine::LogType, std::string>> logs_;
};
