#include "assets/ClientVersionLoader.h"

#include <string>
#include <utility>

#include "assets/ClientTempProxy.h"
#include "assets/ContentRequest.h"
#include "config/LocalDBMgr.h"
#include "core/AppConst.h"

namespace {

// The routine keeps only the loader's liveness, never the loader: it may be replaced while the
// request is in flight.
engine::Routine fetchClientVersion(std::string url, std::shared_ptr<bool> alive, LoadComplete completeFunc,
                                   LoadError errorFunc) {
    std::shared_ptr<engine::WebRequest> request = contentRequest(url);
    request->SendWebRequest();
    // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
    engine::WaitUntil fetched{[request] { return request->isDone(); }};
    co_await fetched;
    if (*alive) {
        if (!request->error().empty()) {
            if (errorFunc) errorFunc(url, request->error());
        } else if (!LocalDB::LocalDBMgr::LoadXMLContent<ClientTempProxy, ClientTempData>(request->text())) {
            // The reason is logged (and shown) by the table reader.
            if (errorFunc)
                errorFunc(url, AppConst::CLIENT_VERSION_XML + " does not read as the client-version table");
        } else if (completeFunc) {
            completeFunc(url);
        }
    }
    request->Dispose();
}

}  // namespace

engine::Routine ClientVersionLoader::Load(LoadComplete completeFunc, LoadError errorFunc) {
    return fetchClientVersion(AppConst::HTTP_CLIENT_VERSION_XML(), alive_, std::move(completeFunc),
                              std::move(errorFunc));
}
