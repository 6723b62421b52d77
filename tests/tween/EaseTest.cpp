/*
 * Checks the easing curves at the quarter points along two paths: directly through evaluate, and
 * through running tweens moved by the hand-driven clock, so a fault in one path can be told from a
 * fault in the other. One test walks the table in step with the clock. The other covers numbers,
 * names, clamping and the moment at which a tween takes the default ease, a setting all tweens
 * share and the fixture puts back to OutQuad before each test.
 */
#include <array>
#include <vector>

#include "TweenFixture.h"

using tween::Ease;

namespace {

// Element k of at belongs to the time reached after step k + 1, so the column order is tied to the
// stepping loop of the first test.
struct EaseRow {
    Ease ease;
    std::array<float, 3> at;  // progress at t = 0.25, 0.5, 0.75
};

// Worked out independently from the curves' closed forms (overshoot 1.70158).
const std::vector<EaseRow> kEaseTable = {
    {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},
    {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},
};

}  // namespace

TEST_F(TweenTest, EveryEaseFollowsItsCurveThroughARunningTween) {
    // One 0 -> 100 tween per ease, all advanced by the engine clock together.
    std::vector<float> values(kEaseTable.size(), 0.0f);
    // The tweens write through these addresses later, so values has its full size beforehand and
    // must not grow while they run.
    for (size_t i = 0; i < kEaseTable.size(); ++i)
        tween::to(&values[i], 100.0f, 1.0f).setEase(kEaseTable[i].ease);

    for (int k = 0; k < 3; ++k) {
        step(0.25f);
        for (size_t i = 0; i < kEaseTable.size(); ++i) {
            const auto& row = kEaseTable[i];
            SCOPED_TRACE(std::string(tween::easeName(row.ease)) + " at step " + std::to_string(k + 1));
            // Six decimals in the table can be off by 5e-7 from rounding alone. The tween's
            // tolerance below is this one times its range of 100.
            EXPECT_NEAR(tween::evaluate(row.ease, 0.25f * (k + 1)), row.at[k], 2e-6);
            EXPECT_NEAR(values[i], 100.0f * row.at[k], 2e-4);
        }
    }
    step(0.25f);
    for (size_t i = 0; i < kEaseTable.size(); ++i) {
        SCOPED_TRACE(std::string(tween::easeName(kEaseTable[i].ease)));
        EXPECT_EQ(values[i], 100.0f);  // exactly the end value
        EXPECT_EQ(tween::evaluate(kEaseTable[i].ease, 0.0f), 0.0f);
        EXPECT_NEAR(tween::evaluate(kEaseTable[i].ease, 1.0f), 1.0f, 1e-6);
    }
    EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, EaseNumbersNamesAndTheDefault) {
    // Content stores eases by number: 6 is the quadratic ease-out.
    EXPECT_EQ(tween::easeFromNumber(6), Ease::OutQuad);
    EXPECT_EQ(tween::easeFromNumber(27), Ease::OutBack);
    // 23 lies between numbers that are valid, so an upper bound alone would not refuse it.
    EXPECT_EQ(tween::easeFromNumber(23), std::nullopt);
    EXPECT_EQ(tween::easeFromNumber(99), std::nullopt);
    for (const auto& row : kEaseTable)
        EXPECT_EQ(tween::easeFromName(tween::easeName(row.ease)), row.ease);
    EXPECT_EQ(tween::easeFromName("Bogus"), std::nullopt);
    // Out-of-range input is clamped, not extrapolated.
    EXPECT_EQ(tween::evaluate(Ease::InQuad, -3.0f), 0.0f);
    EXPECT_EQ(tween::evaluate(Ease::InQuad, 7.0f), 1.0f);

    float a = 0, b = 0, c = 0;
    EXPECT_EQ(tween::to(&a, 1.0f, 1.0f).ease(), Ease::OutQuad);  // the layer's default
    tween::setDefaultEase(Ease::Linear);
    tween::to(&b, 1.0f, 1.0f);
    tween::setDefaultEase(Ease::InQuad);
    tween::to(&c, 1.0f, 1.0f).setEase(Ease::Unset);  // the default as it is now
    // Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75, Linear 0.5 and InQuad 0.25. So b kept the
    // default from when it was made, not from its first step.
    step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.25f);

    tween::setDefaultEase(static_cast<Ease>(23));  // not a curve: back to OutQuad
    EXPECT_EQ(tween::defaultEase(), Ease::OutQuad);
}
