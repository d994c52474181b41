#!/usr/bin/env python3
"""Extracts the growth reference tables from the design documents.

Reads the Markdown files of the design-document folder (or the one file) given
on the command line, finds the three percentile tables by their titles
("Weight-for-age (kg):", "Length/height-for-age (cm):", "Head
circumference-for-age (cm):"), and writes them to
ui/pediatric/fixtures/growth-reference-tables.json as

  {metric: {"male": [{"ageMonths", "p3", "p50", "p97"}, ...], "female": [...]}}

in table order. The unit test of the reference data compares the program's
constant tables with this file, value for value.

Usage: python3 tools/growth_references/extract_tables.py DOCS_DIR_OR_FILE
"""

from __future__ import annotations

import glob
import json
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(REPO, 'ui', 'pediatric', 'fixtures', 'growth-reference-tables.json')

TITLES = {
    'weight': 'Weight-for-age (kg):',
    'length': 'Length/height-for-age (cm):',
    'headCircumference': 'Head circumference-for-age (cm):',
}
HEADER = ['Age (months)', 'Boys P3', 'Boys P50', 'Boys P97', 'Girls P3', 'Girls P50', 'Girls P97']
NUMBER = re.compile(r'^\d+(\.\d+)?$')


def cells(line: str) -> list[str]:
    return [cell.strip() for cell in line.strip().strip('|').split('|')]


def number(text: str) -> int | float:
    if not NUMBER.match(text):
        raise ValueError(f'not a plain number: {text!r}')
    value = float(text)
    return int(value) if value.is_integer() else value


def read_table(lines: list[str], start: int) -> dict[str, list[dict]]:
    """The table whose header follows the title line at `start`."""
    at = start + 1
    while at < len(lines) and not lines[at].strip():
        at += 1
    if cells(lines[at]) != HEADER:
        raise ValueError(f'unexpected table header after line {start + 1}: {lines[at]!r}')
    at += 2  # the header and its rule
    boys: list[dict] = []
    girls: list[dict] = []
    while at < len(lines) and lines[at].strip().startswith('|'):
        age, b3, b50, b97, g3, g50, g97 = (number(cell) for cell in cells(lines[at]))
        if not isinstance(age, int):
            raise ValueError(f'age is not a whole number of months: {age}')
        boys.append({'ageMonths': age, 'p3': b3, 'p50': b50, 'p97': b97})
        girls.append({'ageMonths': age, 'p3': g3, 'p50': g50, 'p97': g97})
        at += 1
    return {'male': boys, 'female': girls}


def render(tables: dict[str, dict]) -> str:
    """The JSON text, one table row a line."""
    metrics = []
    for metric, sexes in tables.items():
        groups = []
        for sex, rows in sexes.items():
            body = ',\n'.join(f'      {json.dumps(row)}' for row in rows)
            groups.append(f'    "{sex}": [\n{body}\n    ]')
        metrics.append(f'  "{metric}": {{\n' + ',\n'.join(groups) + '\n  }')
    return '{\n' + ',\n'.join(metrics) + '\n}\n'


def main() -> None:
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source = sys.argv[1]
    files = sorted(glob.glob(os.path.join(source, '*.md'))) if os.path.isdir(source) else [source]
    tables: dict[str, dict] = {}
    for path in files:
        with open(path, encoding='utf-8') as f:
            lines = f.read().splitlines()
        for index, line in enumerate(lines):
            for metric, title in TITLES.items():
                if line.strip() == title:
                    if metric in tables:
                        sys.exit(f'the table {title} is given twice')
                    tables[metric] = read_table(lines, index)
    missing = [title for metric, title in TITLES.items() if metric not in tables]
    if missing:
        sys.exit(f'tables not found: {", ".join(missing)}')
    ordered = {metric: tables[metric] for metric in TITLES}
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write(render(ordered))
    count = sum(len(rows) * 3 for metric in ordered.values() for rows in metric.values())
    print(f'wrote {os.path.relpath(OUT, REPO)}: {count} values')


if __name__ == '__main__':
    main()
