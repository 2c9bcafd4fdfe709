/*
 * radphys — radiation-physics routines for radionuclides and photon shielding.
 *
 * Public interface of libradphys.so. A host loads the library and calls these
 * exports one at a time from one thread. Every export takes numbers by value
 * and arrays by pointer, returns one number, and reports failures as negative
 * results of its own type (never by exceptions, never by printing).
 *
 * Conventions
 *  - Nuclides are named by Z (atomic number 1..110), A (mass number 1..270)
 *    and I (isomeric state: 0 ground, 1 first, 2 second metastable).
 *  - Units: energies in eV, masses in g, activities in Bq, times in s,
 *    interaction coefficients in cm^2/g, dose rates in Sv/h at 1 m.
 *  - Line lists, sort and run arrays hold their data from index 1 on; element
 *    0 is never read or written. The library checks no pointer and no array
 *    length: the caller provides room for every element named below.
 *  - The photon energy cut-off (SETENERGYMIN) applies to single-nuclide line
 *    lists, dose rates, source weights and GETATTEN: a line counts only when
 *    its energy is strictly above the cut-off.
 *  - No export returns an infinity or a NaN for finite arguments: a result
 *    that would leave the range of doubles is reported as -18 (a double
 *    -18.0, or DECAY's int -18), listed below as "-18 out of range".
 *
 * Seven exports are public static members of MathFuncs::MyMathFuncs (C++
 * linkage, Itanium-mangled names on Linux); the other 24 have plain C names.
 */
#ifndef RADPHYS_H
#define RADPHYS_H

/* The version of this header, known at compile time: the release (as in the
 * SONAME and the CMake and pkg-config packages) and the value GETVERSION
 * returns. A host can compare RADPHYS_VERSION with GETVERSION() at run time
 * to see that it loaded the library it was built for. */
#define RADPHYS_VERSION_MAJOR 1
#define RADPHYS_VERSION_MINOR 0
#define RADPHYS_VERSION_PATCH 1
#define RADPHYS_VERSION_STRING "1.0.1"
#define RADPHYS_VERSION 101

#include <stdint.h>

/*
 * Linkage and calling convention.
 *
 * RADPHYS_API marks the exports. On Windows the DLL's export table comes from
 * its module-definition file (plain names, and the Microsoft names of the
 * seven members), so the library's own build marks nothing (a dllexport would
 * add the GNU names too) and a host imports; define RADPHYS_STATIC when
 * linking the library's objects directly. Elsewhere it sets default
 * visibility.
 *
 * RADPHYS_CALL is the calling convention of the 24 plain exports: __stdcall
 * on Windows, so that the 32-bit DLL can be called from hosts that only speak
 * it (a spreadsheet macro's Declare); the callee removes its arguments from
 * the stack and the DLL exports the names undecorated. A C host declares the
 * functions through this header and needs nothing else. On 64-bit Windows
 * there is one convention and the keyword changes nothing; off Windows the
 * macro is empty. The seven members keep the default (__cdecl), which their
 * decorated names encode.
 */
#if defined(_WIN32)
#  if defined(RADPHYS_BUILDING_LIBRARY) || defined(RADPHYS_STATIC)
#    define RADPHYS_API
#  else
#    define RADPHYS_API __declspec(dllimport)
#  endif
#  define RADPHYS_CALL __stdcall
#else
#  define RADPHYS_API __attribute__((visibility("default")))
#  define RADPHYS_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- frame and settings ------------------------------------------------- */

/* Sets the photon energy cut-off in eV (a negative value is stored as 0).
 * Returns 0. */
RADPHYS_API int32_t RADPHYS_CALL SETENERGYMIN(int32_t cutoffEv);

/* Returns the photon energy cut-off in eV (0 at load). */
RADPHYS_API int32_t RADPHYS_CALL GETENERGYMIN(void);

/* Returns the library version, 101. */
RADPHYS_API int32_t RADPHYS_CALL GETVERSION(void);

/* ---- nuclide constants -------------------------------------------------- */

/* Half-life in s; 0 for a stable nuclide. -2 when Z, A, I are out of range
 * or the nuclide is not in the data set. */
RADPHYS_API double RADPHYS_CALL HALFLIFE(int32_t Z, int32_t A, int32_t I);

/* Activity in Bq of `massGrams` of the nuclide; 0 for a stable nuclide.
 * A negative mass gives a negative activity (not an error). -2 as HALFLIFE;
 * -18 out of range (masses near the largest doubles). */
