#!/usr/bin/env python3
"""Import the primary data into the committed tables of data/.

    python3 data/import/import_tables.py --source ../shared/data --out data

(run from the repository root; those are the defaults).  Reads the ENDF/B-VIII.1
decay sublibrary, the ICRP worker ingestion coefficients, the NIST
attenuation tables and the ANSI/ANS-6.4.3 build-up parameters, and writes
data/nuclides.txt, the photon line tables, the coefficient tables, the hosts'
build-up and mean decay energy tables and data/README.md.  The output depends only on the input
files: running the importer again gives byte-identical files.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import coherent_scattering       # noqa: E402
import decay_energies            # noqa: E402
import dose_coefficients         # noqa: E402
import endf                      # noqa: E402
import gp_buildup                # noqa: E402
import icrp_toxicity             # noqa: E402
import line_tables               # noqa: E402
import nist_coefficients         # noqa: E402
import nuclide_set               # noqa: E402
import readme_writer             # noqa: E402
import text_tables               # noqa: E402

DECAY_FOLDER = 'endf-b-viii.1-decay'
ICRP_FOLDER = 'icrp-ingestion'
NIST_FOLDER = 'nist-xaamdi'
GP_FOLDER = gp_buildup.GP_FOLDER


def read_decay_library(folder):
    names = sorted(f for f in os.listdir(folder) if f.startswith('dec-') and f.endswith('.endf'))
    if not names:
        raise SystemExit('no dec-*.endf files in %s' % folder)
    return [endf.read_decay_material(os.path.join(folder, f)) for f in names]


def run(source, out):
    materials = read_decay_library(os.path.join(source, DECAY_FOLDER))
    toxicity, toxicity_rows = icrp_toxicity.read_toxicity_factors(os.path.join(source, ICRP_FOLDER))
    nset = nuclide_set.build_nuclide_set(materials, toxicity)

    os.makedirs(out, exist_ok=True)
    written = []

    def table(name, comments, records):
        text_tables.write_table(os.path.join(out, name), comments, records)
        written.append(name)

    table('nuclides.txt', nuclide_set.NUCLIDE_TABLE_COMMENTS, nuclide_set.nuclide_records(nset))

    lines = line_tables.LineTables(nset.nuclides)
    for t in (lines.gamma, lines.xray):
        table('%s_lines.txt' % t.name, line_tables.comments('lines', t), t.record_rows())
        table('%s_index.txt' % t.name, line_tables.comments('index', t), t.index_rows())

    coefficients = nist_coefficients.CoefficientTables(os.path.join(source, NIST_FOLDER))
    table('coefficient_rows.txt', nist_coefficients.ROW_COMMENTS, coefficients.row_records())
    table('coefficient_points.txt', nist_coefficients.POINT_COMMENTS, coefficients.point_records())
    for name, what, row in (('tissue_absorption.txt', 'Soft-tissue', nist_coefficients.TISSUE_ROW),
                            ('air_absorption.txt', 'Dry-air', nist_coefficients.AIR_ROW)):
        r = coefficients.rows[row]
        table(name, nist_coefficients.medium_comments(what, row, r.title),
              coefficients.medium_records(r.points))

    energies = decay_energies.DecayEnergies(nset)
    table('decay_energies.txt', decay_energies.TABLE_COMMENTS, energies.rows())

    gp = gp_buildup.GpParameters(os.path.join(source, GP_FOLDER))
    table('buildup_gp.txt', gp_buildup.GP_COMMENTS, gp.records())

    doses = dose_coefficients.DoseCoefficients(os.path.join(source, dose_coefficients.ICRP_DOSE_FOLDER))
    table('dose_coefficients.txt', dose_coefficients.TABLE_COMMENTS, doses.records())

    coherent = coherent_scattering.CoherentParts(os.path.join(source, GP_FOLDER),
                                                 os.path.join(source, NIST_FOLDER), coefficients)
    table('attenuation_coherent.txt', coherent_scattering.COHERENT_COMMENTS, coherent.records())
    table('concrete_ans_composition.txt', coherent_scattering.COMPOSITION_COMMENTS,
          coherent.composition_records())

    readme = readme_writer.render(
        materials=materials, nset=nset, toxicity=toxicity, toxicity_rows=toxicity_rows,
        lines=lines, coefficients=coefficients, buildup=gp, energies=energies,
        coherent=coherent, doses=doses)
    text_tables.write_text(os.path.join(out, 'README.md'), readme)
    written.append('README.md')
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--source', default='../shared/data',
                        help='folder of the primary data (default ../shared/data)')
    parser.add_argument('--out', default='data', help='output folder (default data)')
    args = parser.parse_args(argv)
    for name in run(args.source, args.out):
        print('wrote', os.path.join(args.out, name))


if __name__ == '__main__':
    main()
