/*
 * Takes one service slot through its life: unset it reads as null and is listed by name, once set
 * it hands back the same pointer, and setting null makes it unset again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Services.h"

namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string greet() = 0;
};
SLOT_SERVICE(Greeter, "test greeter");

class English : public Greeter {
public:
    std::string greet() override { return "hello"; }
};

bool listedUnset(const std::string& name) {
    const auto names = services::unset();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(Services, AnUnsetServiceAnswersNoneAndIsNamedUntilSet) {
    EXPECT_EQ(services::get<Greeter>(), nullptr);
    EXPECT_TRUE(listedUnset("test greeter"));

    English english;
    services::set<Greeter>(&english);
    ASSERT_EQ(services::get<Greeter>(), &english);
    EXPECT_EQ(services::get<Greeter>()->greet(), "hello");
    EXPECT_FALSE(listedUnset("test greeter"));

    // Besides testing the way back, this keeps the registry from holding the address of english, a
    // local that ends with the test.
    services::set<Greeter>(nullptr);
    EXPECT_EQ(services::get<Greeter>(), nullptr);
    EXPECT_TRUE(listedUnset("test greeter"));
}
