"""Unit tests of the importer's GP build-up table (data/import/gp_buildup.py).

    python3 -m unittest tests/importer_gp_buildup_test.py   (from the repository root)

Small hand-made parameter files: materials tied to their coefficient rows,
records in row order, and the faults that must stop the import.
"""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, 'data', 'import'))

import gp_buildup   # noqa: E402

HEADER = 'material,z,energy_MeV,b,c,a,X,d\n'


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, gp_buildup.GP_FILE), 'w', encoding='utf-8') as f:
            f.write(HEADER + text)
        return gp_buildup.GpParameters(folder)


class GpParametersTest(unittest.TestCase):
    def test_rows_of_elements_and_mixtures_in_row_order(self):
        gp = read('water,,1,2.103,1.441,-0.089,14.22,0.0378\n'
                  'lead,82,0.6,1.269,0.685,0.089,13.78,-0.044\n'
                  'lead,82,1,1.367,0.811,0.051,13.67,-0.0283\n'
                  'air,,1,2.102,1.428,-0.086,14.35,0.0344\n')
        records = gp.records()
        self.assertEqual([r[0] for r in records], [82, 82, 122, 154])
        self.assertEqual(records[0], (82, '0.6', '1.269', '0.685', '0.089', '13.78', '-0.044', 'lead'))

    def test_faults_stop_the_import(self):
        for text, words in [
            ('lead,82,1,1.367,0.811,0.051,13.67,-0.0283\nlead,82,0.6,1.269,0.685,0.089,13.78,-0.044\n',
             'not strictly ascending'),
            ('glass,,1,2,1,0,14,0\n', 'no coefficient row'),
            ('unobtainium,120,1,2,1,0,14,0\n', 'out of range'),
            ('lead,82,1,0.5,0.811,0.051,13.67,-0.0283\n', 'out of range'),
        ]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(gp_buildup.BuildupDataError, words):
                    read(text)


if __name__ == '__main__':
    unittest.main()
