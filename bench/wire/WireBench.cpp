// The record codec against protobuf's generated classes and a hand-written protozero decoder, on
// the same bytes in one run, for two shapes: a spin result and a lobby login reply.
//
//     bench_wire --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//                --benchmark_format=json > wire.json
//
// Cases are named <what>/<how>/<shape>. A ratio is the median cpu_time of the codec's case over
// the median of the other case, same shape, same run: Decode/Codec/spin over
// Decode/ProtobufReused/spin (and over Decode/ProtobufArena/spin, Decode/Protozero/spin), and
// Encode/Codec/spin over Encode/Protobuf/spin. Below 1 the codec is the faster. Each case has the
// encoded size as its wire_bytes counter.
//
// Before any case runs, the program checks that all of them work on the same values (see
// checkShape) and exits with status 1 if they do not.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>
#include <google/protobuf/stubs/common.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "BenchRecords.h"
#include "BenchRecords.pb.h"
#include "HandDecode.h"
#include "RecordMirror.h"
#include "wire/WireCodec.h"

namespace {

struct Spin {
    using Record = bench::SpinResult;
    using Message = benchpb::SpinResult;
    static constexpr const char* kName = "spin";
    static constexpr const char* kTitle = "spin result";
    static Record make() { return bench::makeSpinResult(); }
    static std::uint64_t walk(protozero::data_view v) { return bench::walkSpinResult(v); }
};

struct Lobby {
    using Record = bench::LobbyLoginReply;
    using Message = benchpb::LobbyLoginReply;
    static constexpr const char* kName = "lobby";
    static constexpr const char* kTitle = "lobby login reply";
    static Record make() { return bench::makeLobbyReply(); }
    static std::uint64_t walk(protozero::data_view v) { return bench::walkLobbyReply(v); }
};

// The values, their encoding by the codec, and a message built from the same values.
template <class S>
struct Fixture {
    typename S::Record record = S::make();
    std::string bytes = net::encode(record);
    typename S::Message message = [this] {
        typename S::Message m;
        bench::toMessage(record, &m);
        return m;
    }();
};

template <class S>
const Fixture<S>& fixture() {
    static const Fixture<S> f;
    return f;
}

protozero::data_view viewOf(const std::string& s) {
    return {s.data(), s.size()};
}

// Where two byte strings first differ, for a message that can be acted on.
std::string firstByteDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "first difference at byte " + std::to_string(i) + " (" + std::to_string(a.size()) + " against " +
           std::to_string(b.size()) + " bytes)";
}

// Throws with the first disagreement between the ways of reading and writing the shape's bytes.
template <class S>
void checkShape() {
    using Record = typename S::Record;
    using Message = typename S::Message;
    const auto fail = [](const std::string& what) {
        throw bench::MirrorError(std::string(S::kTitle) + ": " + what);
    };

    bench::checkSchema<Record>(Message::descriptor());
    const Fixture<S>& f = fixture<S>();

    const auto codec = net::decode<Record>(f.bytes);
    if (!codec.ok()) fail("the codec cannot decode its own bytes: " + codec.error());
    if (auto d = bench::firstDifference(*codec, f.record); !d.empty())
        fail("the codec's decode differs from the values it encoded at " + d);

    // protobuf reads the codec's bytes as the codec does, in both forms the cases use
    Message reused;
    if (!reused.ParseFromArray(f.bytes.data(), static_cast<int>(f.bytes.size())))
        fail("protobuf cannot parse the codec's bytes");
    Record fromReused;
    bench::fromMessage(reused, fromReused);
    if (auto d = bench::firstDifference(fromReused, *codec); !d.empty())
        fail("protobuf's parse differs from the codec's decode at " + d);
    {
        google::protobuf::Arena arena;
        auto* m = google::protobuf::Arena::CreateMessage<Message>(&arena);
        if (!m->ParseFromArray(f.bytes.data(), static_cast<int>(f.bytes.size())))
            fail("protobuf cannot parse the codec's bytes on an arena");
        Record fromArena;
        bench::fromMessage(*m, fromArena);
        if (auto d = bench::firstDifference(fromArena, *codec); !d.empty())
            fail("protobuf's arena parse differs from the codec's decode at " + d);
    }

    // and writes the same values to the same bytes
    if (const std::string out = f.message.SerializeAsString(); out != f.bytes)
        fail("protobuf's serialization of the values differs from the codec's: " +
             firstByteDifference(out, f.bytes));
    if (const std::string out = reused.SerializeAsString(); out != f.bytes)
        fail("protobuf's serialization of its parse differs from the codec's: " +
             firstByteDifference(out, f.bytes));
    std::string into;  // cleared, not new, as the reused-string case writes it
    net::encodeTo(into, f.record);
    into.clear();
    net::encodeTo(into, f.record);
    if (into != f.bytes)
        fail("the codec encodes into a used string differently: " + firstByteDifference(into, f.bytes));

    Record byHand;
    bench::decodeByHand(byHand, viewOf(f.bytes));
    if (auto d = bench::firstDifference(byHand, *codec); !d.empty())
        fail("the hand-written decoder differs from the codec's decode at " + d);

    std::fprintf(stderr, "%s: %zu bytes\n", S::kTitle, f.bytes.size());
}

