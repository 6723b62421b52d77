// The login screen as the player uses it: its pages, what each way in sends to the login service,
// the questions it asks before it sends, its state after a logout or a fault, and the agreement
// window. Against the local backend; taps go through the toolkit's simulated input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LoginFixture.h"
#include "app/PlaySession.h"
#include "assets/ClientTempProxy.h"
#include "assets/GameLoadingLayout.h"
#include "assets/SystemUtil.h"
#include "core/PathUtil.h"
#include "core/ScopedService.h"
#include "core/UrlOpener.h"
#include "core/XLanguage.h"
#include "hall/login/LoginView.h"
#include "hall/login/UIPhonelogin.h"
#include "hall/login/UserAgreement.h"
#include "script/State.h"
#include "ui/FeatureWindows.h"
#include "uikit/ComboBox.h"
#include "uikit/Controller.h"
#include "uikit/InputField.h"
#include "uikit/List.h"
#include "uikit/Root.h"

namespace fs = std::filesystem;
using testserver::LoginBackend;

namespace {

// Records the addresses in the order they are asked for, so a test can compare the whole list and
// also notice an opening too many.
struct Opener : UrlOpener {
    std::vector<std::string> opened;
    void OpenURL(const std::string& url) override { opened.push_back(url); }
};

// Counts the sign-in requests and never answers one. A test that needs the answer sends the
// ON_VEXALOGIN notification itself.
struct Native : NativeBridge {
    int signIns = 0;
    void startWeb(const std::string&) override {}
    void timeShowAd(int) override {}
    void vexaLogin() override { ++signIns; }
};

// Gives each test its own data folder and text table on top of LoginRoad, with recording fakes in
// place of the URL opener and the native bridge. The backend lives on through restart(), so login
// counts add up within a test and are compared with a count taken earlier.
class LoginScreen : public LoginRoad {
protected:
    void SetUp() override {
        LoginRoad::SetUp();
        // The process id and the test name keep apart the folders of test processes that run side
        // by side, so none reads the preferences of another.
        data_ = fs::path(::testing::TempDir()) /
                ("login_screen_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        engine::Application::setPaths(data_.string());
        writeTexts(true);
    }
    void TearDown() override {
        LoginRoad::TearDown();
        fs::remove_all(data_);
    }

    // The client's text table, or one without any text.
    void writeTexts(bool withTexts) {
        const fs::path texts = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "Language.lua";
        fs::create_directories(texts.parent_path());
        // copy_file without options fails when the target exists, and a test may write the table
        // more than once, so the old file goes first.
        fs::remove(texts);
        if (withTexts)
            fs::copy_file(fs::path(SLOT_SOURCE_DIR) / "content/common/luascript/Language.lua", texts);
        else
            std::ofstream(texts) << "LANGUAGE = {}";
        // Lua keeps a loaded module in package.loaded. Clearing that entry and the global makes
        // the next require read the file just written instead of returning the old table.
        script::State::shared().run("package.loaded['Language'] = nil LANGUAGE = nil", "reset");
    }

    // A new run of the app on the same preferences, in a debug build or not.
    void restart(bool debugBuild) {
        // A login the backend held for the run that ends is answered into the void.
        backend->login().release("never");
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        // These flags are statics and outlive the engine and the facade, so they are reset by
        // hand. A logout flag left over from the run before would otherwise reach the new login
        // screen.
        AppMediator::LOGIN_OUT_FLAG = false;
        AppMediator::LOGIN_FALUT_FLAG = false;
        LoginState::LOGIN_IN_FLIGHT = false;
        boxes.clear();
        // The reload and the build flag come before boot(), because the login screen reads both as
        // it opens: a stored token can start a login at once, and a debug build treats the typed
        // server differently.
        engine::PlayerPrefs::reload();
        engine::Application::setDebugBuild(debugBuild);
        boot();
    }

    // Null while no scene is up. The scene owns the view, so a pointer fetched before restart()
    // must not be used after it; tests ask for the view again.
    LoginView* view() { return scene() ? scene()->loginView.get() : nullptr; }
    // A failed ASSERT here leaves this helper and not the test that called it. A target that is
    // there but refuses the click is reported, and the test goes on.
    void tap(uikit::Object* target) {
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(uikit::Root::inst()->click(target)) << target->name() << " takes no tap";
    }
    // Replaces the content of a field. The old text is cleared first because some fields open
    // prefilled, such as the server address, and the typed text has to be all that is left.
    static void type(uikit::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        // The view holds its fields as plain TextField pointers, while typing needs an InputField.
        // The cast gives null if the layout built another kind of field.
        auto* input = dynamic_cast<uikit::InputField*>(field);
        ASSERT_NE(input, nullptr) << field->name();
        input->setText("");
        input->typeText(text);
    }
    // Settles the network first, so that a request still on its way is counted. Without this a
    // check for 0 logins could pass too early.
    std::size_t logins() {
        settle();
        return backend->loginRequests(NetConst::Http_Login).size();
    }
    // Counts the log lines that equal the expected text as a whole. Each comparison adds 0 or 1.
    // The port 5000 belongs to the logged address and not to the base address the tests type.
    int addressLines() {
        int n = 0;
        for (const std::string& line : logLines(engine::LogType::Log))
            n += line == "Http Login http://" + host + ":5000";
        return n;
    }
    // The values of the last login the service received.
    std::vector<std::string> lastLogin() {
        // Gives an empty list when no login has come in or the last one carried no data, so a
        // comparison with expected values fails instead of reading a missing request.
        const auto all = backend->loginRequests(NetConst::Http_Login);
        if (all.empty() || !all.back().data) return {};
        return all.back().data->strValues;
    }

    // The fakes are declared before the scoped registrations that point to them. Members are
    // destroyed in reverse order, so the registrations end while the fakes still exist.
    Opener opener;
    Native native;
    services::ScopedService<UrlOpener> openerIn{&opener};
    services::ScopedService<NativeBridge> nativeIn{&native};

private:
    fs::path data_;
};

// Walks one screen through its pages without a restart, then switches the same screen to a release
// build to show that the guest button looks at the build when it is tapped.
TEST_F(LoginScreen, ThePagesFollowTheButtons) {
    boot();
    LoginView* v = view();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->contentPane.get(), nullptr);
    ASSERT_NE(v->phoneview, nullptr) << "the phone form is built as its class";
    EXPECT_TRUE(v->contentPane->onStage());
    EXPECT_EQ(v->page(), LoginView::PAGE_BUTTONS);
    EXPECT_EQ(v->connectionText(), "");
    uikit::Object* bg = v->contentPane->getChild("bg");

