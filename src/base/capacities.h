// Fixed capacities of the library's tables and working lists. Those that
// follow from the compiled-in data set come from the generated data_limits.h;
// the ones here are part of the exported interface (array shapes that hosts
// allocate) or of the algorithms' design.
#pragma once

#include <cstdint>

#include "data_limits.h"

namespace radphys {

// Nuclide identity ranges accepted by every export that takes Z, A, I.
inline constexpr int32_t kMaxAtomicNumber = 110;
inline constexpr int32_t kMaxMassNumber = 270;
inline constexpr int32_t kMaxIsomer = 2;

// Decay paths of one parent: at most 300 linear paths of 100 generations.
inline constexpr int32_t kMaxDecayPaths = 300;
inline constexpr int32_t kMaxGenerations = 100;

// The prepared form of one parent's chain: its paths merged into a tree of
// distinct beginnings (nodes), the Bateman terms of every node (a node at
// depth m has m), and its distinct members. The path capacity alone would
// allow 30 000 nodes and 1.5 million terms (some 48 MB of working space);
// the chains of the data set need at most 1037 nodes, 13 713 terms and 118
// distinct members (a test unfolds every parent and checks that each fits),
// so these leave room to spare. A chain beyond them is refused like one
// beyond the paths (93), never written past.
inline constexpr int32_t kMaxChainTreeNodes = 1500;
inline constexpr int32_t kMaxChainTreeTerms = 20000;
inline constexpr int32_t kMaxChainDistinctMembers = 150;

// The host's decay table: rows 0..1000 (row 0 the nuclide codes, rows 1..1000
// the time points), columns 0..300 (column 0 the times, 1..300 the nuclides).
inline constexpr int32_t kMaxTimePoints = 1000;
inline constexpr int32_t kMaxResultColumns = 300;
inline constexpr int32_t kDecayTableRows = kMaxTimePoints + 1;
inline constexpr int32_t kDecayTableColumns = kMaxResultColumns + 1;

// Nuclides one DECAY call may list, and how many of them a merge carries.
// A call lists no more than its chain's distinct members, so the call table
// is sized to kMaxChainDistinctMembers (see result_store.h).
inline constexpr int32_t kMaxCallNuclides = 999;
inline constexpr int32_t kMaxMergedPerCall = 98;

// Working list of the inventory spectrum and the line lists the library
// passes to itself (one more element, since lists are indexed from 1).
inline constexpr int32_t kMaxWorkListLines = 999;
inline constexpr int32_t kLineListSize = kMaxWorkListLines + 1;

// Pending-range stack of the index sort, in (lower, upper) pairs.
inline constexpr int32_t kSortStackPairs = 499;

// Interaction coefficients: rows 1..154; a mixture list of at most 100.
inline constexpr int32_t kMaxMixtureEntries = 100;
inline constexpr int32_t kMaxShieldComponents = 100;

// Build-up table: up to 500 depth rows and 500 energy columns, plus two
// appended rows of B = 1 at depth 0; Taylor sets: 101 slots of 501 rows.
inline constexpr int32_t kMaxBuildupDimension = 500;
inline constexpr int32_t kBuildupHostStride = 501;
inline constexpr int32_t kBuildupStoredDepthRows = kMaxBuildupDimension + 3;
inline constexpr int32_t kTaylorSlots = 101;
inline constexpr int32_t kTaylorRows = 501;

}  // namespace radphys
