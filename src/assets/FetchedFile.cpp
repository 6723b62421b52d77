/*
 * Sees one web request through from waiting to release, as a coroutine that reports the outcome to
 * at most one of its two callbacks.
 */
#include "assets/FetchedFile.h"

engine::Routine fetchedFile(std::shared_ptr<engine::WebRequest> request, std::shared_ptr<bool> alive,
                            LoadError errorFunc, std::function<void(const engine::WebRequest&)> take) {
    if (!request) {
        if (errorFunc) errorFunc("", "no request");
        co_return;
    }
    // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
    engine::WaitUntil fetched{[request] { return request->isDone(); }};
    co_await fetched;
    if (*alive) {
        if (!request->error().empty()) {
            if (errorFunc) errorFunc(request->url(), request->error());
        } else if (request->isDone() && request->downloadProgress() >= 1.0f) {
            take(*request);
        }
    }
    // Reached on a dead `alive` too, so the request is released either way; `take` must copy what
    // it needs before returning.
    request->Dispose();
}