    // The target is a function, so the widget is looked up right before its tap and not when the
    // table is built.
    struct Step {
        const char* what;
        std::function<uikit::Object*()> target;
        int page;
    };
    // The order matters: each step starts on the page the one before it left. The tick has to
    // precede the guest button, and the second background tap needs the debug form open, where it
    // leads back to the buttons. On the buttons page the same tap changes nothing.
    const std::vector<Step> steps = {
        {"phone login", [&] { return v->btn_facebook; }, LoginView::PAGE_PHONE},
        {"the phone form's close", [&] { return v->phoneview->m_closeButton; }, LoginView::PAGE_BUTTONS},
        {"the background on the buttons", [&] { return bg; }, LoginView::PAGE_BUTTONS},
        {"the privacy tick", [&] { return v->btn_privcay_policy; }, LoginView::PAGE_BUTTONS},
        {"guest in a debug build", [&] { return v->btn_local; }, LoginView::PAGE_DEBUG},
        {"the background on the debug form", [&] { return bg; }, LoginView::PAGE_BUTTONS},
    };
    for (const Step& s : steps) {
        tap(s.target());
        EXPECT_EQ(v->page(), s.page) << s.what;
    }
    EXPECT_TRUE(v->btn_privcay_policy->selected());
    EXPECT_EQ(logins(), 0u) << "opening the debug form sends nothing";

