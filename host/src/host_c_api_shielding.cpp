// The C interface of the point kernel: a set-up described call by call, a
// run, and the result read back, every exception turned into a status.
#include "host_c_api_shielding.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "buildup_gp.h"
#include "c_api_guard.h"
#include "host_c_api.h"
#include "host_error.h"
#include "library.h"
#include "material_resolver.h"
#include "photon_source.h"
#include "point_kernel.h"
#include "shield_thickness.h"
#include "source_notes.h"

namespace radphys::host {
namespace {

// Holds one layer as the caller added it. A single component names a library row and several make
// a mixture. Density 0 asks for the row's nominal density, which a mixture may not do.
struct LayerInput {
    std::vector<MaterialComponent> components;
    double density = 0;
    double thicknessCm = 0;
};

// Holds the set-up that the calls below build piece by piece. Its defaults are a distance of 100
// cm, medium row 122 (dry air when no density is given), automatic build-up, the H10 response, and
// daughters included.
struct DoseSetup {
    std::vector<NuclideActivity> nuclides;
    std::vector<PhotonLine> lines;
    std::vector<LayerInput> layers;
    double distanceCm = 100;
    int32_t mediumRow = 122;
    double mediumDensity = 0;
    int32_t buildup = RPHOST_BUILDUP_AUTO;
    int32_t response = RPHOST_RESPONSE_H10;
    bool daughters = true;
};

// Holds the set-up together with the source, result and notes of the last rphost_dose_run. The
// line, summary, member and note readers use the stored run. The solve and value-layer calls
// rebuild from the set-up alone.
struct DoseState {
    DoseSetup setup;
    PhotonSource source;
    DoseResult result;
    std::vector<std::string> notes;
};

// There is a single DoseState per process, shared by every call here; rphost_dose_reset restores
// its defaults.
DoseState& state() {
    static DoseState s;
    return s;
}

// Requires every export the dose calculation uses, including the build-up table ones; a missing
// one throws.
const RadphysLibrary& library() {
    const RadphysLibrary* lib = ActiveLibrary();
    if (!lib || !lib->GETPHOTONS || !lib->DECAY || !lib->GETELEM_ATTEN || !lib->GETABSORB || !lib->GETEXPOSURE ||
        !lib->LOAD_BUILDUPT || !lib->GETBUILDUP || !lib->HALFLIFE || !lib->RESETMEM) {
        throw std::runtime_error("libradphys.so is not bound, or lacks an export the dose rate needs");
    }
    return *lib;
}

// The C codes of the responses, in the order of their RPHOST_RESPONSE_* values.
constexpr Response kResponseCodes[] = {Response::kTissue,        Response::kAirKerma,      Response::kExposure,
                                       Response::kH10,           Response::kEffectiveAP,   Response::kEffectivePA,
                                       Response::kEffectiveLLAT, Response::kEffectiveRLAT, Response::kEffectiveROT,
                                       Response::kEffectiveISO};

// A response code is an index into kResponseCodes, so code 3 is H10. Any code outside 0 to 9
// throws and lists the names the caller may use.
Response responseOf(int32_t code) {
    if (code >= 0 && static_cast<size_t>(code) < std::size(kResponseCodes)) return kResponseCodes[code];
    throw InputError("unknown response " + std::to_string(code) + " (" + ResponseChoices() + ")");
}

// Reverses responseOf; a response missing from the table comes back as the H10 code instead of
// failing.
int32_t codeOf(Response r) {
    for (size_t k = 0; k < std::size(kResponseCodes); ++k) {
        if (kResponseCodes[k] == r) return static_cast<int32_t>(k);
    }
    return RPHOST_RESPONSE_H10;
}

// Treats 0, negatives and NaN alike as a request for the nominal density.
std::optional<double> densityOrNominal(double density) {
    return density > 0 ? std::optional<double>(density) : std::nullopt;
}

// Turns the stored set-up into a Geometry each time one is needed. Set-up errors, such as a
// mixture without a density, therefore surface at run, solve or value-layer time, not when the
// layer was added.
Geometry geometryOf(const RadphysLibrary& lib, const DoseSetup& s) {
    Geometry g;
    g.distanceCm = s.distanceCm;
    for (const LayerInput& l : s.layers) {
        Layer layer;
        // A single row with no usable density takes its nominal one, and a single row with a
        // density uses it. Several rows need a density to form a mixture.
        if (l.components.size() == 1 && !(l.density > 0)) {
            layer.material = MaterialOfRow(lib, l.components[0].row, std::nullopt);
        } else if (l.components.size() == 1) {
            layer.material = MaterialOfRow(lib, l.components[0].row, l.density);
        } else {
            if (!(l.density > 0)) throw InputError("a mixture layer needs its density (g/cm3)");
            layer.material = MixtureOf(lib, l.components, l.density);
        }
        layer.thicknessCm = l.thicknessCm;
        g.layers.push_back(layer);
    }
    // Medium row 0 means vacuum, and row 122 with no density is dry air. Any other row, or row 122
    // with a density, is looked up with that density or the nominal one.
    if (s.mediumRow == 0) {
        g.vacuum = true;
    } else if (s.mediumRow == 122 && !(s.mediumDensity > 0)) {
        g.medium = DryAir(lib);
    } else {
        g.medium = MaterialOfRow(lib, s.mediumRow, densityOrNominal(s.mediumDensity));
    }
    // Any buildup value other than the three special codes is taken as the row of the material
    // whose build-up data to use.
    if (s.buildup == RPHOST_BUILDUP_AUTO) {
        g.buildup = {BuildupChoice::kAuto, 0};
    } else if (s.buildup == RPHOST_BUILDUP_NONE) {
        g.buildup = {BuildupChoice::kNone, 0};
    } else if (s.buildup == RPHOST_BUILDUP_BRODER) {
        g.buildup = {BuildupChoice::kBroder, 0};
    } else {
        g.buildup = {BuildupChoice::kMaterial, s.buildup};
    }
    // An unknown response code throws here, since rphost_dose_geometry stores the code unchecked.
    g.response = responseOf(s.response);
    return g;
}

// Builds the photon source from the added nuclides and lines, adding daughters when the set-up
// asks for them.
PhotonSource sourceOf(const RadphysLibrary& lib, const DoseSetup& s) {
    return CollectPhotonSource(lib, s.nuclides, s.lines, s.daughters);
}

}  // namespace
}  // namespace radphys::host

