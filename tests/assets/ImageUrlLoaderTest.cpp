/*
 * Checks how picture loaders get, share and give back their textures, with a loopback content host
 * serving the web pictures. A test creates loaders through the fixture, which holds them until
 * teardown, and pumps frames until a download has ended; pictures described by JSON come from a
 * loaded bundle and are there without pumping. Loaders of one scene share one manager, whose pool
 * is keyed by URL and whose bundle cache is keyed by joined names. The tests follow a texture's
 * refCount through both, because the drop of the last count is what disposes it and removes its
 * entry.
 */
#include <memory>
#include <string>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/GameSceneManager.h"
#include "assets/ImageLoaderManager.h"
#include "assets/ImageUrlLoader.h"
#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "script/State.h"
#include "uikit/Texture.h"

using bundlehost::pumpUntil;

namespace {

// Takes the literal as an array, not as a pointer, because the picture data holds zero bytes at
// which a plain C string would end.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
    // N counts the terminating zero the compiler adds, so a literal of 4 bytes has N = 5 and
    // yields a string of 4.
    return std::string(literal, N - 1);
}

// Real pictures: a 2x1 and a 3x2 PNG, and the frame header of a 5x4 JPEG.
const std::string kPng2x1 = bytes(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08"
    "\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x00"
    "\x08\xfe\x01\xff\xc6\x9e\x79\xf7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82");
const std::string kPng3x2 = bytes(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08"
    "\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x41\x0c"
    "\x70\x16\x00\x41\xd2\x05\xfb\x87\xf0\xb9\x48\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82");
const std::string kJpeg5x4 = bytes(
    "\xff\xd8\xff\xe0\x00\x04\x4a\x46\xff\xc0\x00\x11\x08\x00\x04\x00\x05\x03\x01\x22\x00\x02\x11\x01\x03"
    "\x11\x01\xff\xd9");

// The scene "hall" with web pictures under /img/ of the content host, and the group "hall" whose
// folder "hall" holds a texture "banner" and an atlas "icons" (loaded by the tests that need it).
class ImageUrlLoaderTest : public bundlehost::BundleHostTest {
protected:
    // The scene name is static state that outlives a test, so it is set here before any loader
    // exists and cleared again in TearDown.
    void SetUp() override {
        BundleHostTest::SetUp();
        GameSceneManager::currentScene = "hall";
        addBundle(
            {"hall/hall.ab", {}, [](auto& w) {
                 w.addTexture("banner", 3, 2, kPng3x2);
                 w.addAtlas("icons", 64, 32, "png", {{"coin", {0, 0, 32, 32}}, {"gem", {32, 0, 32, 32}}});
             }});
        addScene("hall", "hall", "hall/hall.ab");
        writeFile(root / "img/a.png", kPng2x1);
        writeFile(root / "img/b.png", kPng3x2);
        writeFile(root / "img/c.jpg", kJpeg5x4);
        // A picture name over HTML content: the extension alone must not make the loader accept
        // it.
        writeFile(root / "img/page.png", "<html>not a picture</html>");
        publish();
    }
    // Loaders are disposed while the host and engine of the base fixture still stand. Some tests
    // have disposed a loader themselves, so it gets a second dispose() here and has to bear it.
    void TearDown() override {
        for (const auto& l : loaders)
            if (l) l->dispose();
        GameSceneManager::currentScene.clear();
        BundleHostTest::TearDown();
    }

    // Needed before any description naming the bundle's textures is loaded. The ASSERT leaves only
    // this helper when it fails: the test is marked failed, but its body runs on.
    void loadHallGroup() {
        loadHotUpdate();
        AssetBundleManager::Instance()->LoadAssetBundle("hall", "hall", {}, {});
        ASSERT_TRUE(pumpUntil([] { return AssetBundleManager::Instance()->IsFinsh("hall", "hall"); }));
    }

