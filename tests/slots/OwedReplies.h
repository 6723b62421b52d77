#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <utility>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "gameserver/GameServer.h"

// The replies a game server owes a scene, and the engine clock moved only once they are in: a reply
// that is late on a loaded machine never looks like time passing (nor runs out a wait or a request's
// 60 s watchdog). The fixture tells where its server is, how many replies its scene has had (counted
// by handlers of its own on the socket manager, every action the server answers) and how many
// requests of the view are under way (their watchdogs armed on the timer list).
class OwedReplies {
public:
    struct Sources {
        std::function<const testserver::GameServer*()> server;
        std::function<int()> delivered;
        std::function<int()> watchdogs;
    };
    explicit OwedReplies(Sources sources) : sources_(std::move(sources)) {}

    // Runs frames of 1/60 s until `done` holds, at most `limit` seconds of the engine clock, with
    // every reply owed had before the clock moves on (await): `done` is looked at with the network
    // settled, and what it sends (a press) is answered before the next frame. The engine seconds it
    // took. Not for a wait on a request being sent or a connection dropping: the reply that follows
    // is waited for before `done` is looked at.
    template <class F>
    double playUntil(F&& done, double limit) {
        const double start = engine::Time::unscaledTime();
        for (;;) {
            await();
            if (done() || engine::Time::unscaledTime() - start >= limit) break;
            await();
            engine::Engine::step();
        }
        return engine::Time::unscaledTime() - start;
    }

    // Whether the server owes the scene a reply: it answered a request whose reply the scene has not
    // had yet, or a request of the view is under way (its watchdog armed) that the server has not
    // left unanswered. A request the server leaves unanswered (a scripted silence) keeps its watchdog
    // armed until it runs out; that watchdog owes nothing.
    bool owed() {
        const testserver::GameServer* server = sources_.server();
        if (!server) return false;
        // The answers left out first: one given in between only counts as owed, for a frame more.
        const int unanswered = server->unanswered();
        const int answered = static_cast<int>(server->requests().size()) - unanswered;
        const int armed = sources_.watchdogs();
        if (unanswered > unansweredSeen_) {
            lostWatchdogs_ += unanswered - unansweredSeen_;
            unansweredSeen_ = unanswered;
        }
        lostWatchdogs_ = std::min(lostWatchdogs_, armed);
        return answered - sources_.delivered() > lostReplies_ || armed > lostWatchdogs_;
    }

    // Frames without time until no reply is owed. What is still owed after kPatience of the wall
    // clock (a refusal that leaves its watchdog armed, a reply to a session the client dropped) is
    // written off, so that the clock goes on.
    void await() {
        if (!owed()) return;
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (owed()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                std::cout << "  harness: a reply owed did not come; the clock goes on without it\n";
                const testserver::GameServer* server = sources_.server();
                lostWatchdogs_ = sources_.watchdogs();
                lostReplies_ =
                    static_cast<int>(server->requests().size()) - server->unanswered() - sources_.delivered();
                return;
            }
            engine::Engine::step(0);
            std::this_thread::yield();
        }
    }
    static constexpr std::chrono::seconds kPatience{10};

private:
    Sources sources_;
    // What owed() has seen of the requests the server left unanswered, the watchdogs of those that
    // are still armed, and the replies written off by await().
    int unansweredSeen_ = 0;
    int lostWatchdogs_ = 0;
    int lostReplies_ = 0;
};