using namespace radphys::host;

extern "C" {

// Looks up a response by name and returns its C code, key, description and unit. The code is the
// value rphost_dose_geometry takes.
int32_t rphost_response_code(const char* name, int32_t* code, char* key, int32_t key_capacity, char* description,
                             int32_t description_capacity, char* unit, int32_t unit_capacity, char* message,
                             int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!name || !code) throw std::invalid_argument("no response name or no place for its code");
        const std::optional<Response> r = ResponseFromName(name);
        if (!r) throw InputError(std::string("response '") + name + "' is not one of " + ResponseChoices());
        *code = codeOf(*r);
        WriteText(ResponseKey(*r), key, key_capacity);
        WriteText(ResponseDescription(*r), description, description_capacity);
        WriteText(ResponseUnit(*r), unit, unit_capacity);
        return RPHOST_OK;
    });
}

int32_t rphost_dose_note_count(void) { return static_cast<int32_t>(state().notes.size()); }

// Notes describe the last run; before any run the list is empty, so every index is out of range.
int32_t rphost_dose_note(int32_t index, char* text, int32_t text_capacity, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const std::vector<std::string>& notes = state().notes;
        if (index < 0 || static_cast<size_t>(index) >= notes.size()) {
            WriteText("no note " + std::to_string(index) + " on the result", message, capacity);
            return RPHOST_OUT_OF_RANGE;
        }
        WriteText(notes[static_cast<size_t>(index)], text, text_capacity);
        return RPHOST_OK;
    });
}

// Replaces the whole state, so the set-up, the last result and its notes are all discarded.
int32_t rphost_dose_reset(char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        state() = DoseState{};
        return RPHOST_OK;
    });
}

