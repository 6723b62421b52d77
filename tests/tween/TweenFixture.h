#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "tween/Tweens.h"

// Every test starts from a fresh engine (which drops all tweens) and drives the
// clock by hand.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        tween::setDefaultEase(tween::Ease::OutQuad);
    }
    void TearDown() override { engine::Engine::reset(); }

    static void step(float dt) { engine::Engine::step(dt); }
};

// A UI-like object with the members the shortcuts use, and a liveness token.
struct FakeWidget {
    float x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, alpha_ = 1, rotation_ = 0, w_ = 100, h_ = 50;
    int writes = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);

    std::weak_ptr<const void> aliveToken() const { return life; }
    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v, ++writes; }
    void setY(float v) { y_ = v, ++writes; }
    void setXY(float a, float b) { x_ = a, y_ = b, ++writes; }
    float scaleX() const { return sx_; }
    float scaleY() const { return sy_; }
    void setScale(float a, float b) { sx_ = a, sy_ = b, ++writes; }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a, ++writes; }
    float rotation() const { return rotation_; }
    void setRotation(float r) { rotation_ = r, ++writes; }
    float width() const { return w_; }
    float height() const { return h_; }
    void setSize(float a, float b) { w_ = a, h_ = b, ++writes; }
};