    // The fixture keeps a reference, so the raw pointer stays valid for the whole test, even after
    // dispose(). setURL can finish or fail at once, so callers with a bundle or invalid URL check
    // the result without pumping.
    ImageUrlLoader* loader(const std::string& url) {
        auto* l = uikit::create<ImageUrlLoader>();
        loaders.emplace_back(l);
        l->setURL(url);
        return l;
    }
    std::string web(const std::string& path) const { return server->url() + path; }
    // Counts from the start of the server's request list, not from the last call, and matches the
    // path exactly. An expected 1 after a later load therefore means that nothing new was asked.
    int fetches(const std::string& path) const {
        int n = 0;
        for (const auto& r : server->requests())
            if (r.path == path) ++n;
        return n;
    }
    // Creates the scene's manager when there is none, so calling this after a deletion gives a
    // new, empty one.
    static ImageLoaderManager* manager() { return ImageLoaderManager::CreateLoadManagerForCache("hall"); }
    // Looks the URL up without adding an entry. The returned pointer keeps the object alive but
    // does not touch refCount, which counts showing loaders only.
    static std::shared_ptr<uikit::Texture> pooled(const std::string& url) {
        auto it = manager()->_pool.find(url);
        return it == manager()->_pool.end() ? nullptr : it->second;
    }
    // A downloaded texture carries its URL as its name, which tells which of several requests a
    // loader ended up showing.
    bool shows(ImageUrlLoader* l, const std::string& url) const {
        return l->texture() && l->texture()->name == url;
    }

    std::vector<uikit::Ref<ImageUrlLoader>> loaders;
};

}  // namespace

TEST_F(ImageUrlLoaderTest, LoadersOfOneUrlShareOneDownloadAndReleaseItTogether) {
    // The host holds the picture back until both loaders asked for it.
    server->onPath("/img/a.png", [](const testserver::HttpRequest&) {
        return testserver::HttpAnswer::raw(kPng2x1, 200, "image/png").heldUntil("a");
    });
    const std::string url = web("/img/a.png");
    ImageUrlLoader* first = loader(url);
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 1; }));
    ImageUrlLoader* second = loader(url);  // joins the download in flight
    // Frames in which the second loader could send a request of its own; the fetch count of 1
    // below shows that it did not.
    testserver::pumpFrames(3);
    server->release("a");
    ASSERT_TRUE(pumpUntil([&] { return first->texture() && second->texture(); }));
    auto texture = first->texture();
    EXPECT_EQ(second->texture(), texture);
    EXPECT_EQ(fetches("/img/a.png"), 1);
    EXPECT_EQ(texture->refCount, 2);
    EXPECT_EQ(pooled(url), texture);
    ASSERT_NE(texture->picture, nullptr);
    EXPECT_EQ(texture->picture->bytes, kPng2x1);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);

    // Once it is there, a third loader is served from the pool.
    ImageUrlLoader* third = loader(url);
    ASSERT_TRUE(pumpUntil([&] { return third->texture() != nullptr; }));
    EXPECT_EQ(third->texture(), texture);
    EXPECT_EQ(texture->refCount, 3);
    EXPECT_EQ(fetches("/img/a.png"), 1);

    // The count goes 3, 2, 1 here: disposing a loader and setting an empty URL each give back one.
    // The local pointer keeps the object readable after its disposal.
    first->dispose();
    third->setURL("");
    EXPECT_EQ(texture->refCount, 1);
    EXPECT_FALSE(texture->disposed);
    second->setURL(web("/img/b.png"));  // lets go of the last count
    // Checked before any pumping: the old picture is let go as soon as the URL changes, not when
    // the new one arrives.
    EXPECT_TRUE(texture->disposed);
    EXPECT_EQ(pooled(url), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shows(second, web("/img/b.png")); }));
}

TEST_F(ImageUrlLoaderTest, WebPicturesAreSizedFromTheirHeaderAndAnythingElseFails) {
    struct Case {
        std::string path;
        int width, height;  // 0: the load fails
        std::string error;
    };
    const std::vector<Case> cases = {
        {"/img/b.png", 3, 2, ""},
        {"/img/c.jpg", 5, 4, ""},
        {"/img/page.png", 0, 0, "not a PNG or JPEG picture"},
        {"/img/none.png", 0, 0, "404"},
    };
    for (const Case& c : cases) {
        ImageUrlLoader* l = loader(web(c.path));
        // Waits for either end, so a case that goes the wrong way fails on the checks below and
        // not by running out of time.
        ASSERT_TRUE(pumpUntil([&] { return l->texture() || l->loadFailed(); })) << c.path;
        if (c.width) {
            ASSERT_NE(l->texture(), nullptr) << c.path;
            EXPECT_EQ(l->texture()->width, c.width) << c.path;
            EXPECT_EQ(l->texture()->height, c.height) << c.path;
        } else {
            EXPECT_TRUE(l->loadFailed()) << c.path;
            EXPECT_EQ(l->texture(), nullptr) << c.path;
            // A failed load leaves no pool entry behind.
            EXPECT_EQ(pooled(web(c.path)), nullptr) << c.path;
            EXPECT_TRUE(logged("load " + web(c.path) + " failed: ")) << c.path;
            EXPECT_TRUE(logged(c.error)) << c.path;
        }
    }
}

