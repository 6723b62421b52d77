/*
 * Checks how C++ classes appear to Lua through their scriptBind functions: fields, properties,
 * methods, static members, bases, callbacks and records. Small bound types are set as script
 * globals, a Lua chunk uses them, and the C++ side is then compared, or the error text when the
 * chunk must fail. Lifetime runs through the whole: objects are pushed as references guarded by a
 * token, so use after destruction raises a script error instead of touching freed memory. Records
 * without a token are either views tied to an owner or copies.
 */
#include <stdexcept>

#include "ScriptTest.h"
#include "script/Ref.h"

using script::Ref;

namespace {

// A second class with a token, used as a field of Hero and as the wrong type in the error cases.
struct Pet : Alive {
    std::string name = "rex";
    static void scriptBind(script::Binder<Pet>& b) { b.field("name", &Pet::name); }
};

// Has no token itself. The virtual destructor makes it polymorphic, so the real class can be found
// behind a Named pointer.
struct Named {
    virtual ~Named() = default;
    std::string label = "named";
    std::string describe() const { return "I am " + label; }
    static void scriptBind(script::Binder<Named>& b) {
        b.field("label", &Named::label).method("describe", &Named::describe);
    }
};

struct Counted {
    int count = 3;
    // Returns the new total, so a script sees both the result and the changed field: bump(2) on 3
    // gives 5.
    int bump(int by) { return count += by; }
    static void scriptBind(script::Binder<Counted>& b) {
        b.field("count", &Counted::count).method("bump", &Counted::bump);
    }
};

// Counted sits at a non-zero offset, so inherited access must adjust the pointer.
struct Knight : Alive, Named, Counted {
    int armor = 9;
    static void scriptBind(script::Binder<Knight>& b) {
        b.name("Test.Knight").base<Named>().base<Counted>().field("armor", &Knight::armor);
    }
};

// Scripts see the plain number, 0 or 1. The one-byte underlying type sets the range that is
// accepted.
enum class Mood : uint8_t { Calm, Angry };

// Carries a field of each kind that the read and write tests cover. Its binding gives no name, and
// error messages then call it Hero, after the C++ type.
struct Hero : Alive {
    bool active = true;
    Mood mood = Mood::Calm;
    int32_t hp = 100;
    // 2^40 does not fit into 32 bits, so a conversion that narrowed it would show.
    int64_t gold = int64_t{1} << 40;
    float speed = 1.5f;
    double ratio = 0.25;
    std::string title = "knight";
    Ref onHit;
    Ref bag;
    Pet* pet = nullptr;
    // Being const, it is bound as read-only: scripts can read it, and writing raises an error.
    const int level = 7;
    // Not bound as a field; scripts reach it as "mana" through the getter and setter.
    int mana_ = 3;

    int hit(int damage) { return hp -= damage; }
    std::string greet(const std::string& who) const { return title + " greets " + who; }
    // A null pointer is a valid argument here and gives -1.
    int countOf(Counted* c) const { return c ? c->count : -1; }
    // Shows that a C++ exception turns into a script error that keeps its text.
    void fail() { throw std::runtime_error("hero broke"); }
    int mana() const { return mana_; }
    void setMana(int m) { mana_ = m; }

    // Bindings chain, because each call returns the binder. The last one binds a lambda as a
    // method: its first parameter receives the object, so heal needs no member function in Hero.
    static void scriptBind(script::Binder<Hero>& b) {
        b.field("active", &Hero::active)
            .field("mood", &Hero::mood)
            .field("hp", &Hero::hp)
            .field("gold", &Hero::gold)
            .field("speed", &Hero::speed)
            .field("ratio", &Hero::ratio)
            .field("title", &Hero::title)
            .field("onHit", &Hero::onHit)
            .field("bag", &Hero::bag)
            .field("pet", &Hero::pet)
            .field("level", &Hero::level)
            .property("mana", &Hero::mana, &Hero::setMana)
            .method("hit", &Hero::hit)
            .method("greet", &Hero::greet)
            .method("countOf", &Hero::countOf)
            .method("fail", &Hero::fail)
            .method("heal", [](Hero& h, int by) { h.hp += by; });
    }
};

// No liveness token of its own.
struct Plain {
    int value = 1;
    static void scriptBind(script::Binder<Plain>& b) { b.field("value", &Plain::value); }
};

// Places one Hero and one Pet in the script globals for each test. They are members of the
// fixture, so they stay alive for the whole test body.
class BindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        globals.set("hero", &hero);
        globals.set("pet", &pet);
    }
    Ref globals = S().globals();
    Hero hero;
    Pet pet;
};

