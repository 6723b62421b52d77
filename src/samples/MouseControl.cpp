/*
 * Draws a trail behind the pressed pointer and cuts what lies under it. Update turns button
 * changes into two flags, and drawLine reads them in the same frame to start, extend or clear the
 * trail. Each new point goes through savePoint, which also casts the rays that send "OnCut".
 */
#include "samples/MouseControl.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/MessageReceiver.h"
#include "engine/MouseInput.h"
#include "engine/Physics.h"

void MouseControl::Update() {
    if (engine::MouseInput::GetMouseButtonDown(0)) {
        firstDonwFlag = true;
        pressFlag = true;
        if (asound) asound->Play();
    }
    // Tested before drawing, so a press and release within one frame adds no point.
    if (engine::MouseInput::GetMouseButtonUp(0)) pressFlag = false;
    drawLine();
}

engine::Vector3 MouseControl::pointerInWorld() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint(engine::MouseInput::mousePosition()) : engine::Vector3{};
}

void MouseControl::drawLine() {
    if (firstDonwFlag) {
        firstDonwFlag = false;
        mBeforePoint = mLaterPoint = pointerInWorld();
        posCount = 0;
    }
    if (pressFlag) {
        mLaterPoint = pointerInWorld();
        savePoint(mLaterPoint);
    } else {
        mPositions.fill({});
    }
    if (mLineRenderer) mLineRenderer->SetPositions({mPositions.begin(), mPositions.end()});
}

void MouseControl::savePoint(engine::Vector3 p) {
    p.z = 0;
    if (posCount < MAX_POINT) {
        // The unused tail is filled with the newest point, so the line ends at the pointer; the
        // first point fills the whole array.
        for (int i = posCount; i < MAX_POINT; ++i)
            mPositions[static_cast<size_t>(i)] = p;
        ++posCount;
    } else {
        // Once full, the points move down one place: the oldest is lost and the last slot is free
        // for the new one.
        for (int i = 0; i < MAX_POINT - 1; ++i)
            mPositions[static_cast<size_t>(i)] = mPositions[static_cast<size_t>(i) + 1];
        mPositions[MAX_POINT - 1] = p;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The whole trail is tested again with each new point, so one object can be hit many times;
    // FruitControl's dead flag makes the repeats harmless.
    for (const engine::Vector3& point : mPositions) {
        engine::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(point));
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
            engine::GameObject* go = hit.collider->gameObject();
            engine::Debug::Log("hit obj is : " + go->name());
            engine::SendMessage(go, "OnCut", engine::SendMessageOptions::DontRequireReceiver);
        }
    }
}
