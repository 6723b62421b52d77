// Decodes arbitrary bytes as an envelope and as the records it carries; a decoded record must
// round-trip byte for byte, and nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzRecords.h"
#include "wire/MessageVO.h"
#include "wire/ProtoBytes.h"
#include "wire/ServerInfoVO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    checkRoundTrip<MessageVO>(bytes);
    checkRoundTrip<FuzzStage>(bytes);
    (void)ProtoBytes::BytesToProto<MessageVO>(bytes, true);

    auto msg = net::decode<MessageVO>(bytes);
    if (msg.ok()) {
        const auto again = net::decode<MessageVO>(net::encode(*msg));
        if (!again.ok() || *again != *msg) std::abort();
        if (msg->data) {
            for (const auto& element : msg->data->data) {
                checkRoundTrip<ParamVO>(element);
                checkRoundTrip<ServerInfoVO>(element);
                checkRoundTrip<FuzzStage>(element);
            }
        }
    }
    return 0;
}