TEST_F(BindingTest, ScriptsReadFieldsOfEveryKind) {
    run(R"(
        assert(hero.active == true and hero.mood == 0)
        assert(hero.hp == 100 and math.type(hero.hp) == 'integer')
        assert(hero.gold == 1 << 40)
        assert(hero.speed == 1.5 and hero.ratio == 0.25)
        assert(hero.title == 'knight')
        assert(hero.onHit == nil and hero.pet == nil)
        assert(hero.level == 7 and hero.mana == 3)
    )");
}

// The integer 3 is accepted for a double field, while the reverse, a fraction for an integer
// field, is refused in the next test.
TEST_F(BindingTest, ScriptsWriteFieldsOfEveryKind) {
    run(R"(
        hero.active = false
        hero.mood = 1
        hero.hp = -5
        hero.gold = 1 << 50
        hero.speed = 2.25
        hero.ratio = 3
        hero.title = 'paladin'
        hero.onHit = function(n) return n * 2 end
        hero.bag = {10, 20}
        hero.pet = pet
        hero.mana = 8
    )");
    EXPECT_FALSE(hero.active);
    EXPECT_EQ(hero.mood, Mood::Angry);
    EXPECT_EQ(hero.hp, -5);
    EXPECT_EQ(hero.gold, int64_t{1} << 50);
    EXPECT_EQ(hero.speed, 2.25f);
    EXPECT_EQ(hero.ratio, 3.0);
    EXPECT_EQ(hero.title, "paladin");
    // The Ref keeps the Lua function callable from C++: 4 goes in and 8 comes back.
    EXPECT_EQ(hero.onHit.call<int>(4).valueOr(0), 8);
    // Lua counts from 1, so index 2 is the second entry.
    EXPECT_EQ(hero.bag.get<int>(2), 20);
    EXPECT_EQ(hero.pet, &pet);
    EXPECT_EQ(hero.mana_, 8);
    // Assigning nil clears both kinds of reference: the pointer becomes null and the Ref empty.
    run("assert(hero.pet.name == 'rex'); hero.pet = nil; hero.onHit = nil");
    EXPECT_EQ(hero.pet, nullptr);
    EXPECT_TRUE(hero.onHit.isNone());
}

// Conversions are strict. 1 is no boolean, 12 is no string, 1 << 40 overflows the 32-bit hp and
// 256 overflows the one-byte mood. Calling with a dot passes the first argument as self, which is
// why hero.hit(5) complains about self and not about the damage.
TEST_F(BindingTest, BadAccessRaisesAndChangesNothing) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return hero.stamina", "has no member 'stamina'"},
        {"hero.stamina = 1", "has no member 'stamina'"},
        {"return hero[1]", "has no member keyed by a number"},
        {"hero.level = 1", "'level' of Hero is read-only"},
        {"hero.hit = 1", "read-only"},
        {"hero.hp = 'x'", "cannot set 'hp' of Hero (integer expected, got string)"},
        {"hero.hp = 1.5", "integer expected"},
        {"hero.hp = 1 << 40", "integer expected"},
        {"hero.active = 1", "boolean expected"},
        {"hero.mood = 256", "integer expected"},
        {"hero.title = 12", "string expected"},
        {"hero.pet = hero", "Pet expected, got Hero"},
        {"hero:hit('x')", "bad argument #1 to 'hit' (integer expected, got string)"},
        {"hero:hit()", "bad argument #1 to 'hit'"},
        {"hero.hit(5)", "needs a Hero as self"},
        {"hero.hit(pet, 5)", "on a Pet, not a Hero"},
        {"hero:fail()", "hero broke"},
        {"hero:countOf(pet)", "Counted expected, got Pet"},
    };
    for (const auto& c : cases) {
        logs.clear();
        const std::string error = fail(c.code);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.code << " -> " << error;
        EXPECT_NE(error.find("test:1:"), std::string::npos) << "the script position is given: " << error;
        // The log was cleared before the chunk ran, so this means exactly one line for each
        // failure.
        EXPECT_EQ(logs.size(), 1u);
    }
    // Conversion fails before anything is stored or called, so hp is still 100 although hit was
    // tried several times.
    EXPECT_EQ(hero.hp, 100);
    EXPECT_EQ(hero.level, 7);
    EXPECT_TRUE(hero.active);
    EXPECT_EQ(hero.title, "knight");
    EXPECT_EQ(hero.pet, nullptr);
}

