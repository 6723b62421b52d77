/*
 * Decodes a spin result and a lobby login reply from their wire bytes into records, and can also
 * walk the same bytes to a single number without building a record. Each fill loops over the
 * fields of one record, stores the tags it knows, skips the rest and hands the view of a nested
 * record to the fill for that type, so the calls descend as the message nests. The walk makes the
 * same descent, guided by a table of shapes in place of typed records. In both, the value of a
 * field must be read or skipped before next() is called again.
 */
#include "HandDecode.h"

#include <protozero/pbf_reader.hpp>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace bench {
namespace {

using protozero::data_view;
using protozero::pbf_reader;
using protozero::pbf_wire_type;

// ---- spin result ----

void fill(Cell& c, data_view v) {
    // The reader only points into v and copies nothing. next() decodes the key of the following
    // field and answers false at the end of the view, so an empty view leaves the record as it
    // was. When a tag of a single value occurs twice, the later value overwrites the earlier one.
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                // get_string copies the bytes out, so the text does not depend on the input buffer
                // afterwards.
                c.symbols = r.get_string();
                break;
            case 2:
                c.type = r.get_int32();
                break;
            case 3:
                c.wildDouble = r.get_int32();
                break;
            case 4:
                c.pengFX = r.get_int32();
                break;
            case 5:
                c.eleIndex = r.get_int32();
                break;
            case 6:
                c.param = r.get_string();
                break;
            default:
                // An unknown field still has to be stepped over: without the skip, next() would
                // take the bytes of its value for the key of another field.
                r.skip();
        }
    }
}

// A tag absent from v leaves its member untouched, so the defaults of a fresh record show through,
// while a reused record would keep its old values. winMoney travels as text, unlike the numeric
// winRate.
void fill(WinLine& l, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                l.symbols = r.get_string();
                break;
            case 2:
                l.elementNum = r.get_int32();
                break;
            case 3:
                l.winRate = r.get_int32();
                break;
            case 4:
                l.element1Index = r.get_int32();
                break;
            case 5:
                l.element2Index = r.get_int32();
                break;
            case 6:
                l.element3Index = r.get_int32();
                break;
            case 7:
                l.element4Index = r.get_int32();
                break;
            case 8:
                l.element5Index = r.get_int32();
                break;
            case 9:
                l.winMoney = r.get_string();
                break;
            default:
                r.skip();
        }
    }
}

void fill(CollectEntry& c, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                c.symbols = r.get_string();
                break;
            case 2:
                c.num = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

// The five lists differ only in their tag, so one table replaces five equal cases. Cells of
// different reels may come interleaved: each is appended to its own list, and order is kept within
// a list.
void fill(ReelWindow& w, data_view v) {
    pbf_reader r{v};
    // The position in this array is the tag less one, so the order matters: tag 3 picks reels[2],
    // which is element3s.
    std::vector<Cell>* reels[] = {&w.element1s, &w.element2s, &w.element3s, &w.element4s, &w.element5s};
    while (r.next()) {
        // The tag is read first: debug builds of protozero zero it once the value has been read.
        const auto tag = r.tag();
        // The range test comes before the subtraction and keeps the index within 0 to 4.
        if (tag >= 1 && tag <= 5) {
            // The new cell is filled in place. The two arguments may be evaluated in either order,
            // which is harmless because neither depends on the other.
            fill(reels[tag - 1]->emplace_back(), r.get_view());
        } else {
            r.skip();
        }
    }
}

// Single nested records are created on first sight and merged into later, while lists grow by one
// element per occurrence. Tags 1, 2, 3, 4 and 7 are nested here and have to agree with kStage,
// which the walk uses.
void fill(Stage& s, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                // Created only if absent, as protobuf merges repeated occurrences of a single
                // nested field. An unconditional emplace would throw away what an earlier
                // occurrence had filled in.
                if (!s.slotsLineTable) s.slotsLineTable.emplace();
                fill(*s.slotsLineTable, r.get_view());
                break;
            case 2:
                fill(s.slotsRewardLines.emplace_back(), r.get_view());
                break;
            case 3:
                fill(s.specElements.emplace_back(), r.get_view());
                break;
            case 4:
                // kStage gives this field the shape of a stage again, so stages can nest inside
                // stages. The descent ends at a stage whose bytes carry no field 4.
                if (!s.slotsGameVO) s.slotsGameVO.emplace();
                fill(*s.slotsGameVO, r.get_view());
                break;
            case 5:
                s.otherFreeGameTimes = r.get_int32();
                break;
            case 6:
                s.winPoints = r.get_int64();
                break;
            case 7:
                fill(s.collectElements.emplace_back(), r.get_view());
                break;
            case 8:
                // A repeated number may arrive packed, many values in one length-delimited field,
                // or unpacked, one varint per field, and a protobuf parser has to take both. The
                // forms may even mix: a packed 3, 5 followed by a single 7 gives 3, 5, 7.
                if (r.wire_type() == pbf_wire_type::length_delimited) {
                    for (auto x : r.get_packed_int32())
                        s.reelStops.push_back(x);
                } else {
                    s.reelStops.push_back(r.get_int32());
                }
                break;
            default:
                r.skip();
        }
    }
}

