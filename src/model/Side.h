#pragma once

// Which half of a result graph an operation works on. The s side holds the targets (sNs, sEs,
// mPathNodes, mNEs); the q side holds the query images and every edge with a query node at one
// end (sNq, sEq, mPathNodeq, mNEq). Both means the s side first, then the q side.
//
// The numbers are the ones shown, stored and exchanged with settings (0, 1, 2). A value made from
// any other number is kept as it is and selects nothing (false, 0, null or an empty list), so that
// converting in and out never changes behaviour. A plain int does not convert to a Side: a count,
// an index or a comparison kind passed where a side belongs does not compile.
enum class Side : int { Both = 0, Target = 1, Query = 2 };

constexpr int sideNumber(Side side) {
    return static_cast<int>(side);
}

// A side from its number; any number is kept (values other than 0, 1, 2 select nothing).
constexpr Side sideOfNumber(int number) {
    return static_cast<Side>(number);
}

// The side whose edges a comparison kind (the COMP_TYPE setting) makes and shows: 1 compares the
// targets among themselves (s side), 2 the queries against the targets (q side). The numbers
// coincide; another value selects nothing, as it did as a number.
constexpr Side sideOfCompType(int compType) {
    return static_cast<Side>(compType);
}

// Side is exactly one of the two halves.
constexpr bool isOneSide(Side side) {
    return side == Side::Target || side == Side::Query;
}

// Side names the s half (Both or Target) / the q half (Both or Query).
constexpr bool coversTarget(Side side) {
    return side == Side::Both || side == Side::Target;
}
constexpr bool coversQuery(Side side) {
    return side == Side::Both || side == Side::Query;
}