RADPHYS_API double RADPHYS_CALL GETBEQ(int32_t Z, int32_t A, int32_t I, double massGrams);

/* Mass in g of the nuclide that has `activityBq`; 0 for a stable nuclide.
 * -2 as HALFLIFE; -18 out of range. */
RADPHYS_API double RADPHYS_CALL GETMASS(int32_t Z, int32_t A, int32_t I, double activityBq);

/* Activity of `massGrams` times the ICRP worker ingestion dose coefficient
 * (committed effective dose, Sv); 0 for a stable or unlisted nuclide.
 * -2 as HALFLIFE; -18 out of range. */
RADPHYS_API double RADPHYS_CALL GETTOXIC(int32_t Z, int32_t A, int32_t I, double massGrams);

/* ---- decay -------------------------------------------------------------- */

/* Decays `amountGrams` of the parent (Z, A, I) and all its descendants on a
 * time grid and merges the result into the library's decay result store,
 * then copies the store into `table` (1001 rows x 301 columns of doubles,
 * row-major, cell (r, c) at 301*r + c): row 0 the nuclide codes
 * 10000*Z + 1000*I + A, column 0 the times in s, cells in the unit of `mode`:
 * 0 clear the store (returns 0), 1 mass g, 2 activity Bq, 3 dose rate Sv/h at
 * 1 m, 4 toxicity Sv. `start` 0 gives a linear grid 0..end; start > 0 gives
 * 0 then geometric points from start to end. A mixture is one call per parent
 * with the same grid and mode: the first call after a clear that passes the
 * checks fixes grid and mode (an end of 0 included), and a call refused with
 * -2, -3, -4 or -5 changes neither the store nor its grid.
 * Atoms are counted: a descendant's stored mass is its true mass (the parent
 * atoms that became it times its own atomic mass), so mass falls along an
 * alpha chain (the helium carries the rest) and a descendant in secular
 * equilibrium has its parent's activity times the branchings that lead to
 * it. Every descendant is exactly 0 at t = 0, no stored amount is negative
 * and no cell holds an error code (the free neutron, code 1, shows its own
 * activity and no dose rate or toxicity). A nuclide is listed when its mass
 * is above 1e-25 g or its activity is at least a millionth of the call's
 * activity at some time point; columns follow first appearance (the parent
 * first). The balance (-8) compares atoms at the last time point: those
 * stored plus those gone to spontaneous fission or into nuclides with
 * Z >= 100 (which are not stored) against the parents' atoms.
 * Returns the number of nuclide columns, or: -2 identity out of range;
 * -3 amount not a positive finite number, or one that would carry the
 * store's total of parent amounts above 1e300 g (nothing changed);
 * -4 point count below 1 or above 1000; -5 start/end inconsistent,
 * negative or not finite; -6 grid or mode differs from the remembered one
 * (store cleared); -8 atoms lost (more nuclides listed than
 * the 98 a merge carries); -15 the merge would need more than 300 result
 * columns (nothing changed); 93 more than 300 decay paths or 100
 * generations; 98 the parent or a daughter is absent from the data set;
 * -18 out of range: a converted cell (mode 2, 3 or 4) beyond the range of
 * doubles, the table all 0 and the call's amounts merged (as for -8).
 * -7 (equal decay constants) and 12 (list full) are no longer returned. */
RADPHYS_API int32_t RADPHYS_CALL DECAY(double* table, int32_t Z, int32_t A, int32_t I,
                                       double amountGrams, double startSeconds,
                                       double endSeconds, int32_t points, int32_t mode);

/* Clears the decay result store and forgets its time grid. Returns 0. */
RADPHYS_API int32_t RADPHYS_CALL RESETMEM(void);

/* ---- photon lines --------------------------------------------------------- */

/* Gamma lines of the nuclide above the cut-off, ascending energy, written to
 * energies[1..n] (eV) and yields[1..n] (photons per decay); returns n.
 * With (0, 0, 0) and a non-empty decay store: the activity-weighted gamma
 * spectrum of the store at its last time point, descending energy, equal
 * energies merged; only the distinct energies are written (at most 999, so
 * arrays of 1000 elements always suffice).
 * -2 identity out of range, nuclide absent, or (0,0,0) with an empty store;
 * -16 the inventory has more than 999 lines (arrays untouched); -18 out of
 * range: a stored mass or a share of the activity that is no finite number
 * (nothing written; stored masses whose activities overflow still give
 * their shares). */
