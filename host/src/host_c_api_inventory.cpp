/*
 * Moves inventory rows across the C boundary in both directions. One call reads an inventory CSV
 * into parallel arrays; the other checks caller rows and renders them as CSV text. Reading stores
 * the row count before its capacity check, so a first call can size the arrays.
 */
#include "host_c_api_inventory.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "c_api_guard.h"
#include "inventory_csv.h"
#include "library.h"

using namespace radphys::host;

int32_t rphost_read_inventory_csv(const char* path, int32_t* z, int32_t* a, int32_t* i, double* grams,
                                  double* typed, char* units, int32_t unit_width, int32_t* bare, int32_t capacity,
                                  int32_t* count, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib || !lib->HALFLIFE || !lib->GETMASS) {
            WriteText("libradphys.so is not bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        if (!path) throw InputError("no inventory file given");
        // The unit strings are optional: with unit_width 0 the units buffer may be null and no
        // units are written.
        if (!count || capacity < 0 || unit_width < 0 ||
            (capacity > 0 && (!z || !a || !i || !grams || !typed || !bare || (unit_width > 0 && !units))))
            throw std::invalid_argument("no place for the rows");
        const std::vector<InventoryRow> rows = ReadInventoryCsv(*lib, path);
        const auto n = static_cast<int32_t>(rows.size());
        *count = n;
        if (n > capacity) {
            WriteText("room for " + std::to_string(capacity) + " rows; " + std::to_string(n) + " needed", message,
                      message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        for (int32_t k = 0; k < n; ++k) {
            const InventoryRow& r = rows[static_cast<size_t>(k)];
            z[k] = r.id.z;
            a[k] = r.id.a;
            i[k] = r.id.i;
            WriteFinite(&grams[k], r.grams, "the grams of an inventory row");
            WriteFinite(&typed[k], r.typed, "the amount of an inventory row");
            bare[k] = r.bare ? 1 : 0;
            // Units sit in one flat buffer of fixed-width cells; with unit_width 8, row 3's unit
            // starts at byte 24.
            if (unit_width > 0) WriteText(r.typedUnit, units + static_cast<size_t>(k) * static_cast<size_t>(unit_width), unit_width);
        }
        return n;
    });
}

int32_t rphost_inventory_csv_text(const int32_t* z, const int32_t* a, const int32_t* i, const double* amounts,
                                  const char* const* units, int32_t n, char* text, int32_t capacity, char* message,
                                  int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        if (n < 0 || (n > 0 && (!z || !a || !i || !amounts))) throw std::invalid_argument("no rows given");
        std::vector<InventoryRow> rows;
        for (int32_t k = 0; k < n; ++k) {
            InventoryRow r;
            r.id = {z[k], a[k], i[k]};
            r.typed = amounts[k];
            // A missing unit array, a null entry and an empty string all mean grams.
            r.typedUnit = units && units[k] && *units[k] ? units[k] : "g";
            static const char* const known[] = {"Bq", "g", "mol", "mmol", "umol", "nmol", "atoms"};
            bool ok = false;
            for (const char* u : known) ok = ok || r.typedUnit == u;
            // Only these seven unit spellings are accepted, compared exactly.
            if (!ok) throw InputError("an inventory file writes Bq, g, mol, mmol, umol, nmol or atoms, not '" + r.typedUnit + "'");
            // Negated so NaN fails too; zero and negative amounts are refused.
            if (!(r.typed > 0) || !std::isfinite(r.typed))
                throw InputError("the amount of " + NuclideName(r.id.z, r.id.a, r.id.i) + " must be above 0");
            // Only a row typed in grams carries its grams here; every other unit leaves grams at
            // 0.
            r.grams = r.typedUnit == "g" ? r.typed : 0;
            rows.push_back(r);
        }
        const std::string out = InventoryCsvText(rows);
        WriteText(out, text, capacity);
        // The limit 2147483646 is INT32_MAX − 1, so both the length and the length plus one still
        // fit in int32_t.
        if (out.size() > 2147483646u) throw InputError("the inventory text is too long");
        return static_cast<int32_t>(out.size());
    });
}
