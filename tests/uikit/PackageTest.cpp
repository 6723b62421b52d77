/*
 * Exercises loading UI packages, building objects from their items, looking items up by URL,
 * refusing bad XML and binding custom classes to items. The tests share a registry of packages
 * reached through static functions, while `pkg` is the package the fixture has already loaded.
 * Calls that remove packages therefore come after the checks that need `pkg`, and a class is bound
 * to an item before the objects meant to use it are built. `LevelUpComp` records what its
 * construction hook saw, which lets a test prove when that hook runs.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "UikitFixture.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/List.h"
#include "uikit/Loader.h"
#include "uikit/ObjectFactory.h"
#include "uikit/ProgressBar.h"
#include "uikit/RichTextField.h"
#include "uikit/Transition.h"

using namespace uikit;

namespace {

class PackageTest : public UikitTest {};

// Reads the whole file through its stream buffer. Binary mode keeps the bytes as they are on disk,
// with no newline translation. A file that cannot be opened gives an empty string and no error, so
// a wrong path shows up only in the checks that follow.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts the hook's runs and keeps the title as it stood at that moment. A title of "OK" seen by
// the hook shows that the item's own content was in place before the hook ran.
struct LevelUpComp : Button {
    int constructed = 0;
    std::string titleSeen;
    void onConstruct() override {
        ++constructed;
        titleSeen = title();
    }
};

}  // namespace

TEST_F(PackageTest, BuildsAComponentWithItsChildrenControllersAndTransitions) {
    // The cast turns both a failed build and an object of another class into null, so the one
    // assertion below covers both.
    auto* alert = dynamic_cast<Component*>(Package::createObject("Common", "Alert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->width(), 600);
    EXPECT_EQ(alert->height(), 400);
    // Fatal on a mismatch, because index 5 below is valid only when there are six children (0 to
    // 5).
    ASSERT_EQ(alert->numChildren(), 6);
    EXPECT_EQ(alert->getChildAt(0)->name(), "bg");
    EXPECT_EQ(alert->getChildAt(5)->name(), "closeButton");
    // Ids and names are separate keys: "n2" is the child's id, "btn_ok" its name, and both must
    // lead to the same object.
    EXPECT_EQ(alert->getChildById("n2"), alert->getChild("btn_ok"));

    auto* mess = alert->getChild<RichTextField>("txt_mess");
    ASSERT_NE(mess, nullptr);
    EXPECT_EQ(mess->text(), "Hello");
    EXPECT_EQ(mess->textFormat().size, 24);
    EXPECT_EQ(mess->x(), 20);

    // Children built from another item take its kind and the entry's overrides;
    // "src" by item id and by URL build the same item.
    auto* yes = alert->getChild<Button>("btn_yes");
    auto* no = alert->getChild<Button>("btn_no");
    auto* ok = alert->getChild<Button>("btn_ok");
    ASSERT_TRUE(yes && no && ok);
    EXPECT_EQ(ok->title(), "OK");
    EXPECT_EQ(yes->title(), "Yes");
    // A child reports the item it was built from, in id form: package id c0mm0n01 followed by item
    // id b0.
    EXPECT_EQ(no->resourceURL(), "ui://c0mm0n01b0");
    EXPECT_EQ(alert->getChild<Button>("closeButton")->width(), 60);
    // The button's background follows the instance's size through its relation.
    EXPECT_EQ(alert->getChild<Button>("closeButton")->getChild("bg")->width(), 60);

    ASSERT_EQ(alert->numControllers(), 1);
    Controller* c1 = alert->getController("c1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->pageCount(), 2);
    // A new component starts on page index 0, whose name here is "ok".
    EXPECT_EQ(c1->selectedIndex(), 0);
    EXPECT_EQ(c1->selectedPage(), "ok");
    EXPECT_EQ(alert->getControllerAt(0), c1);

    ASSERT_EQ(alert->numTransitions(), 1);
    Transition* show = alert->getTransition("show");
    ASSERT_NE(show, nullptr);
    EXPECT_FLOAT_EQ(show->totalDuration(), 0.3f);
    EXPECT_FLOAT_EQ(show->labelTime("event"), 0.15f);
    EXPECT_FLOAT_EQ(show->labelTime("moved"), 0.3f);
    // An unknown label answers -1, which cannot be mistaken for a label placed at time 0.
    EXPECT_EQ(show->labelTime("nope"), -1);
}

TEST_F(PackageTest, FindsChildrenByDottedPath) {
    auto* panel = dynamic_cast<Component*>(pkg->createObject("Panel"));
    ASSERT_NE(panel, nullptr);
    // The path is walked one name per dot: first the child "inner" of the panel, then the child
    // "label" of that.
    Object* deep = panel->getChildByPath("inner.label");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(dynamic_cast<TextField*>(deep)->text(), "deep");
    // A missing last name and a missing first name both give null, so callers need only one check.
    EXPECT_EQ(panel->getChildByPath("inner.missing"), nullptr);
    EXPECT_EQ(panel->getChildByPath("nothing.label"), nullptr);
    // A walk that meets something that is not a component stops there.
    EXPECT_EQ(panel->getChildByPath("pic.any.thing"), panel->getChild("pic"));
    // An empty path names no child and gives null, not the panel itself.
    EXPECT_EQ(panel->getChildByPath(""), nullptr);

    // The loader shows the package image fitted and centred: 40x20 in 100x100 scales by 2.5.
    auto* icon = dynamic_cast<Loader*>(panel->getChildByPath("inner.icon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->texture(), nullptr);
    // The smaller of 100/40 = 2.5 and 100/20 = 5 is used so that the image fits both ways. The
    // height becomes 20 x 2.5 = 50, which leaves 50 spare; half of that goes above the image,
    // hence y = 25.
    EXPECT_FLOAT_EQ(icon->contentWidth(), 100);
    EXPECT_FLOAT_EQ(icon->contentHeight(), 50);
    EXPECT_FLOAT_EQ(icon->contentX(), 0);
    EXPECT_FLOAT_EQ(icon->contentY(), 25);
}

TEST_F(PackageTest, LooksUpItemsByNameAndByIdUrls) {
    // An id URL joins the package id and the item id with no separator: c0mm0n01 + a0. An unknown
    // item or package gives an empty string.
    EXPECT_EQ(Package::getItemURL("Common", "Alert"), "ui://c0mm0n01a0");
    EXPECT_EQ(Package::getItemURL("Common", "Missing"), "");
    EXPECT_EQ(Package::getItemURL("Nope", "Alert"), "");

    const PackageItem* byName = Package::getItemByURL("ui://Common/Alert");
    const PackageItem* byId = Package::getItemByURL("ui://c0mm0n01a0");
    ASSERT_NE(byName, nullptr);
    // Both spellings reach one and the same item, so items can be compared by pointer.
    EXPECT_EQ(byName, byId);
    EXPECT_EQ(byName->owner(), pkg);
    EXPECT_EQ(Package::normalizeURL("ui://Common/ListItem"), "ui://c0mm0n01r0");
    EXPECT_EQ(Package::getItemByURL("ui://Common/Nope"), nullptr);
    EXPECT_EQ(Package::getItemByURL("Common/Alert"), nullptr);

    EXPECT_TRUE(pkg->hasItem("Alert"));
    // Item names are case-sensitive.
    EXPECT_FALSE(pkg->hasItem("alert"));
    EXPECT_TRUE(pkg->containsURL("ui://c0mm0n01b1"));
    EXPECT_TRUE(pkg->containsURL("ui://Common/CheckBox"));
    EXPECT_FALSE(pkg->containsURL("ui://Other/CheckBox"));

    // The typed lookups also check the item's kind, so a URL that names an existing item can still
    // give null, as the image does below.
    const PackageItem* click = Package::getSoundByURL("ui://Common/mp3_button_click");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->duration, 0.25f);
    EXPECT_EQ(Package::getSoundByURL("ui://Common/bg"), nullptr);  // an image, not a sound
    const PackageItem* font = Package::getFontByURL("ui://c0mm0n01f0");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "numbers");
    auto tex = Package::getTextureByURL("ui://Common/bg");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 100);

    // A package whose id begins another's would make id URLs ambiguous: refused.
    std::string err;
    // Id URLs have no separator, so package c0mm0n0 with item 1a0 would spell c0mm0n01a0, exactly
    // the URL of Alert in package c0mm0n01.
    EXPECT_EQ(
        Package::addPackageFromBytes(
            R"(<package id="c0mm0n0" name="Short"><image id="1a0" name="x" width="1" height="1"/></package>)",
            "short.xml", &err),
        nullptr);
    EXPECT_NE(err.find("ambiguous item URLs"), std::string::npos) << err;
    EXPECT_EQ(Package::getByName("Short"), nullptr);
}

TEST_F(PackageTest, LoadsFromBytesAndBundleEntriesAndRemoves) {
    const std::string bytes = readAll(fixture("Common.xml"));
    // The same package again answers the loaded one.
    EXPECT_EQ(Package::addPackageFromBytes(bytes, "again"), pkg);
    // The count stays at 1: the second load returned the existing pointer and registered nothing
    // under the new source name.
    EXPECT_EQ(Package::getPackages().size(), 1u);

    // Built before the removal, so that the test can check that an existing object outlives its
    // package's registration.
    Object* alert = pkg->createObject("Alert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(Package::removePackage("Common"));
    // The second removal finds nothing and reports false, so removing twice is harmless.
    EXPECT_FALSE(Package::removePackage("Common"));
    EXPECT_EQ(Package::getByName("Common"), nullptr);
    EXPECT_EQ(Package::getItemByURL("ui://Common/Alert"), nullptr);
    EXPECT_EQ(Package::createObjectFromURL("ui://Common/Alert"), nullptr);
    // Objects built before keep their item.
    EXPECT_EQ(alert->packageItem()->name, "Alert");

    // With the package gone, the same bytes now load afresh. The checks from here on use the new
    // pointer, because `pkg` refers to the package just removed.
    Package* fromBundle = Package::addPackageFromBundle(bytes, "common/ui/common");
    ASSERT_NE(fromBundle, nullptr);
    EXPECT_EQ(fromBundle->source(), "bundle entry 'common/ui/common'");
    EXPECT_EQ(Package::getById("c0mm0n01"), fromBundle);

    // A path without the extension is tried with ".xml".
    Package::removeAllPackages();
    std::string path = fixture("Common");
    ASSERT_NE(Package::addPackage(path), nullptr);
    std::string error;
    EXPECT_EQ(Package::addPackage(fixture("Missing.xml"), &error), nullptr);
    EXPECT_NE(error.find("cannot read package file"), std::string::npos);
}

TEST_F(PackageTest, RejectsMalformedPackagesWithAClearErrorAndKeepsNothing) {
    // Pairs a package text with a fragment that its error message must contain.
    struct Case {
        const char* xml;
        const char* expected;
    };
    // Each text breaks one rule. With a single page, the gear list '0,3' passes on page 0 and
    // fails on page 3. In the self-containing case, item a refers to b before b is declared, yet
    // the expected message is the cycle A > B > A and not an unknown source, so references may
    // point forward.
    const Case cases[] = {
        {"<package id='x1' name='Bad'><component id='a' name='A'>", "not well-formed XML at offset"},
        {"<pkg id='x1' name='Bad'/>", "root element must be <package>"},
        {"<package name='Bad'/>", "needs a non-empty 'id'"},
        {"<package id='x1' name='Bad'><widget id='a' name='A'/></package>", "unknown item kind <widget>"},
        {"<package id='x1' name='Bad'><image id='a' name='A' width='wide'/></package>",
         "attribute width='wide' is not a number of 0 or more"},
        {"<package id='x1' name='Bad'><image id='a' name='A'/><image id='a' name='B'/></package>",
         "a second item with id 'a'"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><text id='t' x='1' "
         "colour='#fff'/></component>"
         "</package>",
         "unknown attribute 'colour' on <text>"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><component id='c' "
         "src='zz'/></component></package>",
         "src 'zz' names no component item of this package"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><component id='c' "
         "src='ui://Bad/B'/></component>"
         "</package>",
         "names no component item of this package"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><graph id='g'><gear controller='c1' "
         "pages='0'/>"
         "</graph></component></package>",
         "gear controller 'c1' is no controller of this item"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><controller name='c1'><page/></controller>"
         "<graph id='g'><gear controller='c1' pages='0,3'/></graph></component></package>",
         "gear page 3 is not a page of controller 'c1'"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><graph id='g'/><transition name='t'>"
         "<item type='alpha' target='zz' value='1'/></transition></component></package>",
         "target 'zz' is no child of this item"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><transition name='t'>"
         "<item type='visible' tween='true' from='0' to='1'/></transition></component></package>",
         "a visible item cannot tween"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><transition name='t'>"
         "<item type='xy' value='3'/></transition></component></package>",
         "value='3' is not a value of a xy item"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><component id='c' src='b'/></component>"
         "<component id='b' name='B'><component id='d' src='a'/></component></package>",
         "contains itself (A > B > A)"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><graph id='g' "
         "group='nope'/></component></package>",
         "group 'nope' is no group of this item"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><button "
         "mode='check'/></component></package>",
         "<button> does not belong to this item"},
        {"<package id='x1' name='Bad'><component id='a' name='A'><list id='l' "
         "loop='true'/></component></package>",
         "a looping list must be virtual"},
    };
    for (const Case& c : cases) {
        std::string error;
        Package* p = Package::addPackageFromBytes(c.xml, "bad.xml", &error);
        EXPECT_EQ(p, nullptr) << c.xml;
        // Only a fragment is compared, because the message also carries its source and may add
        // detail such as an offset.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // "starts with" test.
        EXPECT_EQ(error.rfind("bad.xml", 0), 0u) << "the message names its source: " << error;
        // A refused package must not be reachable by id, name or URL. The cases reuse id x1 and
        // name Bad, so anything left behind by one of them would also disturb the next.
        EXPECT_EQ(Package::getById("x1"), nullptr);
        EXPECT_EQ(Package::getByName("Bad"), nullptr);
        EXPECT_EQ(Package::getItemByURL("ui://Bad/A"), nullptr);
    }
    EXPECT_EQ(Package::getPackages().size(), 1u);  // only the fixture
}

TEST_F(PackageTest, BuildsTheBoundClassForAnItemWhereverItIsBuilt) {
    // A URL that names nothing is refused.
    EXPECT_FALSE(ObjectFactory::setPackageItemExtension<LevelUpComp>("ui://Common/NoSuchItem"));
    // The binding is made with the name URL and queried below with the id URL, so both must
    // resolve to the same item. It has to precede the builds, which look up the class to create.
    ASSERT_TRUE(ObjectFactory::setPackageItemExtension<LevelUpComp>("ui://Common/Button1"));
    EXPECT_TRUE(ObjectFactory::hasPackageItemExtension("ui://c0mm0n01b0"));  // either URL form

    // Directly, with its construction hook run after the toolkit's own set-up.
    auto* direct = dynamic_cast<LevelUpComp*>(Package::createObject("Common", "Button1"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->constructed, 1);
    // The hook already saw the title that comes from the item, so children and properties are set
    // before it runs.
    EXPECT_EQ(direct->titleSeen, "OK");
    EXPECT_NE(direct->getChild("title"), nullptr);

    // As the children of another item (instance overrides come after the hook).
    auto* alert = dynamic_cast<Component*>(pkg->createObject("Alert"));
    auto* yes = alert->getChild<LevelUpComp>("btn_yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->constructed, 1);
    // The hook ran once for this child too, and the entry's own title was applied afterwards,
    // replacing "OK" with "Yes".
    EXPECT_EQ(yes->title(), "Yes");
    EXPECT_NE(alert->getChild<LevelUpComp>("btn_no"), nullptr);

    // Another item of the same kind is not affected.
    EXPECT_EQ(dynamic_cast<LevelUpComp*>(pkg->createObject("CheckBox")), nullptr);

    // As list rows.
    ASSERT_TRUE(ObjectFactory::setPackageItemExtension(
        "ui://Common/ListItem", [] { return std::unique_ptr<Object>(new LevelUpComp()); }));
    // Built only after ListItem was bound, this time through a factory function that hands over
    // ownership as a `unique_ptr`, where the earlier binding named the class as a template
    // argument.
    auto* lobby = dynamic_cast<Component*>(pkg->createObject("Lobby"));
    auto* list = lobby->getChild<List>("list");
    list->setNumItems(3);
    // Row 0 is read next, so at least one row must exist; how many the list made does not matter
    // here.
    ASSERT_GT(list->numChildren(), 0);
    EXPECT_NE(dynamic_cast<LevelUpComp*>(list->getChildAt(0)), nullptr);
}
