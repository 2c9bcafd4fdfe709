#!/usr/bin/env python3
"""Re-run the data importer and compare its output with the committed tables.

    python3 tests/reimport_test.py --source <shared/data> --data <repo>/data

Exit status: 0 when every generated file equals the committed one byte for
byte, 1 on any difference (or if the importer fails), 77 ("skipped") when the
source folder is absent, since the raw data are not part of the repository.
"""

import argparse
import difflib
import os
import subprocess
import sys
import tempfile

SKIPPED = 77
REQUIRED_SOURCE_FOLDERS = ('endf-b-viii.1-decay', 'icrp-ingestion', 'nist-xaamdi', 'ans-6.4.3-gp',
                           'icrp-dose-coefficients')
MAX_DIFF_LINES = 12
IMPORTER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        'data', 'import', 'import_tables.py')


def read_lines(path):
    with open(path, 'rb') as f:
        return f.read().decode('utf-8', errors='replace').splitlines(keepends=True)


def describe_difference(name, committed_path, fresh_path):
    old, new = read_lines(committed_path), read_lines(fresh_path)
    out = ['%s differs: committed %d lines, re-import %d lines' % (name, len(old), len(new))]
    for k, (a, b) in enumerate(zip(old, new)):
        if a != b:
            out.append('  first difference at line %d' % (k + 1))
            break
    else:
        if old == new:
            out.append('  same lines, different bytes (line endings or encoding)')
    diff = list(difflib.unified_diff(old, new, 'committed/' + name, 'reimport/' + name, n=0))
    out += ['  ' + d.rstrip('\n') for d in diff[:MAX_DIFF_LINES]]
    if len(diff) > MAX_DIFF_LINES:
        out.append('  ... %d more diff lines' % (len(diff) - MAX_DIFF_LINES))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--source', required=True, help='folder of the primary data')
    parser.add_argument('--data', required=True, help="the repository's data folder")
    args = parser.parse_args(argv)

    missing = [f for f in REQUIRED_SOURCE_FOLDERS if not os.path.isdir(os.path.join(args.source, f))]
    if missing:
        print('SKIPPED: primary data not found (%s missing under %s)' % (', '.join(missing), args.source))
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix='radphys-reimport-') as out:
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE='1')
        proc = subprocess.run([sys.executable, IMPORTER, '--source', args.source, '--out', out],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        if proc.returncode != 0:
            print('FAILED: the importer exited with %d:' % proc.returncode)
            print(proc.stdout.decode('utf-8', errors='replace'))
            return 1

        generated = sorted(os.listdir(out))
        problems = []
        for name in generated:
            committed = os.path.join(args.data, name)
            if not os.path.isfile(committed):
                problems.append(['%s is generated but not committed' % name])
                continue
            with open(committed, 'rb') as a, open(os.path.join(out, name), 'rb') as b:
                if a.read() != b.read():
                    problems.append(describe_difference(name, committed, os.path.join(out, name)))
        stale = sorted(f for f in os.listdir(args.data)
                       if f.endswith('.txt') and f not in generated)
        for name in stale:
            problems.append(['%s is committed but no longer generated' % name])

    if problems:
        print('FAILED: %d of %d generated files do not match the committed data'
              % (len(problems), len(generated)))
        for p in problems:
            print('\n'.join(p))
        return 1
    print('OK: %d files re-imported byte for byte: %s' % (len(generated), ', '.join(generated)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
