/*
 * Lists each response's key, description and enum value, and reads names case-insensitively, with
 * a few aliases. The dose coefficients of every tabulated response are read once from the compiled
 * table into curves of ln E against ln coefficient. DoseCoefficientPSvCm2 interpolates on those
 * curves in log-log space. Outside the table it returns zero below the first point and throws
 * above the last.
 */
#include "dose_response.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "dose_coefficient_table.h"
#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

struct ResponseInfo {
    Response response;
    const char* key;        // as typed; also the quantity's name in the table
    const char* description;
};

// CurveOf stores its curves in this order, so a curve's index is the index of its response here.
constexpr ResponseInfo kResponses[] = {
    {Response::kH10, "h10", "ambient dose equivalent H*(10) (ICRP 74)"},
    {Response::kEffectiveAP, "effective-AP", "effective dose, AP irradiation (ICRP 116)"},
    {Response::kEffectivePA, "effective-PA", "effective dose, PA irradiation (ICRP 116)"},
    {Response::kEffectiveLLAT, "effective-LLAT", "effective dose, LLAT irradiation (ICRP 116)"},
    {Response::kEffectiveRLAT, "effective-RLAT", "effective dose, RLAT irradiation (ICRP 116)"},
    {Response::kEffectiveROT, "effective-ROT", "effective dose, ROT irradiation (ICRP 116)"},
    {Response::kEffectiveISO, "effective-ISO", "effective dose, ISO irradiation (ICRP 116)"},
    {Response::kTissue, "tissue",
     "soft-tissue kerma in free air, quality factor 1 (the library's dose-rate constant; not H*(10))"},
    {Response::kAirKerma, "air-kerma", "air kerma"},
    {Response::kExposure, "exposure", "exposure"},
};

// A response value not found in the table falls back to the first entry, h10.
const ResponseInfo& InfoOf(Response r) {
    for (const ResponseInfo& i : kResponses) {
        if (i.response == r) return i;
    }
    return kResponses[0];
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is given an unsigned char because passing a negative char value to it is undefined.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The tabulated points of one quantity, ln E (MeV) and ln coefficient,
// gathered once from the compiled table.
struct Curve {
    // Points are appended in table order. lower_bound needs logE to be ascending, so a quantity's
    // records must come in rising energy. lowestMeV is the first record and highestMeV the last.
    std::vector<double> logE, logC;
    double lowestMeV = 0, highestMeV = 0;
};

const Curve& CurveOf(Response r) {
    // A static local is built on the first call only, and C++ makes that first initialisation
    // thread-safe. A response with no records gets an empty curve.
    static const std::vector<Curve> curves = [] {
        std::vector<Curve> out(std::size(kResponses));
        for (size_t k = 0; k < std::size(kResponses); ++k) {
            Curve& c = out[k];
            for (int32_t p = 0; p < data::kDoseCoefficientRecordCount; ++p) {
                const data::DoseCoefficientRecord& rec = data::kDoseCoefficientRecords[p];
                if (std::string_view(rec.quantity) != kResponses[k].key) continue;
                c.logE.push_back(std::log(rec.energyMeV));
                c.logC.push_back(std::log(rec.pSvCm2));
                if (c.logE.size() == 1) c.lowestMeV = rec.energyMeV;
                c.highestMeV = rec.energyMeV;
            }
        }
        return out;
    }();
    for (size_t k = 0; k < std::size(kResponses); ++k) {
        if (kResponses[k].response == r) return curves[k];
    }
    return curves[0];
}

}  // namespace

std::optional<Response> ResponseFromName(const std::string& text) {
    const std::string t = Lower(text);
    for (const ResponseInfo& i : kResponses) {
        if (t == Lower(i.key)) return i.response;
    }
    if (t == "h*(10)" || t == "ambient" || t == "ambient-dose-equivalent") return Response::kH10;
    if (t == "air_kerma" || t == "kerma") return Response::kAirKerma;
    // rfind with position 0 tests whether t starts with the prefix. The number 10 is the length of
    // "effective_".
    if (t.rfind("effective_", 0) == 0) return ResponseFromName("effective-" + t.substr(10));
    return std::nullopt;
}

const char* ResponseChoices() {
    return "h10, effective-AP, effective-PA, effective-LLAT, effective-RLAT, effective-ROT, effective-ISO, "
           "tissue, air-kerma, exposure";
}

const char* ResponseKey(Response r) { return InfoOf(r).key; }

const char* ResponseDescription(Response r) { return InfoOf(r).description; }

bool UsesDoseCoefficients(Response r) {
    return r != Response::kTissue && r != Response::kAirKerma && r != Response::kExposure;
}

// Responses that do not use the coefficient table return a default-constructed range. The others
// give their curve's ends converted from MeV to eV.
ResponseRange CoefficientRange(Response r) {
    if (!UsesDoseCoefficients(r)) return {};
    const Curve& c = CurveOf(r);
    return {c.lowestMeV * 1e6, c.highestMeV * 1e6};
}

bool BelowResponseData(Response r, double energyEv) {
    return UsesDoseCoefficients(r) && energyEv < CurveOf(r).lowestMeV * 1e6;
}

double DoseCoefficientPSvCm2(Response r, double energyEv) {
    const Curve& c = CurveOf(r);
    const double mev = energyEv / 1e6;
    // An empty curve, or an energy below the first point, gives a coefficient of 0.
    if (c.logE.empty() || mev < c.lowestMeV) return 0.0;
    if (mev > c.highestMeV) {
        throw InputError("the " + std::string(ResponseDescription(r)) + " coefficients end at " +
                         FormatNumber(c.highestMeV) + " MeV and a line of " + FormatNumber(mev) +
                         " MeV lies above them: choose another response (effective dose reaches 20 MeV; "
                         "air-kerma and exposure cover every energy)");
    }
    const double x = std::log(mev);
    // The first tabulated point at or above x; log-log between it and the one before.
    const size_t k = static_cast<size_t>(std::lower_bound(c.logE.begin(), c.logE.end(), x) - c.logE.begin());
    if (k == 0) return std::exp(c.logC[0]);
    if (k >= c.logE.size()) return std::exp(c.logC.back());
    const double f = (x - c.logE[k - 1]) / (c.logE[k] - c.logE[k - 1]);
    return std::exp(c.logC[k - 1] + f * (c.logC[k] - c.logC[k - 1]));
}

}  // namespace radphys::host