RADPHYS_API int32_t RADPHYS_CALL GETGAMMA(double* energies, double* yields,
                                          int32_t Z, int32_t A, int32_t I);

/* X-ray and annihilation lines of the nuclide above the cut-off, as
 * GETGAMMA; no inventory mode. -2 as GETGAMMA. */
RADPHYS_API int32_t RADPHYS_CALL GETXRAYS(double* energies, double* yields,
                                          int32_t Z, int32_t A, int32_t I);

/* Gamma lines then X-ray lines of the nuclide above the cut-off (two
 * ascending runs); with (0, 0, 0) and a non-empty store the inventory
 * spectrum of both tables, as GETGAMMA. Codes as GETGAMMA. */
RADPHYS_API int32_t RADPHYS_CALL GETPHOTONS(double* energies, double* yields,
                                            int32_t Z, int32_t A, int32_t I);

/* ---- dose rate and source weight ------------------------------------------ */

/* Dose rate in Sv/h at 1 m per Bq from an unshielded point source (the
 * nuclide's own photon lines above the cut-off, tissue energy absorption).
 * 0 without lines; -2 out of range or absent; -7 negative intermediate. */
RADPHYS_API double RADPHYS_CALL GETDOSE(int32_t Z, int32_t A, int32_t I);

/* Dose rate in Sv/h at 1 m of `activityBq`. 0 without lines or for an absent
 * nuclide; -2 out of range; -7 negative activity; -18 out of range. */
RADPHYS_API double RADPHYS_CALL GETSV(int32_t Z, int32_t A, int32_t I, double activityBq);

/* Photons per decay above the cut-off. 0 without lines or for an absent
 * nuclide; -2 out of range; -7 negative sum. */
RADPHYS_API double RADPHYS_CALL GETMCNPWT(int32_t Z, int32_t A, int32_t I);

/* ---- interaction coefficients ----------------------------------------------- */

/* Mass attenuation coefficient mu/rho (cm^2/g) of coefficient row `row`
 * (1..92 elements by Z, 120..154 compounds and mixtures) at `energyEv`,
 * log-log interpolated. -9 energy <= 0 or above 20 MeV; -2 row outside
 * 1..154 or an empty row (93..119); -10 energy below the row's first point. */
RADPHYS_API double RADPHYS_CALL GETELEM_ATTEN(int32_t row, double energyEv);

/* Mass energy-absorption coefficient mu_en/rho (cm^2/g); codes as
 * GETELEM_ATTEN. */
RADPHYS_API double RADPHYS_CALL GETELEM_ATTEN_ENG(int32_t row, double energyEv);

/* Sum of weights[i] * mu/rho(rows[i], energies[i]) over the list that ends
 * before the first later entry whose energy is not positive.
 * -9 energies[0] <= 0 or more than 100 entries; a failing entry ends the call
 * with its own code (-2, -9, -10); -18 out of range (weights so large that
 * the sum is no finite number). */
RADPHYS_API double RADPHYS_CALL GETMAT_ATTEN(const int32_t* rows, const double* energies,
                                             const double* weights);

/* mu_en/rho of soft tissue (ICRU-44) in cm^2/g; below 1 keV a fitted
 * extrapolation. -9 energy <= 0 or above 20 MeV. */
RADPHYS_API double RADPHYS_CALL GETABSORB(double energyEv);

/* mu_en/rho of dry air in cm^2/g; as GETABSORB. */
RADPHYS_API double RADPHYS_CALL GETEXPOSURE(double energyEv);

/* ---- shield --------------------------------------------------------------- */

/* Loads the shield: a[0] density (g/cm^3, > 0), b[0] thickness (cm);
 * a[k] coefficient row and b[k] mass fraction of component k = 1, 2, ...,
 * ended by the first a[k] <= 0. A row between 0 and 1, or too large for a
 * 32-bit integer, is stored as an unknown row (its lookups give -2).
 * Returns 1 + number of components; -11 density <= 0 (nothing stored);
 * -12 100 or more components (the shield is replaced by the first 100). */
RADPHYS_API int32_t RADPHYS_CALL LOAD_SHIELD(const double* a, const double* b);