// Holds the whole reply, with tags 1 to 22. Only 7 and 18 are nested, the same two that
// kSpinResult lists; a new nested tag needs an entry there too.
void fill(SpinResult& s, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                s.userId = r.get_string();
                break;
            case 2:
                s.points = r.get_int64();
                break;
            case 3:
                s.vip = r.get_int64();
                break;
            case 4:
                s.vipPoint = r.get_int64();
                break;
            case 5:
                s.level = r.get_int64();
                break;
            case 6:
                s.levelPoint = r.get_int64();
                break;
            case 7:
                if (!s.slotsGame) s.slotsGame.emplace();
                fill(*s.slotsGame, r.get_view());
                break;
            case 8:
                s.winPoints = r.get_int64();
                break;
            case 9:
                s.isBouns = r.get_int32();
                break;
            case 10:
                s.isFree = r.get_int32();
                break;
            case 11:
                s.isJackPot = r.get_int32();
                break;
            case 12:
                s.bounsTimes = r.get_int32();
                break;
            case 13:
                s.freeTimes = r.get_int32();
                break;
            case 14:
                s.jackPottimes = r.get_int32();
                break;
            case 15:
                s.totalWinPoint = r.get_int64();
                break;
            case 16:
                s.isBurts = r.get_int32();
                break;
            case 17:
                s.burtsNeedJabe = r.get_int32();
                break;
            case 18:
                // This list belongs to the result itself and is separate from the collectElements
                // that a stage fills from its own field 7.
                fill(s.collectElements.emplace_back(), r.get_view());
                break;
            case 19:
                s.data = r.get_string();
                break;
            case 20:
                s.jabe = r.get_int64();
                break;
            case 21:
                s.betNum = r.get_int64();
                break;
            case 22:
                s.respinTimes = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

// ---- lobby login reply ----

void fill(JackpotInfoVO& j, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                j.jackpotId = r.get_int32();
                break;
            case 2:
                j.type = r.get_int32();
                break;
            case 3:
                j.rewardPoint = r.get_int64();
                break;
            case 4:
                j.oldRewardPoint = r.get_int64();
                break;
            default:
                r.skip();
        }
    }
}

void fill(JackpotInfosVO& j, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        if (r.tag() == 1) {
            // The element is appended before its bytes are decoded, so an entry of zero length
            // still counts: three empty ones give three default elements.
            fill(j.jackpotInfos.emplace_back(), r.get_view());
        } else {
            r.skip();
        }
    }
}

void fill(LuckPanConfigVO& c, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                c.id = r.get_int64();
                break;
            case 2:
                c.val = r.get_int64();
                break;
            default:
                r.skip();
        }
    }
}