// The hit points go 100, 70, 75 and 70 again. The last call takes the method out of the object
// first, which works as long as the object is passed as self.
TEST_F(BindingTest, MethodsConvertArgumentsAndResults) {
    run(R"(
        assert(hero:hit(30) == 70)
        assert(hero:greet('you') == 'knight greets you')
        hero:heal(5)
        assert(hero.hp == 75)
        local hit = hero.hit
        assert(hit(hero, 5) == 70)
    )");
    EXPECT_EQ(hero.hp, 70);
}

// Calls bump through the knight and then hands the knight to countOf, so the shift to the Counted
// part is tested for self and for an argument; both must see 5.
TEST_F(BindingTest, DerivedObjectsShowTheirBasesMembers) {
    Knight knight;
    globals.set("knight", &knight);
    // Pushed through a base pointer with an explicit token, the object still shows its whole class.
    Named* asNamed = &knight;
    // Named has no token to offer, so the knight's own is passed along with the pointer.
    globals.set("asNamed", script::object(asNamed, knight.aliveToken()));

    run(R"(
        assert(knight.armor == 9)
        assert(knight.label == 'named' and knight:describe() == 'I am named')
        knight.label = 'sir'
        assert(knight.count == 3)
        assert(knight:bump(2) == 5)
        assert(hero:countOf(knight) == 5)
        assert(asNamed.armor == 9 and asNamed == knight)
        assert(tostring(knight):find('Test.Knight'))
    )");
    EXPECT_EQ(knight.label, "sir");
    EXPECT_EQ(knight.count, 5);
    // Reading back as a base type must give the address of that base part, which for Counted is
    // not the knight's own address.
    EXPECT_EQ(globals.get<Counted*>("knight"), static_cast<Counted*>(&knight));
    EXPECT_EQ(globals.get<Named*>("asNamed"), asNamed);
}

// Each push makes a new userdata, so rawequal tells two pushes of one hero apart. The bound ==
// compares the objects behind them, and scripts should use that one.
TEST_F(BindingTest, PushesOfOneObjectCompareEqual) {
    Hero other;
    globals.set("hero2", &hero);
    globals.set("other", &other);
    run(R"(
        assert(hero == hero2, 'same object')
        assert(not rawequal(hero, hero2), 'two userdata')
        assert(hero ~= other)
        assert(hero ~= pet)
    )");
}

TEST_F(BindingTest, DestroyedObjectsReadAsErrors) {
    auto doomed = std::make_unique<Hero>();
    globals.set("doomed", doomed.get());
    // Pushed twice while alive, to show below that the two still compare equal once the object is
    // gone.
    globals.set("doomedAlias", doomed.get());
    doomed.reset();

    // Covers a read, a write, a method call, an argument and a method taken from a living object
    // but called on the dead one.
    const char* uses[] = {"return doomed.hp", "doomed.hp = 1", "return doomed:hit(1)",
                          "return hero:countOf(doomed)", "local h = hero.hit; return h(doomed, 1)"};
    for (const char* code : uses) {
        EXPECT_NE(fail(code).find("destroyed Hero"), std::string::npos) << code;
    }
    // tostring and == still work on a destroyed object, so a script can print or compare it
    // without raising an error.
    run("assert(tostring(doomed) == 'Hero (destroyed)'); assert(doomed == doomedAlias)");
    EXPECT_EQ(globals.get<Hero*>("doomed"), std::nullopt) << "a destroyed object does not convert";
}

// The caller has to choose: forever() promises that the object outlives its use by scripts, while
// object() ties access to a given token.
TEST_F(BindingTest, TokenlessObjectsNeedAnExplicitLifetime) {
    Plain forever;
    Plain scoped;
    auto token = std::make_shared<int>(0);
    globals.set("forever", script::forever(&forever));
    globals.set("scoped", script::object(&scoped, token));

    run("forever.value = 2; scoped.value = 3");
    // Ends script access even though the C++ object still lives, so it is the token that counts,
    // not the object.
    token.reset();
    EXPECT_NE(fail("return scoped.value").find("destroyed"), std::string::npos);
    run("assert(forever.value == 2)");
    EXPECT_EQ(forever.value, 2);
    EXPECT_EQ(scoped.value, 3);
}

}  // namespace

