/*
 * Builds the photon source from nuclide activities and explicit lines. CollectPhotonSource checks
 * each activity and its presence in the data set, and can add equilibrium descendants that the
 * user did not list. It then gets each member's lines from GETPHOTONS, adds the explicit lines,
 * and sets aside lines at or below the lowest energy as a count and a rate. The kept lines are
 * sorted by energy, exactly equal energies are merged, and each activity, line rate and sum is
 * checked to be finite.
 */
#include "photon_source.h"

#include <algorithm>
#include <cmath>

#include "equilibrium_daughters.h"
#include "finite_results.h"
#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

// GETPHOTONS writes elements 1..n of two arrays; no nuclide has more than a
// few hundred lines, and the library's own callers pass 1000 elements.
constexpr int32_t kLineListSize = 1000;

void AddNuclideLines(const RadphysLibrary& lib, const SourceMember& member, PhotonSource& source,
                     std::vector<PhotonLine>& lines) {
    std::vector<double> energies(kLineListSize, 0.0), yields(kLineListSize, 0.0);
    const int32_t n = lib.GETPHOTONS(energies.data(), yields.data(), member.id.z, member.id.a, member.id.i);
    if (n < 0) {
        throw InputError(NuclideName(member.id.z, member.id.a, member.id.i) + " is not in the nuclide data set");
    }
    for (int32_t k = 1; k <= n; ++k) {
        const double rate = yields[static_cast<size_t>(k)] * member.becquerel;
        // Lines at or below the lowest energy are counted and their rates summed, rather than
        // kept.
        if (energies[static_cast<size_t>(k)] <= kLowestLineEnergyEv) {
            ++source.droppedLines;
            source.droppedPhotonsPerSecond += rate;
        } else {
            lines.push_back({energies[static_cast<size_t>(k)], rate});
        }
    }
}

// Matches Z, A and isomer exactly.
bool Listed(const std::vector<NuclideActivity>& nuclides, const NuclideIdentity& id) {
    for (const NuclideActivity& n : nuclides) {
        if (n.id.z == id.z && n.id.a == id.a && n.id.i == id.i) return true;
    }
    return false;
}

}  // namespace

PhotonSource CollectPhotonSource(const RadphysLibrary& lib, const std::vector<NuclideActivity>& nuclides,
                                 const std::vector<PhotonLine>& explicitLines, bool daughters) {
    PhotonSource source;
    std::vector<PhotonLine> lines;
    for (const NuclideActivity& n : nuclides) {
        const std::string name = NuclideName(n.id.z, n.id.a, n.id.i);
        // The negated comparison rejects NaN as well as negatives.
        if (!(n.becquerel >= 0) || !std::isfinite(n.becquerel)) {
            throw InputError("the activity of " + name + " must be a finite number, 0 or more");
        }
        if (lib.HALFLIFE(n.id.z, n.id.a, n.id.i) < 0) throw InputError(name + " is not in the nuclide data set");
        // The last field is false for a given member and true for an added descendant.
        source.members.push_back({n.id, n.becquerel, false});
        if (daughters) {
            for (const EquilibriumMember& d : EquilibriumDescendants(lib, n.id)) {
                // A descendant the user listed comes with the activity the
                // user gave (a decayed inventory lists every member): adding
                // its equilibrium share as well would count it twice.
                if (Listed(nuclides, d.id)) continue;
                // A descendant's activity is its ratio times the parent's activity: a ratio of
                // 0.946 on 1000 Bq gives 946 Bq.
                source.members.push_back({d.id, d.activityRatio * n.becquerel, true});
            }
        }
    }
    // Lines are gathered only after every member, descendants included, is known.
    for (const SourceMember& m : source.members) AddNuclideLines(lib, m, source, lines);
    for (const PhotonLine& l : explicitLines) {
        if (!(l.energyEv > 0) || !std::isfinite(l.energyEv)) {
            throw InputError("a photon energy must be positive (got " + FormatNumber(l.energyEv) + " eV)");
        }
        if (l.energyEv > kHighestLineEnergyEv) {
            throw InputError("a photon energy above 20 MeV (got " + FormatNumber(l.energyEv / 1e6) +
                             " MeV) lies beyond the attenuation tables");
        }
        if (!(l.photonsPerSecond >= 0) || !std::isfinite(l.photonsPerSecond)) {
            throw InputError("photons per second must be a finite number, 0 or more (got " +
                             FormatNumber(l.photonsPerSecond) + ")");
        }
        // Explicit lines at or below the lowest energy go into the same dropped count and rate as
        // nuclide lines.
        if (l.energyEv <= kLowestLineEnergyEv) {
            ++source.droppedLines;
            source.droppedPhotonsPerSecond += l.photonsPerSecond;
        } else {
            lines.push_back(l);
        }
    }
    // Sorting puts equal energies side by side, so one pass can merge them. Lines of 10 and 5
    // photons/s at the same energy become one line of 15. Merging sums the rates, so the order
    // among equal energies does not matter.
    std::sort(lines.begin(), lines.end(),
              [](const PhotonLine& a, const PhotonLine& b) { return a.energyEv < b.energyEv; });
    for (const PhotonLine& l : lines) {
        if (!source.lines.empty() && source.lines.back().energyEv == l.energyEv) {
            source.lines.back().photonsPerSecond += l.photonsPerSecond;
        } else {
            source.lines.push_back(l);
        }
    }
    // Activities of daughters, photons of a line (yield times activity, or
    // equal energies merged) and their sums may overflow from finite inputs.
    for (const SourceMember& m : source.members) {
        RequireFiniteResult(m.becquerel, "the activity of " + NuclideName(m.id.z, m.id.a, m.id.i));
    }
    double photons = 0;
    for (const PhotonLine& l : source.lines) {
        RequireFiniteResult(l.photonsPerSecond, "the photons per second at " + FormatNumber(l.energyEv / 1000.0) + " keV");
        photons += l.photonsPerSecond;
    }
    RequireFiniteResult(photons, "the source's photons per second");
    RequireFiniteResult(source.droppedPhotonsPerSecond, "the photons per second at or below 1 keV");
    return source;
}

}  // namespace radphys::host
