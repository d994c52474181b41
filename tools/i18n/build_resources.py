#!/usr/bin/env python3
"""Builds the Albanian and English translation resources.

Merges, for every key of ui/i18n/resources/keys.json and in its order:
  - the texts quoted in the design documents (reference-texts.json, made by
    collect_texts.py), and
  - the texts written for this application where the documents quote none
    (written-texts.json),
into the trees ui/i18n/resources/sq.json and ui/i18n/resources/en.json.

Refuses to write anything when a key or language has no text or two, when a
text is empty, or when the two languages of a key carry different
placeholders. Texts are written unchanged (no escaping beyond JSON's own).

Usage: python3 tools/i18n/build_resources.py
"""

from __future__ import annotations

import json
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RESOURCES = os.path.join(REPO, 'ui', 'i18n', 'resources')
TOOLS = os.path.dirname(os.path.abspath(__file__))
LANGUAGES = ('sq', 'en')
PLACEHOLDER = re.compile(r'\{\{\s*(\w+)\s*\}\}')


def load(path: str):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def main() -> None:
    keys = load(os.path.join(RESOURCES, 'keys.json'))
    paths = load(os.path.join(TOOLS, 'key-paths.json'))
    reference = load(os.path.join(RESOURCES, 'reference-texts.json'))
    written = load(os.path.join(RESOURCES, 'written-texts.json'))

    problems = []
    if ['.'.join(p) for p in paths] != keys:
        problems.append('key-paths.json does not match keys.json')
    for key in set(reference) | set(written):
        if key not in keys:
            problems.append(f'{key}: not a catalogue key')

    trees = {lang: {} for lang in LANGUAGES}
    for key, path in zip(keys, paths):
        texts = {}
        for lang in LANGUAGES:
            quoted = reference.get(key, {}).get(lang)
            own = written.get(key, {}).get(lang)
            if quoted is not None and own is not None:
                problems.append(f'{key} [{lang}]: both quoted and written')
            text = quoted if quoted is not None else own
            if not text:
                problems.append(f'{key} [{lang}]: no text')
                continue
            texts[lang] = text
            insert(trees[lang], path, text, problems)
        if len(texts) == 2:
            a, b = (set(PLACEHOLDER.findall(texts[l])) for l in LANGUAGES)
            if a != b:
                problems.append(f'{key}: placeholders differ, sq {sorted(a)} en {sorted(b)}')

    if problems:
        sys.exit('\n'.join(problems))
    for lang in LANGUAGES:
        with open(os.path.join(RESOURCES, f'{lang}.json'), 'w', encoding='utf-8') as f:
            json.dump(trees[lang], f, ensure_ascii=False, indent=2)
            f.write('\n')
    print(f'{len(keys)} keys written in {", ".join(LANGUAGES)}')


def insert(tree: dict, path: list[str], text: str, problems: list[str]) -> None:
    """Puts a text at its path; records of a group must not be split apart."""
    node = tree
    for name in path[:-1]:
        child = node.setdefault(name, {})
        if not isinstance(child, dict):
            problems.append(f'{".".join(path)}: {name} is a text, not a record')
            return
        if list(node)[-1] != name:
            problems.append(f'{".".join(path)}: record {name} would be split')
        node = child
    if path[-1] in node:
        problems.append(f'{".".join(path)}: listed twice')
    node[path[-1]] = text


if __name__ == '__main__':
    main()
