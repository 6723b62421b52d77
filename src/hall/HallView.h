#pragma once

// The lobby screen: a plain object the lobby scene makes when it first shows the lobby panel and
// disposes at logout or when the scene ends.
class HallView {
public:
    HallView();
    virtual ~HallView();
    HallView(const HallView&) = delete;
    HallView& operator=(const HallView&) = delete;

    virtual void Dispose();
};
