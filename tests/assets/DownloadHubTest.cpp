/*
 * Checks the hubs that pass download results on to listeners: the order of calls, which entry a
 * removal takes, and what Dispose clears. Each test adds callbacks to a hub of its own, sends by
 * hand and compares what the listeners recorded, so no download or frame is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/OnCompleteClass.h"
#include "assets/OnErrorClass.h"
#include "engine/Engine.h"

namespace {

// The prefix shows which method ran, so one list holds both the calls and their order.
struct Listener {
    std::vector<std::string> got;
    void onComplete(const std::string& name) { got.push_back("a:" + name); }
    void onOther(const std::string& name) { got.push_back("b:" + name); }
};

TEST(DownloadHubTest, CallbacksRunInOrderAddedAndRemoveTakesTheLastEqualOne) {
    Listener l;
    OnCompleteClass hub;
    hub.Add({&l, &Listener::onComplete});
    hub.Add({&l, &Listener::onOther});
    hub.Add({&l, &Listener::onComplete});  // twice: runs twice
    hub.Add(nullptr);                      // ignored
    hub.Send("slot3");
    EXPECT_EQ(l.got, (std::vector<std::string>{"a:slot3", "b:slot3", "a:slot3"}));

    l.got.clear();
    // From a, b, a this leaves a, b. Taking the first match would leave b, a, and the next check
    // would see the order reversed.
    hub.Remove({&l, &Listener::onComplete});  // the last one added
    hub.Send("x");
    EXPECT_EQ(l.got, (std::vector<std::string>{"a:x", "b:x"}));

    Listener stranger;
    // The method is the same but the object differs, so the two callbacks are not equal.
    hub.Remove({&stranger, &Listener::onComplete});  // never added: nothing changes
    hub.Remove(nullptr);
    EXPECT_EQ(hub.completeEventHandler.size(), 2u);
    hub.Dispose();
    EXPECT_TRUE(hub.completeEventHandler.empty());
    hub.Dispose();  // with none: nothing
    OnCompleteClass empty;
    empty.Remove({&l, &Listener::onComplete});
    empty.Send("nobody");
}

TEST(DownloadHubTest, ACallbackThatRemovesItselfIsCalledOnceInThatSendAndNotAfter) {
    OnCompleteClass hub;
    int selfCalls = 0, otherCalls = 0;
    LoadComplete other([&](const std::string&) { ++otherCalls; });
    LoadComplete self;
    self = LoadComplete(&hub, "self", [&](const std::string&) {
        ++selfCalls;
        // Equality rests on the owner and the name, not on the function, so a callback built with
        // a null function still finds the entry.
        hub.Remove(LoadComplete(&hub, "self", nullptr));
        hub.Remove(other);  // still called in this send: the send walks the list as it began
    });
    hub.Add(self);
    hub.Add(other);
    hub.Send("a");
    hub.Send("b");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
}

TEST(DownloadHubTest, ErrorHubDisposeKeepsSceneErrorListeners) {
    OnErrorClass hub;
    std::vector<std::string> errors;
    int sceneErrors = 0;
    hub.BundleLoaderErrorAdd(
        [&](const std::string& b, const std::string& m) { errors.push_back(b + "|" + m); });
    hub.LoaderSceneErrorAdd([&](const std::shared_ptr<AssetBundleLoadData>&) { ++sceneErrors; });
    hub.SendBundleLoaderError("hall/hall.ab", "404");
    hub.SendSceneLoaderError(nullptr);
    hub.Dispose();
    hub.SendBundleLoaderError("hall/hall.ab", "again");
    hub.SendSceneLoaderError(nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"hall/hall.ab|404"}));
    // Two sends, one on each side of Dispose, both reach the scene listener, while the bundle
    // listener heard just the first.
    EXPECT_EQ(sceneErrors, 2);
}

}  // namespace
