// The C interface of decay heat, cumulative decays and result units.
#include "host_c_api_decay.h"

#include <cmath>
#include <string>

#include "c_api_guard.h"
#include "cumulative_decays.h"
#include "decay_heat.h"
#include "equilibrium_start.h"
#include "library.h"
#include "result_units.h"
#include "shown_text.h"

namespace radphys::host {
namespace {

// Maps the quantity word of rphost_convert_result to its enum. Matching is exact and
// case-sensitive, and any other word throws with the accepted list.
ResultQuantity quantityOf(const std::string& name) {
    if (name == "activity") return ResultQuantity::Activity;
    if (name == "mass") return ResultQuantity::Mass;
    if (name == "dose") return ResultQuantity::DoseRate;
    if (name == "toxicity") return ResultQuantity::Toxicity;
    if (name == "heat") return ResultQuantity::Heat;
    if (name == "decays") return ResultQuantity::Decays;
    throw InputError("unknown quantity '" + ShownText(name) + "' (activity, mass, dose, toxicity, heat, decays)");
}

}  // namespace
}  // namespace radphys::host

using namespace radphys::host;

// Runs outside Guarded and checks no bound library, so it writes no message. Each output pointer
// may be null to skip it, and each array takes alpha, beta, gamma in that order. The return value
// is 1 for a radioactive nuclide and 0 otherwise.
extern "C" int32_t rphost_decay_energy(int32_t z, int32_t a, int32_t i, double* energies, double* uncertainties,
                                       int32_t* evaluated) {
    const DecayEnergy e = MeanDecayEnergy({z, a, i});
    if (energies) {
        energies[0] = e.alpha;
        energies[1] = e.beta;
        energies[2] = e.gamma;
    }
    if (uncertainties) {
        uncertainties[0] = e.alphaUncertainty;
        uncertainties[1] = e.betaUncertainty;
        uncertainties[2] = e.gammaUncertainty;
    }
    if (evaluated) *evaluated = e.evaluated ? 1 : 0;
    return e.radioactive ? 1 : 0;
}

extern "C" int32_t rphost_cumulative_decays(int32_t z, int32_t a, int32_t i, double grams, const double* times,
                                            int32_t time_count, int32_t* codes, double* decays, int32_t capacity,
                                            int32_t* member_count, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        // The test is negated so that NaN fails along with a negative amount; isfinite then rules
        // out infinity.
        if (!(grams >= 0) || !std::isfinite(grams)) throw InputError("the amount must be a finite mass, 0 or more");
        if (time_count < 0 || (time_count > 0 && !times)) throw InputError("no times given");
        for (int32_t t = 0; t < time_count; ++t)
            if (!(times[t] >= 0) || !std::isfinite(times[t])) throw InputError("the times must be finite, 0 or more");
        const CumulativeDecayChain chain({z, a, i});
        const auto count = static_cast<int32_t>(chain.members().size());
        // The member count is stored before the capacity check, so a call with capacity 0 gives
        // the size to allocate.
        if (member_count) *member_count = count;
        if (count > capacity) {
            WriteText("room for " + std::to_string(count) + " members is needed", message, message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        // Decays per atom are scaled by the atoms in the given grams, found once from the chain's
        // atoms per gram.
        const double atoms = grams * chain.atomsPerGram();
        for (int32_t m = 0; m < count; ++m) {
            const NuclideIdentity& id = chain.members()[static_cast<size_t>(m)];
            // Each member goes back as one code, 10000·z + 1000·i + a: for z=27, a=60, i=1 the
            // code is 271060.
            codes[m] = 10000 * id.z + 1000 * id.i + id.a;
        }
        // decays holds one row per time with a stride of capacity, not of the member count. With
        // capacity 8, time 1 and member 2 land at index 10, so the buffer needs time_count ×
        // capacity doubles.
        for (int32_t t = 0; t < time_count; ++t) {
            const std::vector<double> perAtom = chain.DecaysPerAtom(times[t]);
            for (int32_t m = 0; m < count; ++m)
                decays[static_cast<size_t>(t) * static_cast<size_t>(capacity) + static_cast<size_t>(m)] =
                    atoms * perAtom[static_cast<size_t>(m)];
        }
        return count;
    });
}

extern "C" int32_t rphost_convert_result(double value, const char* quantity, const char* unit, int32_t z, int32_t a,
                                         int32_t i, double* converted, char* shown, int32_t shown_capacity,
                                         char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        if (!quantity || !unit) throw InputError("a quantity and a unit are needed");
        // An unknown quantity word throws from quantityOf before the unit text is parsed.
        const ResultUnit u = ParseResultUnit(unit, quantityOf(quantity), "unit");
        *converted = ConvertResult(value, u, {z, a, i});
        // The unit's shown form goes back alongside the converted number.
        WriteText(u.shown, shown, shown_capacity);
        return RPHOST_OK;
    });
}

extern "C" int32_t rphost_equilibrium_start(const int32_t* z, const int32_t* a, const int32_t* i,
                                            const double* grams, int32_t count, int32_t* out_z, int32_t* out_a,
                                            int32_t* out_i, double* out_grams, int32_t capacity, int32_t* needed,
                                            char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        // All six exports are checked before any input is read. A missing one throws, instead of
        // returning RPHOST_NO_LIBRARY as the other library calls here do.
        if (!lib || !lib->DECAY || !lib->HALFLIFE || !lib->RESETMEM || !lib->GETBEQ || !lib->GETMASS)
            throw std::runtime_error("libradphys.so is not bound, or lacks DECAY, GETBEQ or GETMASS");
        std::vector<StartAmount> parents;
        for (int32_t k = 0; k < count; ++k) parents.push_back({{z[k], a[k], i[k]}, grams[k]});
        // The given parents come back with their descendants added, each as an identity and a mass
        // in grams.
        const std::vector<StartAmount> start = WithEquilibriumDescendants(*lib, parents);
        const auto n = static_cast<int32_t>(start.size());
        // needed is set before the capacity test, and a short buffer returns RPHOST_SMALL_BUFFER
        // without writing a message.
        if (needed) *needed = n;
        if (n > capacity) return RPHOST_SMALL_BUFFER;
        for (int32_t k = 0; k < n; ++k) {
            const StartAmount& s = start[static_cast<size_t>(k)];
            out_z[k] = s.id.z;
            out_a[k] = s.id.a;
            out_i[k] = s.id.i;
            out_grams[k] = s.grams;
        }
        return n;
    });
}