    // Outside debug builds the ticked guest button sends at once.
    backend->silence(NetConst::Http_Login, 1);
    engine::Application::setDebugBuild(false);
    tap(v->btn_local);
    EXPECT_EQ(v->page(), LoginView::PAGE_CONNECTING);
    EXPECT_EQ(v->connectionText(), "Connecting to Server...");
    EXPECT_EQ(logins(), 1u);
}

// Runs every way in as a fresh start and compares the complete list of values the service
// received, order and empty trailing values included.
TEST_F(LoginScreen, EachWaySendsItsValuesAndSetsItsLoginType) {
    const std::string os = LoginView::osText();
    struct Way {
        const char* name;
        bool debugBuild;
        std::function<void()> beforeStart;
        std::function<void(LoginView&)> act;
        std::function<std::vector<std::string>()> values;
        LoginType type;
    };
    // The device id is read when the expected values are built, after the restart of the row.
    // Version and channel are read once, and must not be empty, or a missing value would look like
    // the empty ones the requests end with.
    auto device = [] { return SystemUtil::GetDeviceID(); };
    const std::string version = SystemUtil::getClientVersion(), channel = SystemUtil::GetChannelID();
    ASSERT_FALSE(version.empty());
    ASSERT_FALSE(channel.empty());
    // Returns the action for one debug form row. The name and the index are captured by copy,
    // since they are parameters of this lambda and are gone by the time the action runs.
    auto debugForm = [&](const std::string& name, int combo) {
        return [this, name, combo](LoginView& v) {
            tap(v.btn_privcay_policy);
            tap(v.btn_local);
            type(v.inputField, name);
            v.combox_address->setSelectedIndex(combo);
            tap(v.btn_login3);
        };
    };
    // The first value differs with the kind of request. The debug form picks it by the server
    // index: COMBO_LOCAL sends 10000001 with the name in third place, index 1 sends 10000000 with
    // the name in second. Names are trimmed, so "  tester  " arrives as "tester", and "   " counts
    // as no name and gives the same values as the guest button.
    const std::vector<Way> ways = {
        {"automatic", true,
         [] {
             // The pair is stored before the start because the automatic login goes out as the
             // screen opens; that row has no action of its own.
             engine::PlayerPrefs::SetString(AppConst::USER_ID, "uid-stored-4412");
             engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, "tok-stored-9931");
         },
         [](LoginView&) {},
         [&] {
             return std::vector<std::string>{
                 "10000006", "uid-stored-4412", "tok-stored-9931", os, device(), version, channel, "", ""};
         },
         LoginType::phone},
        {"guest",
         false,
         {},
         [&](LoginView& v) {
             tap(v.btn_privcay_policy);
             tap(v.btn_local);
         },
         [&] { return std::vector<std::string>{"10000001", os, device(), version, channel, ""}; },
         LoginType::device},
        {"phone code",
         false,
         {},
         [&](LoginView& v) {
             tap(v.btn_facebook);
             UIPhonelogin* form = v.phoneview;
             ASSERT_NE(form, nullptr);
             // Choosing an area leads from the form to the list and back. The button then shows
             // "+44", while the request carries "44" without the sign.
             tap(form->m_select);
             ASSERT_EQ(form->m_c1->selectedIndex(), UIPhonelogin::PAGE_AREAS);
             tap(form->m_arealist->getChild("United Kingdom"));
             EXPECT_EQ(form->m_c1->selectedIndex(), UIPhonelogin::PAGE_FORM);
             EXPECT_EQ(form->m_select->title(), "+44");
             type(form->m_phone, "7700900123");
             type(form->m_code, "246810");
             tap(form->m_loginbtn);
         },
         [&] {
             return std::vector<std::string>{"10000005", "7700900123", "44",    "246810", os,
                                             device(),   version,      channel, "",       ""};
         },
         LoginType::phone},
        {"second account",
         false,
         {},
         [](LoginView&) {
             // The same notification the answer of the native sign-in leads to, sent directly: the
             // account id comes first, the token second.
             mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                                      std::vector<std::string>{"open-77", "vexa-tok"});
         },
         [&] {
             return std::vector<std::string>{"10000007", "open-77", "vexa-tok", os, device(),
                                             version,    channel,   "",         ""};
         },
         LoginType::vexa},
        {"debug form, fourth server",
         true,
         {},
         debugForm("  tester  ", LoginView::COMBO_LOCAL),
         [&] { return std::vector<std::string>{"10000001", "Android", "tester", version, channel, ""}; },
         LoginType::device},
        {"debug form, another server",
         true,
         {},
         debugForm("tester", 1),
         [&] { return std::vector<std::string>{"10000000", "tester", os, device(), version, ""}; },
         LoginType::device},
        {"debug form without a name",
         true,
         {},
         debugForm("   ", LoginView::COMBO_LOCAL),
         [&] { return std::vector<std::string>{"10000001", os, device(), version, channel, ""}; },
         LoginType::device},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        engine::PlayerPrefs::DeleteAll();
        if (w.beforeStart) w.beforeStart();
        engine::PlayerPrefs::Save();
        // The answer waits, so the screen stays as the request left it.
        backend->silence(NetConst::Http_Login, 1);
        // Both counts are taken before the restart, since the automatic login is sent during it
        // and would otherwise already be part of the old count.
        const std::size_t before = backend->loginRequests(NetConst::Http_Login).size();
        const int linesBefore = addressLines();
        restart(w.debugBuild);
        LoginView* v = view();
        ASSERT_NE(v, nullptr);
        w.act(*v);
        EXPECT_EQ(v->page(), LoginView::PAGE_CONNECTING);
        EXPECT_EQ(v->connectionText(), "Connecting to Server...");
        // Fatal on purpose: without a new request, lastLogin() would return the values of the row
        // before and the next check would mislead.
        ASSERT_EQ(logins(), before + 1);
        EXPECT_EQ(lastLogin(), w.values());
        EXPECT_EQ(user()->loginType, w.type);
        // Debug builds log the login address (release builds log nothing).
        if (w.debugBuild) {
            EXPECT_GT(addressLines(), linesBefore);
        }
    }
    // The stored values never reach the log.
    EXPECT_FALSE(anyLogContains("uid-stored-4412"));
    EXPECT_FALSE(anyLogContains("tok-stored-9931"));
}

