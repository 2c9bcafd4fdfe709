// Nominal densities of the coefficient rows: the density a shield layer
// takes when the user gives none.
#pragma once

#include <cstdint>
#include <optional>

namespace radphys::host {

// g/cm3 for rows 1..92 (elements) and 120..154 (compounds and mixtures);
// nullopt for any other row.
std::optional<double> NominalDensity(int32_t row);

// Dry air near sea level as the medium between source and detector, g/cm3
// (NIST's nominal value for the dry-air row).
inline constexpr double kDryAirDensity = 0.001205;

}  // namespace radphys::host
