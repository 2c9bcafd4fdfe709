"""Writing the committed data tables: plain text, '#' comments, one record per line.

Fields are separated by single spaces.  Doubles are written as Python's
repr(float), the shortest text that reads back to the same double, so the
build's table generator reconstructs every value bit for bit.  Integers are
written as plain integers.  Lines end in LF and files are UTF-8, whatever the
platform, so that a re-import gives byte-identical files.
"""

import math


def real(x):
    """Shortest round-trip text of a double; refuses NaN and infinities."""
    x = float(x)
    if not math.isfinite(x):
        raise ValueError('non-finite value %r in a table' % x)
    if x == 0.0:
        x = 0.0  # never write '-0.0'
    return repr(x)


def field_text(value):
    if isinstance(value, bool):
        raise TypeError('boolean in a table')
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return real(value)
    text = str(value)
    if not text or any(c.isspace() for c in text):
        raise ValueError('text field %r is empty or holds white space' % text)
    return text


def write_table(path, comments, records):
    """Write comment lines (without '#') and records (sequences of fields)."""
    out = []
    for c in comments:
        out.append(('# ' + c).rstrip() + '\n')
    for rec in records:
        if isinstance(rec, str):
            out.append(rec + '\n')
        else:
            out.append(' '.join(field_text(v) for v in rec) + '\n')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(''.join(out))


def write_text(path, text):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


def markdown_table(header, rows):
    """A Markdown table for data/README.md: a header line, its rule, one line per row."""
    out = ['| ' + ' | '.join(header) + ' |', '|' + '|'.join('---' for _ in header) + '|']
    out += ['| ' + ' | '.join(str(c) for c in r) + ' |' for r in rows]
    return '\n'.join(out)
