// Identifiers shared by the whole system: controllers, DAPs, sources, pages, and small sets of
// them.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kel {

// Controller identifier. Ordinals 0..3 are the main zone controllers, 4..7 their sub-zone
// expansion controllers; the ordinal selects a controller table of the image.
enum class TVOKID : uint8_t { VOKA, VOKB, VOKC, VOKD, VOKAE, VOKBE, VOKCE, VOKDE };

enum class TDAPID : uint8_t { DAPA, DAPB, DAPC, DAPD };

enum class TSourceCode : uint8_t {
  Invalid,
  Input1A,
  Input1B,
  Input2A,
  Input2B,
  Input3A,
  Input3B,
  Input4A,
  Input4B,
  LocalInput,
  Exp1,
  Exp2,
  Exp3,
  Exp4,
  Exp5,
  Exp6,
  Exp7,
  Exp8,
  MonitorA,
  MonitorB,
  MonitorC,
  MonitorD,
  MonitorMode
};

enum class TPageCode : uint8_t { ExternalPage, MicA, MicB, MicC, MicD };

// A set of a small enumeration, as a bit mask of ordinals (at most 32 members).
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr TSet FromMask(uint32_t mask) {
    TSet s;
    s.FBits = mask;
    return s;
  }

  constexpr void Include(E m) { FBits |= Bit(m); }
  constexpr void Exclude(E m) { FBits &= ~Bit(m); }
  constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Mask() const { return FBits; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint32_t Bit(E m) { return uint32_t{1} << static_cast<unsigned>(m); }
  uint32_t FBits = 0;
};

using TVOKS = TSet<TVOKID>;
using TDAPS = TSet<TDAPID>;

constexpr int Ord(TVOKID id) {
  return static_cast<int>(id);
}
constexpr int Ord(TDAPID id) {
  return static_cast<int>(id);
}
constexpr int Ord(TSourceCode s) {
  return static_cast<int>(s);
}
constexpr int Ord(TPageCode p) {
  return static_cast<int>(p);
}

// Zone number 1..4 carried by commands to a controller (a sub-zone uses its main zone's number).
constexpr int ZoneNumber(TVOKID id) {
  return Ord(id) % 4 + 1;
}

}  // namespace kel
