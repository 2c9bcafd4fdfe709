/*
 * Turns an activity table from DECAY into derived columns: decay heat per nuclide, optionally
 * split into alpha, beta and gamma, and cumulative decay counts per nuclide. Both read rows
 * 1..points and nuclide columns 1..columns, emit columns in the table's nuclide order and append a
 * summed total last. HeatColumns may then drop nuclides whose heat is negligible against the
 * largest total. DecayCountColumns spreads each parent's chain over the table by matching nuclide
 * identities.
 */
#include "decay_quantities.h"

#include <algorithm>
#include <cmath>

#include "cumulative_decays.h"
#include "decay_heat.h"

std::vector<QuantityColumn> HeatColumns(const DecayTable& activities, int32_t points, bool split,
                                        std::vector<std::string>& unevaluated, bool allMembers,
                                        const std::vector<Parent>& parents, std::vector<std::string>& leftOut) {
    const size_t rows = static_cast<size_t>(points);
    std::vector<QuantityColumn> columns;
    // Sums across all nuclides. The three partial sums are emitted only with split, while the
    // total is always emitted and always last.
    QuantityColumn alpha{"alpha total", std::vector<double>(rows)}, beta{"beta total", std::vector<double>(rows)},
        gamma{"gamma total", std::vector<double>(rows)}, total{"total", std::vector<double>(rows)};
    for (int32_t c = 1; c <= activities.columns; ++c) {
        const NuclideIdentity id = activities.nuclide(c);
        const std::string name = NuclideName(id.z, id.a, id.i);
        const DecayEnergy energy = MeanDecayEnergy(id);
        // A radioactive nuclide with no evaluated mean energies still gets its columns, but its
        // name is reported so the caller can warn.
        if (energy.radioactive && !energy.evaluated) unevaluated.push_back(name);
        QuantityColumn a{name + " alpha", std::vector<double>(rows)}, b{name + " beta", std::vector<double>(rows)},
            g{name + " gamma", std::vector<double>(rows)}, all{name, std::vector<double>(rows)};
        for (size_t r = 0; r < rows; ++r) {
            // Time point r is table row r+1, since row 0 carries the nuclide codes.
            const HeatSplit h = DecayHeat(id, activities.at(static_cast<int32_t>(r) + 1, c));
            a.values[r] = h.alpha;
            b.values[r] = h.beta;
            g.values[r] = h.gamma;
            all.values[r] = h.total();
            alpha.values[r] += h.alpha;
            beta.values[r] += h.beta;
            gamma.values[r] += h.gamma;
            total.values[r] += h.total();
        }
        // Whether this member shows at all is decided once the totals are
        // known: mark it by its name for now.
        if (split) {
            columns.push_back(std::move(a));
            columns.push_back(std::move(b));
            columns.push_back(std::move(g));
        } else {
            columns.push_back(std::move(all));
        }
    }
    if (split) {
        columns.push_back(std::move(alpha));
        columns.push_back(std::move(beta));
        columns.push_back(std::move(gamma));
    }
    // The biggest absolute total at any time is the yardstick for the negligible test below.
    double largest = 0;
    for (double v : total.values) largest = std::max(largest, std::fabs(v));
    columns.push_back(std::move(total));
    if (allMembers) return columns;
    // A nuclide's columns (one, or three with the split) are dropped together.
    const size_t perNuclide = split ? 3 : 1;
    const size_t nuclideColumns = static_cast<size_t>(activities.columns) * perNuclide;
    std::vector<QuantityColumn> kept;
    for (size_t c = 0; c < columns.size(); ++c) {
        // Only the first column of a nuclide group opens a test, and the sum columns after
        // nuclideColumns are always kept. With split, nuclide n sits at indices 3(n-1)..3n-1, so
        // c/3+1 gives its table column.
        if (c < nuclideColumns && c % perNuclide == 0) {
            double most = 0;
            for (size_t k = c; k < c + perNuclide; ++k)
                for (double v : columns[k].values) most = std::max(most, std::fabs(v));
            const NuclideIdentity id = activities.nuclide(static_cast<int32_t>(c / perNuclide) + 1);
            bool parent = false;
            for (const Parent& p : parents) parent = parent || (p.id.z == id.z && p.id.a == id.a && p.id.i == id.i);
            // With largest 2 W the cut is 2e-9 W, so a stable member at 0 W goes. If largest is 0,
            // every non-parent goes, and a NaN peak goes as well.
            if (!parent && !(most > kNegligibleHeatShare * largest)) {
                leftOut.push_back(NuclideName(id.z, id.a, id.i));
                // The loop's ++c then lands on the next nuclide's first column.
                c += perNuclide - 1;
                continue;
            }
        }
        kept.push_back(std::move(columns[c]));
    }
    return kept;
}

std::vector<QuantityColumn> DecayCountColumns(const DecayTable& activities, int32_t points,
                                              const std::vector<Parent>& parents) {
    const size_t rows = static_cast<size_t>(points);
    std::vector<QuantityColumn> columns;
    for (int32_t c = 1; c <= activities.columns; ++c) {
        const NuclideIdentity id = activities.nuclide(c);
        // Index c-1 here matches table column c. Each column starts at zero so that parents can
        // add into it.
        columns.push_back({NuclideName(id.z, id.a, id.i), std::vector<double>(rows, 0.0)});
    }
    for (const Parent& p : parents) {
        const CumulativeDecayChain chain(p.id);
        // The parent's starting atoms, which scale its chain's per-atom counts.
        const double atoms = p.grams * chain.atomsPerGram();
        // Where each chain member sits in the table; -1 when DECAY did not
        // list it (negligible, or a nuclide it does not carry).
        std::vector<int32_t> columnOf;
        for (const NuclideIdentity& m : chain.members()) {
            int32_t at = -1;
            for (int32_t c = 1; c <= activities.columns; ++c) {
                const NuclideIdentity id = activities.nuclide(c);
                if (id.z == m.z && id.a == m.a && id.i == m.i) at = c - 1;
            }
            columnOf.push_back(at);
        }
        for (size_t r = 0; r < rows; ++r) {
            // Called with the row's time (column 0), it yields one count per chain member in
            // members() order, which columnOf indexing relies on.
            const std::vector<double> perAtom = chain.DecaysPerAtom(activities.at(static_cast<int32_t>(r) + 1, 0));
            for (size_t k = 0; k < perAtom.size(); ++k)
                if (columnOf[k] >= 0) columns[static_cast<size_t>(columnOf[k])].values[r] += atoms * perAtom[k];
        }
    }
    QuantityColumn total{"total", std::vector<double>(rows, 0.0)};
    for (const QuantityColumn& column : columns)
        for (size_t r = 0; r < rows; ++r) total.values[r] += column.values[r];
    columns.push_back(std::move(total));
    return columns;
}