// Logs in through the debug form, then starts again on the same preferences. The name and the
// server come back without the blanks around them; the slash at the end of the server stays.
TEST_F(LoginScreen, TheDebugFormKeepsItsNameAndServerForTheNextStart) {
    boot();
    LoginView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->txt_address->text(), AppConst::BaseHttpAddress()) << "no server kept yet";
    EXPECT_EQ(v->inputField->text(), "");
    tap(v->btn_privcay_policy);
    tap(v->btn_local);
    type(v->inputField, " tester ");
    type(v->txt_address, " http://" + host + "/ ");
    v->combox_address->setSelectedIndex(LoginView::COMBO_LOCAL);
    tap(v->btn_login3);
    // The wait also ends when a message box appears, so a failed login is seen at once and not
    // after the time limit. The next check tells the two outcomes apart.
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    EXPECT_TRUE(loggedIn()) << "the typed server is the login address";

    restart(true);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->inputField->text(), "tester");
    EXPECT_EQ(view()->txt_address->text(), "http://" + host + "/");
}

// A typed server is stored in a debug build once the login address has accepted it. A refused one
// is dropped, and the login still goes out to the address in use.
TEST_F(LoginScreen, TheTypedServerIsKeptOnlyWhenTheLoginAddressTookIt) {
    const std::string base = "http://" + host;
    // The key of the stored name with an "s" added; the name itself is kept under the key without
    // it.
    const std::string serverKey = "__USER_NAME_INPUT_VALUE__s";
    struct Case {
        const char* what;
        bool debugBuild;
        bool stored;                       // a token for the automatic login
        std::optional<std::string> typed;  // the server typed before the second-account login
        std::optional<std::string> kept;   // under the server key afterwards
    };
    // With blanks around it, base + "/" is kept as base + "/". An address with a port or a path is
    // refused and leaves no key behind. The automatic login in a debug build stores the server the
    // field was prefilled with, though nobody typed it.
    const std::vector<Case> cases = {
        {"automatic, debug build: the prefilled server", true, true, std::nullopt, base},
        {"automatic, release build", false, true, std::nullopt, std::nullopt},
        {"second account, debug build", true, false, " " + base + "/ ", base + "/"},
        {"second account, release build", false, false, base + "/", std::nullopt},
        {"second account, a port refused", true, false, base + ":5000", std::nullopt},
        {"second account, a path refused", true, false, base + "/login", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlayerPrefs::DeleteAll();
        // Rows with a stored token log in during the restart, and rows with a typed server log in
        // by the notification. No row has both, so exactly one login is expected.
        if (c.stored) {
            engine::PlayerPrefs::SetString(AppConst::USER_ID, "uid-1");
            engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, "tok-1");
        }
        engine::PlayerPrefs::Save();
        backend->silence(NetConst::Http_Login, 1);
        const std::size_t before = backend->loginRequests(NetConst::Http_Login).size();
        restart(c.debugBuild);
        LoginView* v = view();
        ASSERT_NE(v, nullptr);
        if (c.typed) {
            type(v->txt_address, *c.typed);
            mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                                     std::vector<std::string>{"open-1", "vexa-1"});
        }
        ASSERT_EQ(logins(), before + 1) << "the login goes out either way";
        // Holds for the typed base + "/" as well: the slash is in the stored text but not in the
        // address used.
        EXPECT_EQ(AppConst::BaseHttpAddress(), base);
        if (c.kept) {
            EXPECT_EQ(engine::PlayerPrefs::GetString(serverKey), *c.kept);
        } else {
            // Asks for the key and not for its value, because an empty stored server would look
            // the same as none.
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(serverKey));
        }
    }
    EXPECT_TRUE(logged("\"" + base + ":5000\" is not an http or https address"));

    // The debug form's own login button keeps only what was taken, too.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    restart(true);
    tap(view()->btn_privcay_policy);
    tap(view()->btn_local);
    type(view()->inputField, "tester");
    type(view()->txt_address, base + ":8080");
    backend->silence(NetConst::Http_Login, 1);
    tap(view()->btn_login3);
    // The name is kept although the server typed beside it was refused; the two are stored
    // independently.
    EXPECT_EQ(engine::PlayerPrefs::GetString("__USER_NAME_INPUT_VALUE__"), "tester");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(serverKey));
    // The preferences are left as they are this time, so the prefilled address shows what the
    // refused server left behind.
    restart(true);
    EXPECT_EQ(view()->txt_address->text(), base) << "the next start offers the address in use";
}