namespace {

// Two classes whose bindings name each other.
struct Rider;
// The binding is only declared here, because it needs the complete Rider, which follows. It is
// defined after that struct.
struct Horse : Alive {
    Rider* rider = nullptr;
    static void scriptBind(script::Binder<Horse>& b);
};
struct Rider : Alive {
    Horse* horse = nullptr;
    std::string name = "ann";
    static void scriptBind(script::Binder<Rider>& b) {
        b.field("horse", &Rider::horse).field("name", &Rider::name);
    }
};
void Horse::scriptBind(script::Binder<Horse>& b) {
    b.field("rider", &Horse::rider);
}

// Binding Horse leads to Rider and back to Horse, so setting up one must not wait for the other to
// be finished. The chunk walks the circle: horse, rider, horse, rider, name.
TEST_F(BindingTest, MutuallyReferringBindings) {
    Horse horse;
    Rider rider;
    horse.rider = &rider;
    rider.horse = &horse;
    globals.set("horse", &horse);
    ASSERT_TRUE(S().run("assert(horse.rider.horse.rider.name == 'ann')", "mutual"));
}

// A record (copyable, no token of its own) and an owner that holds some.
struct Score {
    int points = 0;
    std::string tag;
    static void scriptBind(script::Binder<Score>& b) {
        b.field("points", &Score::points).field("tag", &Score::tag);
    }
};

// Shows the difference between a record held as a field, which scripts reach in place, and records
// that come from a list or a method, which they get as copies. It also holds two ways of storing a
// Lua function: an engine callback, which can be compared, and a plain std::function.
struct Board : Alive {
    Score best;
    std::vector<Score> history;
    // Returns a pointer, yet scripts receive a copy of the record, so changing that copy leaves
    // best alone.
    Score* top() { return &best; }
    engine::Callback<void(Score&)> onScore;
    std::function<int(int)> rule;
    // One value for the whole process: a test that changes it does not put it back.
    static inline int boards = 0;
    static void scriptBind(script::Binder<Board>& b) {
        b.name("Test.Board")
            .field("best", &Board::best)
            .field("history", &Board::history)
            .method("top", &Board::top)
            .method("setOnScore",
                    [](Board& bd, engine::Callback<void(Score&)> cb) { bd.onScore = std::move(cb); })
            .method("sameHandler",
                    [](Board& bd, engine::Callback<void(Score&)> cb) { return cb == bd.onScore; })
            .field("rule", &Board::rule)
            .function("twice", [](int x) { return 2 * x; })
            .staticProperty(
                "boards", [] { return boards; }, [](int n) { boards = n; });
    }
};
// Makes the class table reachable from scripts under its bound name, Test.Board, which the static
// members need.
SCRIPT_GLOBAL_CLASS(Board);

// Setting h[1].points to 100 changes just the copy in the Lua list; the board sees it when the
// list is assigned back. The same entry given twice becomes two separate records, hence the size
// of 3.
TEST_F(BindingTest, RecordsAreTheOwnersWhileItLivesAndCopiesByValue) {
    auto board = std::make_unique<Board>();
    board->history = {{1, "a"}, {2, "b"}};
    S().globals().set("board", board.get());
    run(R"(
        board.best.points = 7                 -- the owner's own record
        keptBest = board.best                 -- lives with its owner
        topCopy = board:top()                 -- a record a method hands out is a copy
        topCopy.points = 1
        local h = board.history               -- a list of copies
        assert(#h == 2 and h[2].tag == "b")
        h[1].points = 100
        copy = h[1]
        board.history = { copy, h[2], h[2] }  -- copies back in
    )");
    EXPECT_EQ(board->best.points, 7);
    run("assert(board:top().points == 7 and topCopy.points == 1)");
    ASSERT_EQ(board->history.size(), 3u);
    EXPECT_EQ(board->history[0].points, 100);
    board.reset();
    // The kept record pointed into the board, so it dies with it, while the values copied earlier
    // remain.
    EXPECT_NE(fail("return keptBest.points").find("destroyed"), std::string::npos);
    run("assert(copy.points == 100 and topCopy.points == 1, 'copies outlive the owner') "
        "board = nil keptBest = nil copy = nil topCopy = nil");
}

// The same Lua function converted twice gives equal callbacks, so a handler can be recognised
// later. A new function, even an empty one, is not equal to it.
TEST_F(BindingTest, LuaFunctionsBecomeCallbacksWithTheirIdentity) {
    Board board;
    S().globals().set("board", &board);
    run(R"(
        seen = nil
        handler = function(score) seen = score.points score.points = score.points + 1 end
        board:setOnScore(handler)
        assert(board:sameHandler(handler) and not board:sameHandler(function() end))
        board.rule = function(x) return x * 3 end
    )");
    Score s{4, "x"};
    // The handler gets the caller's Score by reference: it records 4, and its increment leaves 5
    // in s.
    board.onScore(s);
    EXPECT_EQ(S().globals().get<int>("seen"), 4);
    EXPECT_EQ(s.points, 5) << "a class argument is the caller's object";
    EXPECT_EQ(board.rule(5), 15);
    // An error in a Lua function must not escape into the C++ caller. It is logged, and the call
    // returns the default value of its result type, 0 for int.
    run("board.rule = function() error('bad rule') end");
    EXPECT_EQ(board.rule(5), 0) << "a failing function gives the empty result";
    EXPECT_FALSE(logs.empty());
    run("board.rule = nil board = nil handler = nil seen = nil");
    EXPECT_FALSE(board.rule);
}

// Static members belong to the class table, with the same rules as on objects: functions cannot be
// replaced, values are type-checked, and unknown names raise an error.
TEST_F(BindingTest, ClassTablesHoldTheStaticMembers) {
    run(R"(
        assert(Test.Board.twice(21) == 42)
        Test.Board.boards = 3
        assert(Test.Board.boards == 3)
        assert(tostring(Test.Board) == "class Test.Board")
    )");
    EXPECT_EQ(Board::boards, 3);
    EXPECT_NE(fail("return Test.Board.nothing").find("class Test.Board has no static member 'nothing'"),
              std::string::npos);
    EXPECT_NE(fail("Test.Board.twice = 1").find("read-only"), std::string::npos);
    EXPECT_NE(fail("Test.Board.boards = 'many'").find("integer expected"), std::string::npos);
}

// Virtual destructor, so the real class of an object can be told from a Shape pointer.
struct Shape : Alive {
    virtual ~Shape() = default;
    int sides = 0;
    static void scriptBind(script::Binder<Shape>& b) { b.name("Test.Shape").field("sides", &Shape::sides); }
};
struct Square : Shape {
    int edge = 2;
    static void scriptBind(script::Binder<Square>& b) {
        b.name("Test.Square").base<Shape>().field("edge", &Square::edge);
    }
};
struct Tile : Square {};  // not bound itself
SCRIPT_GLOBAL_CLASS(Square);

// The pointer is cast to Shape on purpose. The lookup starts from the real class, Tile, finds no
// binding there and settles on Square, so edge is available. A real Shape, pushed the same way,
// has no edge.
TEST_F(BindingTest, AnUnboundClassShowsItsDeepestBoundBase) {
    Tile tile;
    S().globals().set("shape", static_cast<Shape*>(&tile));
    run("assert(shape.edge == 2 and tostring(shape):find('Test.Square')) shape.edge = 5 shape = nil");
    EXPECT_EQ(tile.edge, 5);
    Shape plain;
    S().globals().set("shape", &plain);
    EXPECT_NE(fail("return shape.edge").find("Test.Shape has no member 'edge'"), std::string::npos);
    run("shape = nil");
}

struct Leaf {
    std::string label = "leaf";
    static void scriptBind(script::Binder<Leaf>& b) { b.field("label", &Leaf::label); }
};
// Holds the same record twice, once directly and once as an optional, to test the parts of a view.
struct Inner {
    Leaf plain;
    std::optional<Leaf> maybe = Leaf{};
    static void scriptBind(script::Binder<Inner>& b) {
        b.field("plain", &Inner::plain).field("maybe", &Inner::maybe);
    }
};
// The owner with the token; its inner record can come and go while the owner lives on.
struct Outer : Alive {
    std::optional<Inner> inner;
    static void scriptBind(script::Binder<Outer>& b) { b.field("inner", &Outer::inner); }
};

// A view follows its slot: it sees later changes made in C++, and its own fields can be written.
// Its nested records come out as copies, so writing view.plain.label has no effect on the slot.
TEST_F(BindingTest, AnOptionalRecordIsAViewOfItsSlot) {
    Outer outer;
    S().globals().set("outer", &outer);
    run("assert(outer.inner == nil)");
    outer.inner = Inner{};
    run(R"(
        view = outer.inner
        view.plain.label = "changed"   -- a part of a view is a copy: the slot may empty first
        plain = view.plain
        assert(outer.inner.plain.label == "leaf")
        view.maybe = nil               -- the view's own fields are the record's
    )");
    EXPECT_FALSE(outer.inner->maybe.has_value());
    outer.inner->plain.label = "live";
    run("assert(view.plain.label == 'live')");
    outer.inner.reset();
    // The outer object is still alive, but the view fails all the same, because emptying the slot
    // ended the record it showed.
    EXPECT_NE(fail("return view.plain").find("destroyed"), std::string::npos);
    run("assert(plain.label == 'leaf', 'a copy outlives the slot')");
    outer.inner = Inner{};
    // Assigning nil empties the optional, just as an empty optional reads as nil.
    run("outer.inner = nil");
    EXPECT_FALSE(outer.inner.has_value());
    run("outer = nil view = nil plain = nil");
}

}  // namespace