int32_t rphost_dose_add_nuclide(int32_t z, int32_t a, int32_t i, double becquerel, char* message,
                                int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // Only finiteness is checked; the activity is appended to the set-up as given, and the
        // same nuclide added twice stays twice.
        RequireFiniteInput(becquerel, "the activity");
        state().setup.nuclides.push_back({{z, a, i}, becquerel});
        return RPHOST_OK;
    });
}

int32_t rphost_dose_add_line(double energy_ev, double photons_per_s, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // Both values are checked only for finiteness before the line is appended.
        RequireFiniteInput(energy_ev, "the photon energy");
        RequireFiniteInput(photons_per_s, "the photons per second");
        state().setup.lines.push_back({energy_ev, photons_per_s});
        return RPHOST_OK;
    });
}

int32_t rphost_dose_add_layer(const int32_t* rows, const double* fractions, int32_t count, double density,
                              double thickness_cm, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // Each call appends one layer, and the order of calls is the order of layers. That
        // position is the index rphost_dose_solve_layer takes.
        if (!rows || !fractions || count < 1) throw InputError("a layer needs at least one material");
        if (count > 99) throw InputError("a mixture may have at most 99 components");
        LayerInput l;
        for (int32_t k = 0; k < count; ++k)
            l.components.push_back({rows[k], RequireFiniteInput(fractions[k], "a mass fraction")});
        l.density = RequireFiniteInput(density, "the layer's density");
        l.thicknessCm = RequireFiniteInput(thickness_cm, "the layer's thickness");
        state().setup.layers.push_back(l);
        return RPHOST_OK;
    });
}

int32_t rphost_dose_geometry(double distance_cm, int32_t medium_row, double medium_density, int32_t buildup,
                             int32_t response, int32_t daughters, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // Each call overwrites every geometry field, checking only finiteness. A bad medium row,
        // build-up code or response therefore shows up at run time.
        RequireFiniteInput(distance_cm, "the distance");
        RequireFiniteInput(medium_density, "the medium's density");
        DoseSetup& s = state().setup;
        s.distanceCm = distance_cm;
        s.mediumRow = medium_row;
        s.mediumDensity = medium_density;
        s.buildup = buildup;
        s.response = response;
        s.daughters = daughters != 0;
        return RPHOST_OK;
    });
}

// Runs the point kernel on the current set-up and stores the source, result and notes for the
// reader calls.
int32_t rphost_dose_run(char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const RadphysLibrary& lib = library();
        DoseState& st = state();
        // Geometry is built and checked before the source is collected, so a bad set-up fails
        // before any source work is done.
        const Geometry g = geometryOf(lib, st.setup);
        CheckGeometry(g);
        st.source = sourceOf(lib, st.setup);
        st.result = PointKernelDose(lib, st.source.lines, g);
        // Notes are rebuilt on each run: the source's own notes, then one on lines below the
        // response data when BelowResponseNote returns text.
        st.notes = SourceNotes(st.source);
        double below = 0;
        // Sums the photons per second of lines below the response's data: two such lines at 1e3
        // and 5e2 give 1.5e3.
        for (const LineDose& d : st.result.lines) below += d.belowResponseData ? d.photonsPerSecond : 0;
        const std::string note = BelowResponseNote(g.response, st.result.linesBelowResponseData, below);
        if (!note.empty()) st.notes.push_back(note);
        // Returns the number of result lines, which bounds the index taken by rphost_dose_line.
        return static_cast<int32_t>(st.result.lines.size());
    });
}