// The token is not empty but holds only blanks, and with a user id beside it this still counts as
// no token.
TEST_F(LoginScreen, AStoredTokenOfBlanksStartsNoLogin) {
    engine::PlayerPrefs::SetString(AppConst::USER_ID, "1001");
    engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, " \t ");
    boot();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->page(), LoginView::PAGE_BUTTONS);
    EXPECT_EQ(view()->connectionText(), "");
    EXPECT_EQ(logins(), 0u);
}

// Logs in by the stored token, logs out and follows the new screen through its second of
// "Connection Failed". The token stays stored, so it is the logout that holds back another
// automatic login.
TEST_F(LoginScreen, AfterALogoutTheScreenSaysConnectionFailedForASecondAndLogsInByNoStoredToken) {
    const LoginBackend::Account account = backend->account();
    engine::PlayerPrefs::SetString(AppConst::USER_ID, account.user.userId);
    engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, account.loginToken);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    boot();
    // Stops at a message box too, so that a refused login does not use up the whole wait.
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(user()->loginType, LoginType::phone);

    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(5);
    LoginView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->connectionText(), "Connection Failed");
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), account.loginToken) << "still stored";
    EXPECT_EQ(logins(), 1u) << "no automatic login after a logout";

    // After 0.9 s the message still stands; with the further 0.2 s at least 1.1 s have passed and
    // it is gone. The login count is checked again then, since the end of the message must not
    // start a login either.
    engine::Engine::step(0.9f);
    EXPECT_EQ(v->connectionText(), "Connection Failed");
    engine::Engine::step(0.2f);
    EXPECT_EQ(v->connectionText(), "");
    EXPECT_EQ(v->page(), LoginView::PAGE_BUTTONS);
    EXPECT_EQ(logins(), 1u);
}

// The fault arrives while a login is unanswered. Unlike after a logout, the same view object
// stays, and so does its connecting page until the second is over.
TEST_F(LoginScreen, ALoginFaultKeepsThePageForASecondThenShowsTheButtons) {
    engine::Application::setDebugBuild(false);
    boot();
    LoginView* v = view();
    ASSERT_NE(v, nullptr);
    backend->silence(NetConst::Http_Login, 1);
    tap(v->btn_privcay_policy);
    tap(v->btn_local);
    ASSERT_EQ(v->page(), LoginView::PAGE_CONNECTING);
    // The loading layer lies beneath the screen, as the start leaves it.
    GameLoadingLayout::Inst().show();
    GameLoadingLayout::Inst().layoutToBottom();
    uikit::Component* layer = GameLoadingLayout::Inst().loadingBg.get();
    ASSERT_NE(layer, nullptr);

    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_FAULT);
    EXPECT_EQ(view(), v) << "the screen that is up shows the fault";
    EXPECT_EQ(v->connectionText(), "Connection Failed");
    EXPECT_EQ(v->page(), LoginView::PAGE_CONNECTING);
    uikit::Root* root = uikit::Root::inst();
    // Among the children of the root a higher index lies on top.
    EXPECT_GT(root->getChildIndex(v->contentPane.get()), root->getChildIndex(layer))
        << "the screen stays above the loading layer";
    engine::Engine::step(1.1f);
    EXPECT_EQ(v->page(), LoginView::PAGE_BUTTONS);
    EXPECT_EQ(v->connectionText(), "");
}

