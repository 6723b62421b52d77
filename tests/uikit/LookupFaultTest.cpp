/*
 * Runs a table of look-ups against the loaded packages and compares what reaches the debug log
 * with the one line each case expects, or with silence. The fixture switches to a release build
 * and routes log output into a vector, which the loop empties before each case. A second test
 * makes similar calls with names that do exist and expects no output.
 */
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "UikitFixture.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "uikit/Component.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/ObjectFactory.h"

namespace {

// A look-up that misses is missing content and is written in every build, once; a probe (does
// the item exist?) writes nothing.
class LookupFaultTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // After the reset, which puts the run's facts back: a release build.
        engine::Application::setDebugBuild(false);
        // The line arrives as a string_view, so it is copied into a string that outlives the call.
        engine::Debug::setSink([this](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it is taken out before the fixture goes away, and before the
        // base tear-down can log into it.
        engine::Debug::setSink({});
        UikitTest::TearDown();
    }

    std::vector<std::string> lines;
};

// One row of the table: what names the row in a failure message, and lookup gets the fixture's
// package, which rows calling static functions ignore.
struct Case {
    const char* what;
    std::function<void(uikit::Package&)> lookup;
    const char* line;  // the one line expected, or none for a probe
};

TEST_F(LookupFaultTest, AMissIsWrittenOnceInAReleaseBuildAndAProbeIsSilent) {
    // A package whose component names an item of a package that is not loaded.
    ASSERT_NE(uikit::Package::addPackageFromBytes(R"(<package id="zz0" name="Other">
                  <component id="p0" name="Panel" width="10" height="10">
                    <component name="gone" src="ui://Missing/Button"/>
                  </component>
                </package>)",
                                                  "Other.xml"),
              nullptr);
    // Several rows expect the same text, such as the three for 'Nope' in 'Common'. So "once" means
    // once per miss: an earlier identical line must not silence a later one.
    const std::vector<Case> cases = {
        {"createObject of a missing item",
         [](uikit::Package&) { uikit::Package::createObject("Common", "Nope"); },
         "uikit: package 'Common' has no item 'Nope'"},
        {"createObject of a missing package",
         [](uikit::Package&) { uikit::Package::createObject("Gone", "Button1"); },
         "uikit: no package 'Gone' (creating 'Button1')"},
        {"the package's own createObject", [](uikit::Package& p) { p.createObject("Nope"); },
         "uikit: package 'Common' has no item 'Nope'"},
        {"createObjectFromURL",
         [](uikit::Package&) { uikit::Package::createObjectFromURL("ui://Common/Nope"); },
         "uikit: no item ui://Common/Nope"},
        {"getItemURL of a missing item",
         [](uikit::Package&) { uikit::Package::getItemURL("Common", "Nope"); },
         "uikit: package 'Common' has no item 'Nope'"},
        {"getItemURL of a missing package",
         [](uikit::Package&) { uikit::Package::getItemURL("Gone", "Nope"); },
         "uikit: no package 'Gone' (looking up 'Nope')"},
        {"a child whose URL names no item",
         [](uikit::Package&) {
             // The message is what counts here; the panel is disposed if one was made despite its
             // missing child.
             if (auto* o = uikit::Package::createObject("Other", "Panel")) o->dispose();
         },
         "uikit: ui://Other/Panel child 'gone': no item 'ui://Missing/Button'"},
        {"a loader's URL",
         [](uikit::Package&) {
             auto* l = uikit::create<uikit::Loader>();
             // Named before the URL is set, because the message quotes the name to tell which
             // loader failed.
             l->setName("icon");
             l->setURL("ui://Common/Nope");
             l->dispose();
         },
         "uikit: loader 'icon': no item ui://Common/Nope"},
        {"a list's row",
         [](uikit::Package&) {
             auto* l = uikit::create<uikit::List>();
             l->setName("rows");
             l->setDefaultItem("ui://Common/Nope");
             // Asks for a row while the default item cannot be found. Setting the default item and
             // asking for the row may write one line between them, not one each.
             l->addItemFromPool();
             l->dispose();
         },
         "uikit: list 'rows' cannot make item 'ui://Common/Nope': no such item"},
        {"a package file", [](uikit::Package&) { uikit::Package::addPackage("/nowhere/ui/loading"); },
         "uikit: cannot read package file '/nowhere/ui/loading'"},
        {"a one-shot sound",
         [](uikit::Package&) { uikit::Root::inst()->playOneShotSound("ui://Common/Nope"); },
         "uikit: no sound ui://Common/Nope"},
        {"a class bound to a missing item",
         [](uikit::Package&) {
             uikit::ObjectFactory::setPackageItemExtension(
                 "ui://Common/Nope", [] { return std::make_unique<uikit::Component>(); });
         },
         "uikit: cannot bind a class to 'ui://Common/Nope': no loaded package holds that item"},
        {"probes",
         [](uikit::Package& p) {
             // Nine calls share this row, and a line from any of them fails it.
             uikit::Package::getByName("Gone");
             uikit::Package::getById("nope");
             uikit::Package::getItemByURL("ui://Common/Nope");
             uikit::Package::normalizeURL("ui://Gone/Nope");
             // Button1 is an item of Common but not a sound; asking for it as one is still a
             // probe.
             uikit::Package::getSoundByURL("ui://Common/Button1");
             uikit::ObjectFactory::hasPackageItemExtension("ui://Common/Nope");
             p.hasItem("Nope");
             // The silent counterpart of the static getItemURL(), which does write a line for the
             // same missing name.
             p.itemURL("Nope");
             p.containsURL("ui://Common/Nope");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        lines.clear();
        c.lookup(*pkg);
        if (c.line) {
            // Comparing the whole vector checks the count as well as the text, so a line written
            // twice fails too.
            EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.what;
        } else {
            // GoogleTest evaluates the streamed message just when the check fails, so front() is
            // not called on an empty vector.
            EXPECT_TRUE(lines.empty()) << c.what << ": " << lines.front();
        }
    }
}

TEST_F(LookupFaultTest, LookupsThatFindTheirItemWriteNothing) {
    uikit::Package::getItemURL("Common", "Button1");
    if (auto* o = uikit::Package::createObject("Common", "Alert")) o->dispose();
    if (auto* o = uikit::Package::createObjectFromURL("ui://Common/Button1")) o->dispose();
    // The result is checked too, so that silence here means the sound was found and not that a
    // miss went unreported.
    EXPECT_TRUE(uikit::Root::inst()->playOneShotSound("ui://Common/mp3_win"));
    EXPECT_TRUE(lines.empty()) << lines.front();
}

}  // namespace
