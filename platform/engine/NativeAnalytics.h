#pragma once

namespace engine {

// The phone's analytics service. Nothing is reported here; the calls are counted
// so the app's use of them can be checked.
class NativeAnalytics {
public:
    static void stop() { ++stops_; }
    static void resume() { ++resumes_; }
    static int stops() { return stops_; }
    static int resumes() { return resumes_; }
    static void reset() { stops_ = resumes_ = 0; }

private:
    static inline int stops_ = 0;
    static inline int resumes_ = 0;
};

}  // namespace engine