// Each question is asked with the text table and again with an empty one. Without a text no box
// appears, yet the page stays and nothing is sent, so the refusal does not depend on the box.
TEST_F(LoginScreen, TheScreenAsksBeforeItSendsAndSendsNothingWithoutAText) {
    struct Ask {
        const char* what;
        std::function<void(LoginView&)> act;
        std::string key;
        int page;  // where the screen stays
    };
    // The two pointers are captured by copy, as the parameters end with this call; the literals
    // they point to live on.
    auto phoneLogin = [&](const char* phone, const char* code) {
        return [&, phone, code](LoginView& v) {
            tap(v.btn_facebook);
            type(v.phoneview->m_phone, phone);
            type(v.phoneview->m_code, code);
            tap(v.phoneview->m_loginbtn);
        };
    };
    const std::vector<Ask> asks = {
        {"guest without the privacy tick", [&](LoginView& v) { tap(v.btn_local); }, "PRIVACY_POLICY",
         LoginView::PAGE_BUTTONS},
        {"phone login without a phone number", phoneLogin("", "246810"), "ENTER_PHONE",
         LoginView::PAGE_PHONE},
        {"phone login without a code", phoneLogin("7700900123", ""), "ENTER_CODE", LoginView::PAGE_PHONE},
    };
    for (bool withTexts : {true, false}) {
        // The table is written before the restart, so the new run reads this one.
        writeTexts(withTexts);
        restart(false);
        for (const Ask& a : asks) {
            SCOPED_TRACE(std::string(a.what) + (withTexts ? "" : ", no texts"));
            // The questions of one pass share a screen, so the boxes are emptied for each and a
            // size of 1 means this question alone.
            boxes.clear();
            LoginView* v = view();
            ASSERT_NE(v, nullptr);
            // A fatal failure inside tap() or type() leaves only the helper. This check carries it
            // over and stops the test before the box checks.
            ASSERT_NO_FATAL_FAILURE(a.act(*v));
            if (withTexts) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, XLanguage::GetLanguage(a.key));
                // Needed beside the comparison, which would also pass if the key had no text and
                // both sides were empty.
                EXPECT_FALSE(boxes[0].text.empty());
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            EXPECT_EQ(v->page(), a.page);
            EXPECT_EQ(logins(), 0u);
            // The next question starts from the buttons, so an open phone form is closed first.
            if (v->page() == LoginView::PAGE_PHONE) tap(v->phoneview->m_closeButton);
        }
    }
}

// The button is hidden only in the row where the table names the build in use as the newest. As
// text "10" sorts before "9", so the last two rows tell a comparison by number from one by
// letters.
TEST_F(LoginScreen, TheSecondAccountButtonShowsUnlessTheAppIsUpToDate) {
    boot();
    struct Versions {
        const char* rows;
        std::optional<std::string> androidVer;
        bool shown;
    };
    const std::vector<Versions> cases = {
        {"no client-version data", std::nullopt, true},
        {"the app is the newest build", "9", false},
        {"a newer build exists", "10", true},
    };
    for (const Versions& c : cases) {
        SCOPED_TRACE(c.rows);
        // Takes away the rows of the case before; the first case then runs with no version data at
        // all.
        MVC::AppReg::Instance()->RemoveProxy<ClientTempProxy>();
        if (c.androidVer) {
            auto row = std::make_shared<ClientTempData>();
            row->client_version = "1.0.3";
            row->android_ver = *c.androidVer;
            MVC::AppReg::Instance()->RegisterProxy<ClientTempProxy>()->replaceRows({row});
        }
        // A view of its own beside the one in the scene, because the visibility is settled while
        // the view is built. It is disposed before it goes out of scope.
        LoginView screen;
        ASSERT_NE(screen.btn_vexa, nullptr);
        EXPECT_EQ(screen.btn_vexa->visible(), c.shown);
        screen.Dispose();
    }
    // The shown button asks the native side for the sign-in; its answer logs in (see above).
    MVC::AppReg::Instance()->RemoveProxy<ClientTempProxy>();
    restart(true);
    tap(view()->btn_vexa);
    // The tap asks the native side once and sends no login by itself, as the fake gives no answer.
    EXPECT_EQ(native.signIns, 1);
    EXPECT_EQ(logins(), 0u);
}

