/*
 * Builds the warning lines printed alongside a photon dose rate for what the calculation leaves
 * out. SourceNotes scans each member's decay branches and mean decay energies for spontaneous
 * fission and for betas that outweigh the photons. BelowResponseNote reports lines under the
 * response data. VolumeModelNotes gathers both over the sources of a volume model and labels each
 * note with its source.
 */
#include "source_notes.h"

#include "decay_heat.h"
#include "nuclide_data.h"
#include "units.h"

namespace radphys::host {

std::vector<std::string> SourceNotes(const PhotonSource& source) {
    std::vector<std::string> notes;
    std::string fissioning;
    double betaPower = 0, betaActivity = 0;
    for (const SourceMember& m : source.members) {
        double fissionPercent = 0;
        for (const DecayBranch& b : DecayBranchesOf(m.id)) {
            if (b.fission) fissionPercent += b.percent;
        }
        // The fission percentages of all fissioning branches are added, and a member is listed
        // only when it also has activity.
        if (fissionPercent > 0 && m.becquerel > 0) {
            fissioning += (fissioning.empty() ? "" : ", ") + NuclideName(m.id.z, m.id.a, m.id.i) + " (" +
                          FormatNumber(fissionPercent, 3) + " % of decays)";
        }
        const DecayEnergy e = MeanDecayEnergy(m.id);
        betaPower += m.becquerel * e.beta;
        // betaActivity counts only beta emitters, so the mean below is per decay of those: 1e6 Bq
        // at a 500 keV mean gives 5e5 MeV/s of betas.
        if (e.beta > 0) betaActivity += m.becquerel;
    }
    if (!fissioning.empty()) {
        notes.push_back("spontaneous fission in " + fissioning +
                        ": the fission neutrons and prompt fission gammas are not counted in this photon dose rate");
    }
    // The photons' side is what the dose rate counts: every line of the
    // source, those given directly included.
    double photonPower = 0;
    for (const PhotonLine& l : source.lines) photonPower += l.energyEv * l.photonsPerSecond;
    // The note needs more beta than photon power and a mean beta energy of at least
    // kSoftestBremsstrahlungBetaEv; the betaActivity test keeps that division away from zero.
    if (betaPower > photonPower && betaActivity > 0 && betaPower / betaActivity >= kSoftestBremsstrahlungBetaEv) {
        notes.push_back("betas carry more energy than photons (mean " + FormatNumber(betaPower / 1e3 / betaActivity, 3) +
                        " keV per decay of the beta emitters, " + FormatNumber(betaPower / 1e6, 4) + " MeV/s of betas against " +
                        FormatNumber(photonPower / 1e6, 4) +
                        " MeV/s of photons): the bremsstrahlung they make in the source and the shield is not "
                        "counted, and may be most of the photon dose");
    }
    return notes;
}

std::string BelowResponseNote(Response r, int count, double photonsPerSecond) {
    // With no lines below the data there is no note, and callers test for this with empty().
    if (count <= 0) return {};
    return std::to_string(count) + " line(s) below " + FormatNumber(CoefficientRange(r).lowestEv / 1e3) + " keV (" +
           FormatNumber(photonsPerSecond, 4) + " photons/s) add nothing: the " + ResponseDescription(r) +
           " coefficients start there, and below it the quantity is negligible";
}

std::vector<std::string> VolumeModelNotes(const VolumeModel& m, const VolumeDoseResult& r) {
    std::vector<std::string> notes;
    int below = 0;
    double belowPhotons = 0;
    for (size_t k = 0; k < r.sources.size(); ++k) {
        for (const std::string& n : SourceNotes(r.sources[k])) {
            // A result source with no matching model source gets its notes without a label.
            notes.push_back((k < m.sources.size() ? m.sources[k].label + ": " : std::string()) + n);
        }
        for (const PhotonLine& l : r.sources[k].lines) {
            if (BelowResponseData(r.response, l.energyEv)) {
                ++below;
                belowPhotons += l.photonsPerSecond;
            }
        }
    }
    // One note covers the lines below the response data of all sources together.
    const std::string note = BelowResponseNote(r.response, below, belowPhotons);
    if (!note.empty()) notes.push_back(note);
    return notes;
}

}  // namespace radphys::host