void finish(benchmark::State& state, std::size_t bytes) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["wire_bytes"] = static_cast<double>(bytes);
}

// ---- decoding ----

// A fresh record each time, as the client decodes every message it receives.
template <class S>
void decodeCodec(benchmark::State& state) {
    const std::string& bytes = fixture<S>().bytes;
    for (auto _ : state) {
        auto r = net::decode<typename S::Record>(bytes);
        benchmark::DoNotOptimize(r);
    }
    finish(state, bytes.size());
}

template <class S>
void decodeProtozero(benchmark::State& state) {
    const std::string& bytes = fixture<S>().bytes;
    for (auto _ : state) {
        typename S::Record r;
        bench::decodeByHand(r, viewOf(bytes));
        benchmark::DoNotOptimize(r);
    }
    finish(state, bytes.size());
}

template <class S>
void walkProtozero(benchmark::State& state) {
    const std::string& bytes = fixture<S>().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(S::walk(viewOf(bytes)));
    finish(state, bytes.size());
}

// One message for the whole loop: each parse clears it first but keeps what it allocated.
template <class S>
void decodeProtobufReused(benchmark::State& state) {
    const std::string& bytes = fixture<S>().bytes;
    typename S::Message m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        benchmark::DoNotOptimize(m);
    }
    finish(state, bytes.size());
}

// The plain arena form: a new arena and message each time, all freed at once when it goes. One
// arena kept across the loop and Reset() after each parse measured the same.
template <class S>
void decodeProtobufArena(benchmark::State& state) {
    const std::string& bytes = fixture<S>().bytes;
    for (auto _ : state) {
        google::protobuf::Arena arena;
        auto* m = google::protobuf::Arena::CreateMessage<typename S::Message>(&arena);
        benchmark::DoNotOptimize(m->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        benchmark::DoNotOptimize(m);
    }
    finish(state, bytes.size());
}

// ---- encoding ----

// Both return a fresh string each time.
template <class S>
void encodeCodec(benchmark::State& state) {
    const Fixture<S>& f = fixture<S>();
    for (auto _ : state) {
        std::string out = net::encode(f.record);
        benchmark::DoNotOptimize(out);
    }
    finish(state, f.bytes.size());
}

template <class S>
void encodeProtobuf(benchmark::State& state) {
    const Fixture<S>& f = fixture<S>();
    for (auto _ : state) {
        std::string out;
        f.message.SerializeToString(&out);
        benchmark::DoNotOptimize(out);
    }
    finish(state, f.bytes.size());
}

// Both write into one string kept across the loop, so neither allocates after the first time.
template <class S>
void encodeCodecReusedString(benchmark::State& state) {
    const Fixture<S>& f = fixture<S>();
    std::string out;
    for (auto _ : state) {
        out.clear();
        net::encodeTo(out, f.record);
        benchmark::DoNotOptimize(out);
    }
    finish(state, f.bytes.size());
}

template <class S>
void encodeProtobufReusedString(benchmark::State& state) {
    const Fixture<S>& f = fixture<S>();
    std::string out;
    for (auto _ : state) {
        f.message.SerializeToString(&out);
        benchmark::DoNotOptimize(out);
    }
    finish(state, f.bytes.size());
}

template <class S>
void registerShape() {
    const std::string shape = std::string("/") + S::kName;
    benchmark::RegisterBenchmark(("Decode/Codec" + shape).c_str(), decodeCodec<S>);
    benchmark::RegisterBenchmark(("Decode/ProtobufReused" + shape).c_str(), decodeProtobufReused<S>);
    benchmark::RegisterBenchmark(("Decode/ProtobufArena" + shape).c_str(), decodeProtobufArena<S>);
    benchmark::RegisterBenchmark(("Decode/Protozero" + shape).c_str(), decodeProtozero<S>);
    benchmark::RegisterBenchmark(("Walk/Protozero" + shape).c_str(), walkProtozero<S>);
    benchmark::RegisterBenchmark(("Encode/Codec" + shape).c_str(), encodeCodec<S>);
    benchmark::RegisterBenchmark(("Encode/Protobuf" + shape).c_str(), encodeProtobuf<S>);
    benchmark::RegisterBenchmark(("Encode/CodecReusedString" + shape).c_str(), encodeCodecReusedString<S>);
    benchmark::RegisterBenchmark(("Encode/ProtobufReusedString" + shape).c_str(),
                                 encodeProtobufReusedString<S>);
}

}  // namespace

int main(int argc, char** argv) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Stderr only: stdout may be the JSON report.
    try {
        checkShape<Spin>();
        checkShape<Lobby>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_wire: check failed: %s\n", e.what());
        return 1;
    }

    registerShape<Spin>();
    registerShape<Lobby>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    google::protobuf::ShutdownProtobufLibrary();
    return 0;
}