// Apart from the configs list in field 7, every field is a varint, read as 32 or 64 bits to suit
// the getter. The order of the fields in the bytes does not matter, since each pass dispatches on
// the tag alone.
void fill(UserActiveInfoVO& a, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                // An integer here, whereas the activeRate of UserVO is a float; the two getters
                // read different wire types and cannot be exchanged.
                a.activeRate = r.get_int32();
                break;
            case 2:
                a.curExp = r.get_int64();
                break;
            case 3:
                a.activeRewardNum = r.get_int32();
                break;
            case 4:
                a.totalExp = r.get_int64();
                break;
            case 5:
                a.userDayActiveTime = r.get_int64();
                break;
            case 6:
                a.activeRewards = r.get_int64();
                break;
            case 7:
                fill(a.configs.emplace_back(), r.get_view());
                break;
            case 8:
                a.curTotal = r.get_int64();
                break;
            case 9:
                a.speedUpStartTime = r.get_int64();
                break;
            case 10:
                a.speedUpEndTime = r.get_int64();
                break;
            case 11:
                a.speedUpRate = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

void fill(UserHallInfoVO& h, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                h.happyHalloweenStartTime = r.get_int64();
                break;
            case 2:
                h.happyHalloweenEndTime = r.get_int64();
                break;
            case 3:
                // Presence is kept: the optional stays empty when field 3 never occurs, and
                // becomes a default record when it occurs with no bytes.
                if (!h.userActiveInfoVO) h.userActiveInfoVO.emplace();
                fill(*h.userActiveInfoVO, r.get_view());
                break;
            default:
                r.skip();
        }
    }
}

void fill(UserVO& u, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                u.userId = r.get_string();
                break;
            case 2:
                u.userName = r.get_string();
                break;
            case 3:
                u.points = r.get_int64();
                break;
            case 4:
                u.vip = r.get_int64();
                break;
            case 5:
                u.vipPoint = r.get_int64();
                break;
            case 6:
                u.level = r.get_int64();
                break;
            case 7:
                u.levelPoint = r.get_int64();
                break;
            case 8:
                u.startTime = r.get_int64();
                break;
            case 9:
                u.maxWinPoint = r.get_int64();
                break;
            case 10:
                u.winTimes = r.get_int64();
                break;
            case 11:
                u.userDayActiveTime = r.get_int64();
                break;
            case 12:
                u.jabe = r.get_int64();
                break;
            case 13:
                // A float is four fixed bytes on the wire rather than a varint, which is why walk
                // skips this field and adds nothing for it.
                u.activeRate = r.get_float();
                break;
            case 14:
                u.id = r.get_int64();
                break;
            case 15:
                u.facebookId = r.get_string();
                break;
            case 16:
                u.newPlayerType = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

void fill(ServerInfoVO& s, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                s.appId = r.get_int32();
                break;
            case 2:
                s.ip = r.get_string();
                break;
            case 3:
                s.onlineNum = r.get_int32();
                break;
            case 4:
                s.tport = r.get_int32();
                break;
            case 5:
                s.wport = r.get_int32();
                break;
            case 6:
                s.hport = r.get_int32();
                break;
            case 7:
                s.gameId = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

// Top of the descent for the login reply. Fields 1 to 3 are single records that merge when
// repeated, field 4 adds one server per occurrence, and these four tags are the ones kLobbyReply
// lists.
void fill(LobbyLoginReply& l, data_view v) {
    pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                if (!l.jackpots) l.jackpots.emplace();
                fill(*l.jackpots, r.get_view());
                break;
            case 2:
                if (!l.hallInfo) l.hallInfo.emplace();
                fill(*l.hallInfo, r.get_view());
                break;
            case 3:
                if (!l.user) l.user.emplace();
                fill(*l.user, r.get_view());
                break;
            case 4:
                fill(l.servers.emplace_back(), r.get_view());
                break;
            case 5:
                // Packed and unpacked forms are both accepted, as for reelStops, only with 64-bit
                // values.
                if (r.wire_type() == pbf_wire_type::length_delimited) {
                    for (auto x : r.get_packed_int64())
                        l.longValues.push_back(x);
                } else {
                    l.longValues.push_back(r.get_int64());
                }
                break;
            case 6:
                l.clientNumId = r.get_string();
                break;
            case 7:
                l.token = r.get_string();
                break;
            default:
                r.skip();
        }
    }
}