int32_t rphost_dose_line(int32_t index, double* values, int32_t* flags, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const std::vector<LineDose>& lines = state().result.lines;
        if (index < 0 || static_cast<size_t>(index) >= lines.size()) {
            WriteText("no line " + std::to_string(index) + " in the result", message, capacity);
            return RPHOST_OUT_OF_RANGE;
        }
        if (!values || !flags) throw std::invalid_argument("no place for the line");
        const LineDose& d = lines[static_cast<size_t>(index)];
        // values takes six doubles: the energy in eV, photons per second, mean free paths,
        // build-up factor, uncollided rate and total rate. flags ORs the below-data, beyond-data
        // and absorbed bits.
        const double v[6] = {d.energyEv, d.photonsPerSecond, d.mfp, d.buildup, d.uncollided, d.total};
        for (int k = 0; k < 6; ++k) WriteFinite(values + k, v[k], "a line of the result");
        *flags = (d.belowBuildupData ? RPHOST_LINE_BELOW_BUILDUP_DATA : 0) |
                 (d.beyondBuildupData ? RPHOST_LINE_BEYOND_BUILDUP_DATA : 0) | (d.absorbed ? RPHOST_LINE_ABSORBED : 0);
        return RPHOST_OK;
    });
}

int32_t rphost_dose_summary(double* totals, int32_t* counts, double* dropped_photons, int32_t* buildup_row,
                            char* buildup_name, int32_t name_capacity, char* reason, int32_t reason_capacity,
                            char* unit, int32_t unit_capacity, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!totals || !counts || !dropped_photons || !buildup_row) throw std::invalid_argument("no place for the summary");
        const DoseState& st = state();
        // totals takes the uncollided then the total rate. counts takes four integers: dropped
        // source lines, lines below the build-up data, lines beyond it, and absorbed lines.
        WriteFinite(totals, st.result.uncollided, "the uncollided rate");
        WriteFinite(totals + 1, st.result.total, "the total rate");
        counts[0] = st.source.droppedLines;
        counts[1] = st.result.linesBelowBuildupData;
        counts[2] = st.result.linesBeyondBuildupData;
        counts[3] = st.result.linesAbsorbed;
        WriteFinite(dropped_photons, st.source.droppedPhotonsPerSecond, "the photons left out");
        *buildup_row = st.result.buildupRow;
        WriteText(st.result.buildupMaterial, buildup_name, name_capacity);
        WriteText(st.result.buildupReason, reason, reason_capacity);
        WriteText(ResponseUnit(st.result.response), unit, unit_capacity);
        return RPHOST_OK;
    });
}

// Counts the members of the source built by the last run; this is 0 before any run or after a
// reset.
int32_t rphost_dose_member_count(void) { return static_cast<int32_t>(state().source.members.size()); }

int32_t rphost_dose_member(int32_t index, int32_t* z, int32_t* a, int32_t* i, double* becquerel,
                           int32_t* daughter, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // Members include the daughters the run added, flagged through the daughter output.
        const std::vector<SourceMember>& members = state().source.members;
        if (index < 0 || static_cast<size_t>(index) >= members.size()) {
            WriteText("no nuclide " + std::to_string(index) + " in the source", message, capacity);
            return RPHOST_OUT_OF_RANGE;
        }
        if (!z || !a || !i || !becquerel || !daughter) throw std::invalid_argument("no place for the nuclide");
        const SourceMember& m = members[static_cast<size_t>(index)];
        *z = m.id.z;
        *a = m.id.a;
        *i = m.id.i;
        WriteFinite(becquerel, m.becquerel, "the activity");
        *daughter = m.daughter ? 1 : 0;
        return RPHOST_OK;
    });
}

// Rebuilds geometry and source from the current set-up instead of the last run, so any set-up
// changed since the run is the one solved.
int32_t rphost_dose_solve_layer(int32_t layer, double target, double* thickness_cm, char* message,
                                int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!thickness_cm) throw std::invalid_argument("no place for the thickness");
        const RadphysLibrary& lib = library();
        const DoseSetup& s = state().setup;
        const Geometry g = geometryOf(lib, s);
        // A negative layer is refused here because the cast to size_t below would turn it into a
        // huge index.
        if (layer < 0) throw InputError("there is no layer " + std::to_string(layer));
        const PhotonSource source = sourceOf(lib, s);
        RequireFiniteInput(target, "the target rate");
        WriteFinite(thickness_cm, ThicknessForTarget(lib, source.lines, g, static_cast<size_t>(layer), target),
                    "the thickness");
        return RPHOST_OK;
    });
}

