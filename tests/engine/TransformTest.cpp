/*
 * Checks how transforms combine down a hierarchy, what re-parenting keeps, and how siblings are
 * ordered. There is no fixture, so each test calls Engine::reset itself at its start and end.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldFromLocalThroughParents) {
    Engine::reset();
    auto* p = GameObject::New("p");
    auto* c = GameObject::New("c", p->transform());
    p->transform()->setLocalPosition({10, 0, 0});
    p->transform()->setLocalScale({2, 2, 1});
    p->transform()->setLocalEulerAngles({0, 0, 90});
    c->transform()->setLocalPosition({1, 0, 0});
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved by
    // the parent to (10, 2, 0).
    expectNear(c->transform()->position(), {10, 2, 0});
    expectNear(c->transform()->lossyScale(), {2, 2, 1});
    EXPECT_NEAR(c->transform()->rotation().eulerAngles().z, 90, 1e-3);
    c->transform()->setPosition({10, 4, 0});
    // The same steps undone: (10, 4, 0) less the parent's position is (0, 4, 0), turned back (4,
    // 0, 0), halved (2, 0, 0).
    expectNear(c->transform()->localPosition(), {2, 0, 0});
    // Re-parenting with the world position kept.
    c->transform()->SetParent(nullptr, true);
    expectNear(c->transform()->localPosition(), {10, 4, 0});
    expectNear(c->transform()->localScale(), {2, 2, 1});
    Engine::reset();
}

TEST(TransformTest, SiblingOrderAndCycles) {
    Engine::reset();
    auto* p = GameObject::New("p");
    auto* a = GameObject::New("a", p->transform());
    auto* b = GameObject::New("b", p->transform());
    // Moving b to the front pushes a from index 0 to 1.
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    p->transform()->SetParent(a->transform());  // refused: a is below p
    EXPECT_EQ(p->transform()->parent(), nullptr);
    Engine::reset();
}

}  // namespace