// ---- walking ----

// Which tags of a record hold nested records, and of which shape; any other length-delimited
// field is a string and counts by its size.
struct WalkShape {
    // Indexed directly by tag, so slot 0 stays unused and the highest tag it can describe is 31. A
    // null slot means the field is not a nested record.
    std::array<const WalkShape*, 32> nested{};
};

// Turns pairs of tag and shape into the table, leaving unlisted slots null. Tags must stay below
// 32, because the index is not checked.
WalkShape shapeOf(std::initializer_list<std::pair<std::uint32_t, const WalkShape*>> records) {
    WalkShape s;
    for (const auto& [tag, shape] : records)
        s.nested[tag] = shape;
    return s;
}

// These tables repeat by tag what the fill functions express by type, and both must change
// together. A nested tag left out here would be counted by its size instead of being entered.
// Shapes refer to each other by address, so they have to stay alive as long as the walk may run.
const WalkShape kFlat{};
const WalkShape kWindow = shapeOf({{1, &kFlat}, {2, &kFlat}, {3, &kFlat}, {4, &kFlat}, {5, &kFlat}});
// The table holds its own address under tag 4, which mirrors a stage within a stage. Only the
// address is taken during initialisation, so nothing is read before it is built.
const WalkShape kStage = shapeOf({{1, &kWindow}, {2, &kFlat}, {3, &kFlat}, {4, &kStage}, {7, &kFlat}});
const WalkShape kSpinResult = shapeOf({{7, &kStage}, {18, &kFlat}});

const WalkShape kJackpots = shapeOf({{1, &kFlat}});
const WalkShape kActiveInfo = shapeOf({{7, &kFlat}});
const WalkShape kHallInfo = shapeOf({{3, &kActiveInfo}});
const WalkShape kLobbyReply = shapeOf({{1, &kJackpots}, {2, &kHallInfo}, {3, &kFlat}, {4, &kFlat}});

// Varints add their value and strings add their length, so a cell with the two-letter symbols "AB"
// and type 3 adds 2 + 3 = 5. The sum wraps modulo 2^64: an int32 of -1 is sent as a 64-bit varint
// and so lowers it by one.
std::uint64_t walk(data_view v, const WalkShape& shape) {
    std::uint64_t sum = 0;
    pbf_reader r{v};
    while (r.next()) {
        const auto tag = r.tag();  // before the value: see fill(ReelWindow&)
        if (r.wire_type() == pbf_wire_type::varint) {
            sum += r.get_uint64();
        } else if (r.wire_type() == pbf_wire_type::length_delimited) {
            // The bound is tested first, since tags in the input can exceed 31; such fields count
            // as plain bytes.
            const WalkShape* nested = tag < shape.nested.size() ? shape.nested[tag] : nullptr;
            // Reading the view also moves the reader past the field, so it is needed on either
            // path. A packed list of numbers has no shape and counts by bytes: packed 1, 2 adds 2,
            // while the unpacked form adds 1 + 2 = 3.
            const auto sub = r.get_view();
            sum += nested != nullptr ? walk(sub, *nested) : sub.size();
        } else {
            // Fixed-width fields add nothing but must still be passed over.
            r.skip();
        }
    }
    return sum;
}

}  // namespace

// The record is not cleared first, so pass a fresh one: lists would otherwise grow on top of old
// elements. If protozero throws on malformed bytes, out keeps whatever was decoded up to that
// point.
void decodeByHand(SpinResult& out, protozero::data_view bytes) {
    fill(out, bytes);
}

void decodeByHand(LobbyLoginReply& out, protozero::data_view bytes) {
    fill(out, bytes);
}

// Starts at the shape of the outermost record, so the bytes must be a spin result; the shape of
// another message would enter the wrong fields.
std::uint64_t walkSpinResult(protozero::data_view bytes) {
    return walk(bytes, kSpinResult);
}

std::uint64_t walkLobbyReply(protozero::data_view bytes) {
    return walk(bytes, kLobbyReply);
}

}  // namespace bench