TEST_F(ImageUrlLoaderTest, OnlyTheLoadersLatestLiveRequestIsAnswered) {
    // A request replaced before it was taken is never fetched.
    ImageUrlLoader* l = loader(web("/img/a.png"));
    // No frame has run since the loader was made, so the first request is still waiting and can be
    // replaced.
    l->setURL(web("/img/b.png"));
    ASSERT_TRUE(pumpUntil([&] { return l->texture() != nullptr; }));
    EXPECT_TRUE(shows(l, web("/img/b.png")));
    // Has to be checked before the second half of the test, which does fetch this picture.
    EXPECT_EQ(fetches("/img/a.png"), 0);

    // Downloads held by the host: a disposed loader and one that moved on are not answered, and
    // the picture still enters the pool.
    server->onPath("/img/held.png", [](const testserver::HttpRequest&) {
        return testserver::HttpAnswer::raw(kPng3x2, 200, "image/png").heldUntil("held");
    });
    const std::string held = web("/img/held.png");
    ImageUrlLoader* disposed = loader(held);
    ImageUrlLoader* movedOn = loader(held);
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 1; }));
    disposed->dispose();
    movedOn->setURL(web("/img/a.png"));
    // This download completes while the other is still held, so one slow answer does not block the
    // rest.
    ASSERT_TRUE(pumpUntil([&] { return movedOn->texture() != nullptr; }));
    server->release("held");
    ASSERT_TRUE(pumpUntil([&] { return pooled(held) != nullptr; }));
    // The picture is already pooled; these frames give a late answer the chance to reach the two
    // loaders wrongly.
    testserver::pumpFrames(3);
    // A count of 0 does not evict a picture that no loader has shown yet; it stays for a later
    // request.
    EXPECT_EQ(pooled(held)->refCount, 0);
    EXPECT_TRUE(shows(movedOn, web("/img/a.png")));
    EXPECT_EQ(fetches("/img/held.png"), 1);
}

TEST_F(ImageUrlLoaderTest, DescribedTexturesComeFromTheBundleCache) {
    loadHallGroup();
    // The type is compared lower-cased; the atlas sprite is a region of the atlas texture.
    const std::string atlas =
        R"({"type": "ATLAS", "scene": "hall", "package": "hall", "texture": "icons", "sprite": "gem", "x": "texture&"})";
    // Here the marker "texture&" stands in a value, while the banner description below has it as a
    // key; both are taken as descriptions.
    ImageUrlLoader* gem = loader(atlas);
    auto sprite = gem->texture();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->picture, nullptr);
    // The picture is the whole 64x32 atlas and only the region is the sprite's: "gem" starts at x
    // 32 and is 32 wide, so uvRect has x = 32/64 = 0.5, width 0.5 and height 32/32 = 1.
    EXPECT_EQ(sprite->picture->width, 64);
    EXPECT_EQ(sprite->width, 32);
    EXPECT_EQ(sprite->uvRect.x, 0.5f);
    EXPECT_EQ(sprite->uvRect.width, 0.5f);
    EXPECT_EQ(sprite->uvRect.height, 1.0f);
    EXPECT_TRUE(logged("+++++++++++++(x:32.00, y:0.00, width:32.00, height:32.00)"));
    // The key is scene, package, texture and sprite joined without separators: "hall" + "hall" +
    // "icons" + "gem".
    EXPECT_EQ(manager()->AB_NTextureCache.at("hallhalliconsgem"), sprite);

    // Without extendName (".jpg" then): cached under scene, package and texture name alone.
    const std::string banner = R"({"texture&": "", "scene": "hall", "package": "hall", "texture": "banner"})";
    ImageUrlLoader* one = loader(banner);
    ImageUrlLoader* two = loader(banner);
    auto texture = one->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(two->texture(), texture);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->refCount, 2);
    EXPECT_EQ(manager()->AB_NTextureCache.at("hallhallbanner"), texture);

    one->dispose();
    two->setURL("");
    gem->setURL("");
    // The bundle cache follows the same counting as the web pool: banner falls from 2 to 0, the
    // sprite from 1 to 0, and both entries go.
    EXPECT_TRUE(texture->disposed);
    EXPECT_TRUE(sprite->disposed);
    EXPECT_TRUE(manager()->AB_NTextureCache.empty());

    // A texture the group lacks: nothing shown, nothing reported.
    ImageUrlLoader* missing =
        loader(R"({"texture&": "", "scene": "hall", "package": "hall", "texture": "nope"})");
    EXPECT_EQ(missing->texture(), nullptr);
    EXPECT_FALSE(missing->loadFailed());
}