// Computes value layers for one library row at a density (0 for nominal), using the set-up's
// source and response. The set-up's layers and geometry play no part.
int32_t rphost_dose_value_layers(int32_t row, double density, double* values, int32_t* with_buildup,
                                 char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!values || !with_buildup) throw std::invalid_argument("no place for the value layers");
        RequireFiniteInput(density, "the density");
        const RadphysLibrary& lib = library();
        const DoseSetup& s = state().setup;
        const ShieldMaterial m = MaterialOfRow(lib, row, densityOrNominal(density));
        const PhotonSource source = sourceOf(lib, s);
        const ValueLayers v = HalfAndTenthValueLayers(lib, source.lines, m, responseOf(s.response));
        // values takes four doubles, in cm: the half and tenth value layers, then their
        // narrow-beam forms.
        WriteFinite(values, v.halfCm, "the half-value layer");
        WriteFinite(values + 1, v.tenthCm, "the tenth-value layer");
        WriteFinite(values + 2, v.narrowHalfCm, "the narrow-beam half-value layer");
        WriteFinite(values + 3, v.narrowTenthCm, "the narrow-beam tenth-value layer");
        *with_buildup = v.withBuildup ? 1 : 0;
        return RPHOST_OK;
    });
}

// Works like rphost_dose_value_layers but takes material text and writes ten values. In order,
// these are the half and tenth, second half and tenth, deep half and tenth, and narrow half and
// tenth layers. The density used and kDeepTransmission follow.
int32_t rphost_dose_value_layer_set(const char* material, double density, double* values, char* message,
                                    int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!values) throw std::invalid_argument("no place for the value layers");
        if (!material) throw InputError("no material given");
        RequireFiniteInput(density, "the density");
        const RadphysLibrary& lib = library();
        const DoseSetup& s = state().setup;
        const ShieldMaterial m =
            ResolveShieldMaterial(lib, material, density > 0 ? std::optional<double>(density) : std::nullopt, "")
                .material;
        const PhotonSource source = sourceOf(lib, s);
        const ValueLayers v = HalfAndTenthValueLayers(lib, source.lines, m, responseOf(s.response));
        const double out[10] = {v.halfCm,      v.tenthCm,       v.secondHalfCm, v.secondTenthCm, v.deepHalfCm,
                                v.deepTenthCm, v.narrowHalfCm,  v.narrowTenthCm, m.density,      kDeepTransmission};
        for (int k = 0; k < 10; ++k) WriteFinite(values + k, out[k], "a value layer");
        return RPHOST_OK;
    });
}

int32_t rphost_buildup_factor(int32_t row, double energy_ev, double depth_mfp, double* factor, double* gp,
                              char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!factor || !gp) throw std::invalid_argument("no place for the factor");
        // Only rows with GP data are accepted; any other row throws before the depth or energy is
        // checked.
        const GpMaterial* m = FindGpMaterial(row);
        if (!m) throw InputError("no build-up data for row " + std::to_string(row));
        RequireFiniteInput(depth_mfp, "the depth");
        RequireFiniteInput(energy_ev, "the energy");
        // Written negated so NaN would also fail, although the finiteness checks above already
        // stop it.
        if (!(depth_mfp >= 0)) throw InputError("the depth must not be negative");
        if (!(energy_ev > 0)) throw InputError("the energy must be positive");
        const RadphysLibrary& lib = library();
        // The row's table is loaded into the library before it is read.
        LoadBuildupTable(lib, *m);
        WriteFinite(factor, ReadBuildup(lib, *m, energy_ev, depth_mfp).factor, "the build-up factor");
        // The GP factor uses the depth capped at kBuildupMaxDepthMfp, while the table factor above
        // uses the depth as given.
        WriteFinite(gp, GpBuildup(*m, energy_ev, std::min(depth_mfp, kBuildupMaxDepthMfp)), "the GP build-up factor");
        return RPHOST_OK;
    });
}

}  // extern "C"
