#pragma once

// The benchmark shapes decoded by hand on protozero, as one would write it without the codec: a
// switch on the tag per record, no checks beyond protozero's own.
#include <protozero/data_view.hpp>

#include <cstdint>

#include "BenchRecords.h"

namespace bench {

void decodeByHand(SpinResult& out, protozero::data_view bytes);
void decodeByHand(LobbyLoginReply& out, protozero::data_view bytes);

// Visits every field, nested records included, building nothing: the floor under any decoder.
// Answers a sum of what it saw so that the visit cannot be optimised away.
std::uint64_t walkSpinResult(protozero::data_view bytes);
std::uint64_t walkLobbyReply(protozero::data_view bytes);

}  // namespace bench