TEST_F(ImageUrlLoaderTest, UrlsNeitherWebNorValidDescriptionsShowNothing) {
    struct Case {
        std::string url;
        bool described;  // an error line names it
    };
    // The described ones fail at different stages: text that is not JSON, valid JSON that is an
    // array and not an object, and an object whose package is a number.
    const std::vector<Case> cases = {
        {"texture& {", true},
        {R"(["texture&"])", true},
        {R"({"texture&": "", "scene": "hall", "package": 5, "texture": "banner"})", true},
        {"Assets/Res/pic_texture.png", false},  // the toolkit's own loading, which fails external URLs
        {"httpfoo.png", false},                 // not a web address: never read as a local file
        {"http:/x.png", false},
    };
    for (const Case& c : cases) {
        clearLogs();
        ImageUrlLoader* l = loader(c.url);
        EXPECT_TRUE(l->loadFailed()) << c.url;
        EXPECT_EQ(l->texture(), nullptr) << c.url;
        // Compares both ways, so an undescribed URL must also leave no such error line. The logs
        // are cleared for each case to keep earlier lines out.
        EXPECT_EQ(logged("json fail : " + c.url, engine::LogType::Error), c.described) << c.url;
    }
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(manager()->downCache.empty());
}

TEST_F(ImageUrlLoaderTest, TheScenesManagerKeepsAcrossLoadsAndDisposesItsTexturesWhenDeleted) {
    loadHallGroup();
    ImageUrlLoader* web1 = loader(web("/img/a.png"));
    ImageUrlLoader* bundled =
        loader(R"({"texture&": "", "scene": "hall", "package": "hall", "texture": "banner"})");
    ASSERT_TRUE(pumpUntil([&] { return web1->texture() != nullptr; }));
    auto downloaded = web1->texture();
    auto cached = bundled->texture();
    ASSERT_NE(cached, nullptr);

    engine::Engine::registerScene("game", [] {});
    ASSERT_TRUE(engine::Engine::LoadScene("game"));
    // The manager sits on a root object named after its scene, and this lookup after the scene
    // change shows that the object survived it.
    engine::GameObject* object = engine::GameObject::Find("/hall##ImageLoaderManager");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<ImageLoaderManager>(), web1->curManager.get());
    EXPECT_FALSE(downloaded->disposed);

    // Scripts reach the managers by scene, and delete them.
    const script::State& lua = script::State::shared();
    ASSERT_TRUE(lua.run(R"(found = ImageLoaderManager.CreateLoadManagerForCache("hall"))", "images"));
    EXPECT_EQ(lua.globals().get<ImageLoaderManager*>("found").value_or(nullptr), web1->curManager.get());
    // The script drops its own reference before the deletion, so no Lua variable is left naming a
    // deleted manager.
    ASSERT_TRUE(lua.run(R"(found = nil; ImageLoaderManager.DeleteLoadManagerForCache("hall"))", "images"));
    // Deletion disposes the textures although two loaders still show them, unlike the release
    // path, which waits for the last count.
    EXPECT_TRUE(downloaded->disposed);
    EXPECT_TRUE(cached->disposed);
    // The loader's handle reads as null once the manager is gone, so code using curManager has to
    // check it.
    EXPECT_EQ(web1->curManager.get(), nullptr);

    // The loaders let go of what they showed without a manager; a new one starts empty.
    web1->setURL("");
    bundled->dispose();
    EXPECT_EQ(downloaded->refCount, 0);
    EXPECT_TRUE(manager()->_pool.empty());
}
