// The quantities `radphys decay` derives from a decay in activity mode: the
// decay heat (W, optionally split into alpha, beta and gamma) and the number
// of decays since time 0. The physics is the host library's (decay_heat.h,
// cumulative_decays.h); this file only lays it out in columns.
#pragma once

#include <string>
#include <vector>

#include "decay_run.h"

// One column of the output: its heading (without the unit) and one value per
// time point.
struct QuantityColumn {
    std::string heading;
    std::vector<double> values;
};

// The heat of every nuclide of an activity table (columns 1..columns, rows
// 1..points), then the total; with `split`, three columns per nuclide
// (alpha, beta, gamma) and the three sums before the total. Nuclides whose
// evaluation gives no mean energies are named in `unevaluated`. Unless
// `allMembers`, a nuclide whose heat stays below kNegligibleHeatShare of the
// largest total at every time (a stable end member: 0 W) gets no column of
// its own and is named in `leftOut`, as an activity table leaves out what
// DECAY does not list; a parent (in `parents`) always keeps its column.
inline constexpr double kNegligibleHeatShare = 1e-9;
std::vector<QuantityColumn> HeatColumns(const DecayTable& activities, int32_t points, bool split,
                                        std::vector<std::string>& unevaluated, bool allMembers,
                                        const std::vector<Parent>& parents, std::vector<std::string>& leftOut);

// The decays of every nuclide of the table from 0 to each time point (the
// table's time column), summed over the parents, then the total.
std::vector<QuantityColumn> DecayCountColumns(const DecayTable& activities, int32_t points,
                                              const std::vector<Parent>& parents);