/* Sum over the nuclide's photon lines above the cut-off of the shield
 * material's mu/rho (cm^2/g); yields, density and thickness do not enter.
 * -13 no shield loaded; -2 identity out of range; 0 no lines or absent
 * nuclide; a failing coefficient lookup ends the call with its code (-2 for a
 * component with an unknown row; a line below 1 keV gives -10 unless the
 * cut-off is raised to exclude it); -18 out of range. */
RADPHYS_API double RADPHYS_CALL GETATTEN(int32_t Z, int32_t A, int32_t I);

/* ---- build-up -------------------------------------------------------------- */

/* Loads a build-up table: table[i*501 + j], row 0 the energies (j >= 1),
 * column 0 the depths in mean free paths (descending, i >= 1), factors > 0
 * elsewhere; 3..500 depth rows and energy columns. Returns 0; -11 a dimension
 * above 500; -12 a dimension below 3; -13 a factor <= 0. Any failure leaves
 * no table loaded. */
RADPHYS_API int32_t RADPHYS_CALL LOAD_BUILDUPT(const double* table, int32_t mfpCount,
                                               int32_t energyCount);

/* Build-up factor at `energy` (the table's unit) and `depthMfp` mean free
 * paths: log-linear in energy, linear in depth. Below the smallest tabulated
 * depth the factor runs linearly to B = 1 at depth 0; that holds when every
 * tabulated depth is above 0. Depth headers are not checked: with a header
 * at or below 0, depth 0 is interpolated between the rows that bracket it
 * like any other depth, and B at depth 0 is then not 1.
 * -14 no table, an interpolated ln B above 700, or no interpolation possible
 * (a repeated last energy); -10 depth negative, not a number or above the
 * table, or bracketed by depth headers that give no finite weight (infinite
 * or NaN headers); -13 energy <= 0, not a number or infinite, or below the
 * first tabulated energy. Never NaN or infinite. */
RADPHYS_API double RADPHYS_CALL GETBUILDUP(double energy, double depthMfp);

#ifdef __cplusplus
} /* extern "C" */

namespace MathFuncs {

/* Members exported under their C++ (mangled) names. The array parameters are
 * plain pointers so that the decorated names stay those hosts bind to. */
class RADPHYS_API MyMathFuncs {
public:
    /* Index sort: index[1..n] becomes a permutation of 1..n listing
     * values[1..n] in ascending order (values unchanged). Returns 0;
     * -2 if the pending-range stack (499 pairs) is exhausted. */
    static int32_t GETIDXTAB(double* values, int32_t* index, int32_t n);

    /* Runs of exactly equal neighbours in values[1..n]: runStarts[r] is the
     * position of the first element of run r, runPositions[i] how many
     * elements precede i in its run. Returns the number of runs (1 for
     * n < 1, writing only runStarts[1]). */
    static int32_t LISTCONSOL(double* values, int32_t* runStarts,
                              int32_t* runPositions, int32_t n);

    /* As GETMAT_ATTEN with mu_en/rho. */
    static double GETMAT_ATTEN_ENG(int32_t* rows, double* energies,
                                   double* weights);

    /* Linear attenuation coefficient (1/cm) of the loaded shield material.
     * -9 energy <= 0; -11 no shield loaded; a failing component lookup ends
     * the call with its code; -18 out of range (density or weights near the
     * largest doubles). */
    static double PHOTONATTEN(double energyEv);

    /* mu_en/rho (cm^2/g) of the loaded shield material. -9 energy <= 0;
     * -13 no shield loaded; a failing component lookup ends the call with its
     * code; -18 out of range. */
    static double PHOTONENGABS(double energyEv);

    /* Shield thickness in mean free paths, PHOTONATTEN * thickness.
     * -9 energy <= 0; -11 no shield; other PHOTONATTEN codes passed on;
     * -18 out of range (a thickness near the largest doubles). */
    static double GETMFP(double energyEv);

    /* Stores a Taylor build-up coefficient set: a[0] the entry count m,
     * b[0] the slot 0..100; elements 0..(int)(m + 1) of a, b, c, d are
     * stored. Returns 0; -17 slot outside 0..100, or (int)(m + 1) above 500
     * or not a number (nothing stored); a negative (int)(m + 1) clears the
     * slot and returns 0. */
    static int32_t LOAD_TAYLORS(double* a, double* b, double* c, double* d);
};

} /* namespace MathFuncs */
#endif /* __cplusplus */

#endif /* RADPHYS_H */
