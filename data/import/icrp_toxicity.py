"""Toxicity factors: ICRP committed effective dose per becquerel ingested by workers.

The ICRP table lists some nuclides once per gut-uptake fraction f1 (one row
per chemical form).  One factor per nuclide is kept: the largest e(50), the
most conservative choice when the chemical form is unknown.  Nuclides are
matched on the (z, a, isomer) columns, which give the physical state in the
decay data; the printed names follow ICRP's older labels and do not always
name the same state.
"""

import csv
import os

WORKERS_FILE = 'ingestion_workers.csv'
TRITIUM_FORMS_FILE = 'ingestion_workers_tritium_forms.csv'
TRITIUM = (1, 3, 0)


def read_toxicity_factors(folder):
    """{(Z, A, I): Sv/Bq} from the ICRP folder; also the number of rows read."""
    factors = {}
    row_count = 0
    with open(os.path.join(folder, WORKERS_FILE), newline='', encoding='utf-8') as f:
        for row in csv.DictReader(f):
            key = (int(row['z']), int(row['a']), int(row['isomer']))
            value = float(row['e50_Sv_per_Bq'])
            if not value > 0.0:
                raise ValueError('%s: non-positive coefficient for %s' % (WORKERS_FILE, row['nuclide']))
            factors[key] = max(factors.get(key, 0.0), value)
            row_count += 1

    # Tritium is taken as tritiated water, the form of the main table's H-3
    # row; organically bound tritium (a larger value at the same f1) is a
    # different compound and is not used.
    hto = None
    with open(os.path.join(folder, TRITIUM_FORMS_FILE), newline='', encoding='utf-8') as f:
        for row in csv.DictReader(f):
            if row['form'] == 'HTO':
                hto = float(row['e50_Sv_per_Bq'])
    if hto is None:
        raise ValueError('%s: no HTO row' % TRITIUM_FORMS_FILE)
    if factors.get(TRITIUM) != hto:
        raise ValueError('H-3 of %s (%r) is not the tritiated-water value %r'
                         % (WORKERS_FILE, factors.get(TRITIUM), hto))
    factors[TRITIUM] = hto
    return factors, row_count