// A guest login stores its token, and the next start uses that token with request 10000006. The
// login type then changes from device to phone, although the account is the same.
TEST_F(LoginScreen, AnAutomaticLoginIsAPhoneLoginWhateverWayGotTheToken) {
    engine::Application::setDebugBuild(false);
    boot();
    tap(view()->btn_privcay_policy);
    tap(view()->btn_local);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(user()->loginType, LoginType::device);
    const LoginBackend::Account account = backend->account();
    // The second half rests on this token: without it the next start would show the buttons and
    // send nothing.
    ASSERT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), account.loginToken);

    restart(false);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(lastLogin().at(0), "10000006");
    EXPECT_EQ(user()->loginType, LoginType::phone);
    EXPECT_TRUE(user()->IsFaceBookUser()) << "the guest now counts as an account holder";
}

// Opens the privacy page from the screen and from the agreement window, then takes the window
// through its tick, its agreement and a second showing that is closed without agreeing.
TEST_F(LoginScreen, ThePrivacyLinksOpenThePrivacyPageAndTheAgreementNeedsTheTick) {
    boot();
    tap(view()->txt_privcay_policy);

    auto* win = uikit::create<UserAgreement>();
    win->show();
    engine::Engine::step(0.5f);
    ASSERT_NE(win->btnAgree, nullptr);
    EXPECT_FALSE(win->btnAgree->enabled()) << "nothing is agreed before the tick";
    // Uses click() directly because a refusal is expected here; tap() would report it as a
    // failure.
    EXPECT_FALSE(uikit::Root::inst()->click(win->btnAgree));
    tap(win->txt_privcay_policy);
    // One entry for each of the two links, and none from the refused click on the agree button.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{AppConst::APP_PRIVCE_ADDRESS(), AppConst::APP_PRIVCE_ADDRESS()}));
    EXPECT_EQ(opener.opened.front(), AppConst::ASSERT_WEB_DOMAIN() + "privacy/privacy.html");

    // Three taps switch the tick on, off and on again. The odd number leaves it on, so the agree
    // button can be tapped below.
    for (bool ticked : {true, false, true}) {
        tap(win->btn_privcay_policy);
        EXPECT_EQ(win->btnAgree->enabled(), ticked);
    }
    // The tick alone stores nothing; the value 1 is written by the agree button.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConst::USER_AGREEMENT));
    tap(win->btnAgree);
    engine::Engine::step(0.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AppConst::USER_AGREEMENT), 1);
    EXPECT_FALSE(win->isShowing());

    // The closed window is shown again as the same object, so closing does not destroy it. The
    // test ends its life with dispose().
    win->show();
    engine::Engine::step(0.5f);
    ASSERT_TRUE(win->isShowing());
    tap(win->btn_close);
    engine::Engine::step(0.5f);
    EXPECT_FALSE(win->isShowing());
    win->dispose();
}

// Lets the automatic player find its own way through the login in both builds. In a debug build
// the guest button opens a form first, and both ways must end in the same request and login type.
TEST_F(LoginScreen, TheHeadlessPlayerLogsInAsAGuestThroughTheScreensButtons) {
    for (bool debugBuild : {false, true}) {
        SCOPED_TRACE(debugBuild ? "debug build" : "release build");
        engine::PlayerPrefs::DeleteAll();  // no token of the run before
        engine::PlayerPrefs::Save();
        restart(debugBuild);
        // Registered after the restart, which clears the facade, and so anew for each build.
        PlaySession* player = MVC::AppReg::Instance()->RegisterMediator<PlaySession>();
        player->begin();
        const std::size_t before = backend->loginRequests(NetConst::Http_Login).size();
        ASSERT_TRUE(pumpUntil([&] {
            player->update();
            // The wait ends on any stage beyond the two login stages, a failed one included; the
            // check below then names the stage that was reached.
            return player->stage != PlaySession::Stage::LoginPanel &&
                   player->stage != PlaySession::Stage::LoggingIn;
        }));
        EXPECT_EQ(player->stage, PlaySession::Stage::LobbyOpening);
        ASSERT_EQ(logins(), before + 1);
        EXPECT_EQ(lastLogin().at(0), "10000001");
        EXPECT_EQ(user()->loginType, LoginType::device);
    }
}

}  // namespace
