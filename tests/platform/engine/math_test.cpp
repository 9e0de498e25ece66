/*
 * Checks the smoothing, interpolation, colour and rotation helpers against values worked out by
 * hand. SmoothDamp moves a value towards a target and keeps its velocity in a variable of the
 * caller, which has to be passed back in at the next step. The float form is checked first, and
 * its results then serve as the measure for the vector form. The rotation checks fix the meaning
 * of the axes and the sign of the angles.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/engine/math.h"

using namespace Engine;

namespace {
// As maxSpeed this means no cap on the speed.
constexpr float inf = std::numeric_limits<float>::infinity();
// Worked by hand: smoothTime 1 s, dt 0.1 s gives omega 2, x 0.2 and
// e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108.
constexpr double e = 1.0 / 1.22108;
}  // namespace

TEST(SmoothDamp, FloatMatchesHandWorkedSteps) {
    struct Case {
        const char* name;
        float current, target, velocity, smoothTime, maxSpeed, dt;
        double expected, expectedVelocity;
    };
    // In "no overshoot" the change is -0.01 and temp is (5 + 20 * -0.01) * 0.1 = 0.48, which gives
    // the 0.47 below.
    const Case cases[] = {
        // change -10, temp (0 + 2 * -10) * 0.1 = -2; v = (0 - 2 * -2) e; out = 10 + (-10 - 2) e
        {"from rest", 0.0f, 10.0f, 0.0f, 1.0f, inf, 0.1f, 10.0 - 12.0 * e, 4.0 * e},
        // max change 2 * 1 = 2: target becomes 2; temp -0.4; v = 0.8 e; out = 2 - 2.4 e
        {"speed capped", 0.0f, 10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 2.0 - 2.4 * e, 0.8 * e},
        // mirror image of "from rest"
        {"downwards", 10.0f, 0.0f, 0.0f, 1.0f, inf, 0.1f, 12.0 * e, -4.0 * e},
        // omega 20, x 2, e' = 1 / 6.8; out = 10 + 0.47 / 6.8 > 10: clamped, velocity 0
        {"no overshoot", 9.99f, 10.0f, 5.0f, 0.1f, inf, 0.1f, 10.0, 0.0},
        {"no time passes", 3.0f, 10.0f, 1.5f, 1.0f, inf, 0.0f, 3.0, 1.5},
        {"at the target", 10.0f, 10.0f, 0.0f, 1.0f, inf, 0.1f, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SmoothDamp writes the new velocity back through this argument, so each case needs a copy
        // that can change.
        float v = c.velocity;
        float out = SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(out, c.expected, 1e-5);
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5);
    }
}

TEST(SmoothDamp, ReachesTheTargetWithoutOvershooting) {
    float x = 0.0f, v = 0.0f;
    float previous = x;
    // 300 steps of 1/30 s make 10 s, over thirty times the smooth time of 0.3 s, which is ample to
    // settle.
    for (int i = 0; i < 300; ++i) {
        x = SmoothDamp(x, 5.0f, v, 0.3f, inf, 1.0f / 30.0f);
        ASSERT_LE(x, 5.0f);
        // The value may not fall back either: with a fixed target and a start from rest the
        // approach goes one way.
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 5.0f, 1e-4);
}

TEST(SmoothDamp, VectorFollowsTheFloatFormulaAlongTheDirection) {
    // Along (3, 4, 0) / 5 at distance 10 the vector form is the float form scaled.
    Vector3 v{0.0f};
    Vector3 out = SmoothDamp(Vector3{0.0f}, Vector3{6.0f, 8.0f, 0.0f}, v, 1.0f, inf, 0.1f);
    double along = 10.0 - 12.0 * e;
    EXPECT_NEAR(out.x, 0.6 * along, 1e-5);
    EXPECT_NEAR(out.y, 0.8 * along, 1e-5);
    EXPECT_NEAR(out.z, 0.0, 1e-6);
    EXPECT_NEAR(v.x, 0.6 * 4.0 * e, 1e-5);
    EXPECT_NEAR(v.y, 0.8 * 4.0 * e, 1e-5);

    // The speed cap limits the length of the change, not each axis.
    Vector3 capped{0.0f};
    // The cap is 2 * 1 = 2 on a change of length 10. Capping each axis by itself would let (2, 2)
    // through, a length of about 2.83.
    out = SmoothDamp(Vector3{0.0f}, Vector3{6.0f, 8.0f, 0.0f}, capped, 1.0f, 2.0f, 0.1f);
    double cappedAlong = 2.0 - 2.4 * e;
    EXPECT_NEAR(glm::length(out), cappedAlong, 1e-5);

    Vector3 near{0.0f, 0.0f, 5.0f};
    out = SmoothDamp(Vector3{0.0f, 0.0f, 9.99f}, Vector3{0.0f, 0.0f, 10.0f}, near, 0.1f, inf, 0.1f);
    // Exact comparison: on an overshoot the result is the target itself and the velocity becomes
    // zero.
    EXPECT_EQ(out, (Vector3{0.0f, 0.0f, 10.0f}));
    EXPECT_EQ(near, Vector3{0.0f});
}

TEST(MathHelpers, LerpAndClamp) {
    EXPECT_FLOAT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Clamp01(1.5f), 1.0f);
    // NaN fails ordinary comparisons, so a plain clamp could hand it on; here it comes out as 0.
    EXPECT_FLOAT_EQ(Clamp01(std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    // A factor of 3 is clamped to 1, so the result stops at the end value; LerpUnclamped runs on
    // past it.
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends would mean a division by zero; the answer is 0 instead.
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(Lerp(Vector3{0.0f}, Vector3{2.0f, 4.0f, 6.0f}, 0.5f), (Vector3{1.0f, 2.0f, 3.0f}));
    Color c = Lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0, 1}, 0.5f);
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.0f, 0.5f}));
    // 0.5 * 255 = 127.5 is rounded up to 128, and channels outside 0 to 1 are clamped first.
    EXPECT_EQ(ToColor32(Color{1.0f, 0.5f, -1.0f, 2.0f}), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(ToColor(Color32{255, 0, 51, 255}), (Color{1.0f, 0.0f, 0.2f, 1.0f}));
}

TEST(MathHelpers, RotationsUseRightUpForwardAxes) {
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(Euler({0, 90, 0}) * Vectors::Forward, Vectors::Right));
    // A negative angle about the right axis tips forward upwards.
    EXPECT_TRUE(near(Euler({-90, 0, 0}) * Vectors::Forward, Vectors::Up));
    EXPECT_TRUE(near(AngleAxis(90, Vectors::Forward) * Vectors::Right, Vectors::Up));
    Vector3 angles = EulerAngles(Euler({10, 20, 30}));
    EXPECT_NEAR(angles.x, 10, 1e-3);
    EXPECT_NEAR(angles.y, 20, 1e-3);
    EXPECT_NEAR(angles.z, 30, 1e-3);
    // The direction need not have unit length; the result is compared with the normalized one.
    Quaternion look = LookRotation({1, 0, 1});
    EXPECT_TRUE(near(look * Vectors::Forward, glm::normalize(Vector3{1, 0, 1})));
    EXPECT_TRUE(near(look * Vectors::Up, Vectors::Up));
    EXPECT_TRUE(near(LookRotation({0, 1, 0}) * Vectors::Forward, Vectors::Up));  // up parallel: still valid
}

TEST(SmoothDamp, ANegativeSpeedLimitHoldsStill) {
    float v = 0.0f;
    // With a negative limit the largest change, -1 * 0.3, is no usable length; the current value
    // has to come back exactly, not drift away from the target.
    EXPECT_EQ(Engine::SmoothDamp(2.0f, 5.0f, v, 0.3f, -1.0f, 1.0f / 30.0f), 2.0f);
    Engine::Vector3 vv{0.0f};
    EXPECT_EQ(Engine::SmoothDamp(Engine::Vector3{2.0f, 0.0f, 0.0f}, Engine::Vector3{5.0f, 0.0f, 0.0f}, vv, 0.3f, -1.0f, 1.0f / 30.0f),
              (Engine::Vector3{2.0f, 0.0f, 0.0f}));
}
