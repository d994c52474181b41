#!/usr/bin/env python3
"""Collects the interface texts quoted in the design documents.

Reads every Markdown file of the design-document folder given on the command
line and writes, beside the translation resources:

  ui/i18n/resources/keys.json             the key catalogue, in resource order
  ui/i18n/resources/reference-texts.json  {key: {"sq": text, "en": text}} for
                                          every key and language that the
                                          documents quote a text for

A text is bound to a key where a document writes the key in backticks and
quotes the text right after it (`key` "text", `key` ("sq" / "en")), or where a
table row holds the key and the text sits in a column whose header names the
language. The language of a text comes from, in this order: the table header,
a label in the sentence ("Albanian", "English"), a paragraph that announces its
language, the text already known for the same key, and last a guess from the
words of the text (a pair whose words do not tell takes the order of the
nearest pair in the same document; a lone text counts as English, as the
documents quote English where they give one language only). Every guess is listed in the review report (--report FILE)
so that it can be checked by eye; tools/i18n/review.json records the
decisions taken after that check:

  "language"  {"key|text": "sq"|"en"|"both"}
                                       language of an unlabelled text ("both":
                                       one text given for the two languages)
  "ignore"    ["key|text", ...]        a quote that is not the key's text
  "choose"    {"key|lang": "text"}     the text kept where documents differ
  "extra"     [{"key", "lang", "text", "why"}]  (lang may be "both")
                                       texts the patterns cannot reach (given
                                       without quotation marks, or announced
                                       for several keys at once); each must
                                       occur verbatim in the documents

Texts are copied byte for byte. The script never invents a text: keys that
no document quotes stay out of reference-texts.json and are written by hand
in ui/i18n/resources/written-texts.json.

Usage: python3 tools/i18n/collect_texts.py DOCS_DIR [--report FILE]
Then: python3 tools/i18n/build_resources.py
"""

from __future__ import annotations

import collections
import glob
import json
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RESOURCES = os.path.join(REPO, 'ui', 'i18n', 'resources')
TOOLS = os.path.dirname(os.path.abspath(__file__))

# Inner straight quotation marks are hidden while a line is split into quoted
# texts, and put back afterwards.
INNER_QUOTE = '\u0001'

KEY_TOKEN = re.compile(r'`([A-Za-z0-9_.]+)`')


def read_docs(folder: str) -> list[tuple[str, list[str]]]:
    docs = []
    for path in sorted(glob.glob(os.path.join(folder, '*.md'))):
        with open(path, encoding='utf-8') as f:
            docs.append((os.path.basename(path), f.read().split('\n')))
    if not docs:
        sys.exit(f'no Markdown files in {folder}')
    return docs


# ---------------------------------------------------------------- catalogue

def read_catalogue(docs) -> tuple[list[str], list[list[str]]]:
    """The keys of the catalogue list ("Keys by group"), with their paths.

    A path keeps member names that contain dots whole, so that the resource
    tree can be built with the activity event types as single members.
    """
    for _, lines in docs:
        starts = [i for i, l in enumerate(lines) if l.startswith('Keys by group')]
        if not starts:
            continue
        keys, paths = [], []
        for line in lines[starts[0] + 1:]:
            if not line.startswith('- `'):
                if keys:
                    break
                continue
            m = re.match(r'- `(\w+)` \((\d+)\): (.*)\.$', line)
            if not m:
                sys.exit(f'unreadable catalogue line: {line}')
            group, count, body = m.group(1), int(m.group(2)), m.group(3)
            before = len(keys)
            for segment in body.split('; '):
                if ': ' in segment:
                    prefix, members = segment.split(': ', 1)
                    prefix_parts = [group] + prefix.split('.')
                else:
                    prefix_parts, members = [group], segment
                for member in members.split(', '):
                    member = member.strip()
                    paths.append(prefix_parts + [member])
                    keys.append('.'.join(prefix_parts + [member]))
            if len(keys) - before != count:
                sys.exit(f'group {group}: {len(keys) - before} keys listed, {count} announced')
        return keys, paths
    sys.exit('no key catalogue found')


# ------------------------------------------------------------- quoted texts

def hide_inner_quotes(line: str) -> str:
    """Rewrites the ways the documents show quotation marks inside a text."""
    # "A ", then `{{name}}` in straight double quotes, then " B"
    line = re.sub(r'", then `?([^`"]+?)`? in straight double quotes, then "',
                  lambda m: INNER_QUOTE + m.group(1) + INNER_QUOTE, line)
    # "A ", the name between straight double quotes, then ". B"
    line = re.sub(r'", (?:the name between straight double quotes|the quoted name), then "',
                  INNER_QUOTE + '{{name}}' + INNER_QUOTE, line)
    # "This will remove "{{name}}" from the visit."
    line = re.sub(r'(?<= )"(\{\{\w+\}\})"(?=[ .,])',
                  lambda m: INNER_QUOTE + m.group(1) + INNER_QUOTE, line)
    return line


def tokens(text: str):
    """Backticked names and quoted texts of a line, in order, with positions."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '`':
            j = text.find('`', i + 1)
            if j < 0:
                break
            out.append(('name', text[i + 1:j], i, j + 1))
            i = j + 1
        elif c == '"':
            j = text.find('"', i + 1)
            if j < 0:
                break
            out.append(('quote', text[i + 1:j].replace(INNER_QUOTE, '"'), i, j + 1))
            i = j + 1
        else:
            i += 1
    return out


LABEL_BEFORE = re.compile(r'^:? ?\(?(?:in (?:British )?)?(?:(English|Albanian)(?: text)?:? )?$')
BETWEEN_PAIR = re.compile(r'^ ?[/,;] ?(?:in )?(?:(English|Albanian):? )?$')
LANG_WORD = {'English': 'en', 'Albanian': 'sq'}


def prose_bindings(text: str, catalogue: set[str], paragraph_lang: str | None):
    """(key, [(text, lang or None, how)]) for each `key` followed by quotes."""
    toks = tokens(text)
    found = []
    for n, tok in enumerate(toks):
        if tok[0] != 'name' or tok[1] not in catalogue:
            continue
        texts = []
        end = tok[3]
        k = n + 1
        while k < len(toks) and toks[k][0] == 'quote':
            gap = text[end:toks[k][2]]
            rule = LABEL_BEFORE if not texts else BETWEEN_PAIR
            m = rule.match(gap)
            if not m:
                break
            label = LANG_WORD.get(m.group(1)) if m.group(1) else None
            texts.append([toks[k][1], label])
            end = toks[k][3]
            k += 1
            if len(texts) == 2:
                break
        if not texts:
            continue
        if len(texts) == 1:
            t, label = texts[0]
            if label:
                found.append((tok[1], [(t, label, 'labelled')]))
            elif paragraph_lang:
                found.append((tok[1], [(t, paragraph_lang, 'paragraph')]))
            else:
                found.append((tok[1], [(t, None, 'single')]))
        else:
            (t1, l1), (t2, l2) = texts
            if l1 and not l2:
                l2 = 'en' if l1 == 'sq' else 'sq'
            if l2 and not l1:
                l1 = 'en' if l2 == 'sq' else 'sq'
            how = 'labelled' if l1 else 'pair'
            found.append((tok[1], [(t1, l1, how), (t2, l2, how)]))
    return found


# ------------------------------------------------------------------ tables

def split_row(line: str) -> list[str]:
    cells = line.strip().strip('|').split('|')
    return [c.strip() for c in cells]


def column_kind(header: str):
    """What a table column holds, read from its header."""
    h = header.strip()
    has_en, has_sq = 'English' in h, 'Albanian' in h
    if has_en and has_sq:
        return 'en/sq' if h.index('English') < h.index('Albanian') else 'sq/en'
    if has_en and '"one" form' in h:
        return 'en-plural'
    if has_en:
        return 'en'
    if has_sq:
        return 'sq'
    low = h.lower()
    if 'prefix' in low:
        return 'prefix'
    if 'key' not in low and re.search(r'\btexts?\b', low):
        return 'text'
    return None


def table_bindings(cells: list[str], kinds: list, catalogue: set[str]):
    """(key, [(text, lang or None, how)]) for one table row.

    A cell naming several keys ("`a`, `b`, `c`") pairs them in order with the
    same number of texts in each language cell of the row.
    """
    found = []
    current: list[str] = []
    for cell, kind in zip(cells, kinds):
        names = [m.group(1) for m in KEY_TOKEN.finditer(cell) if m.group(1) in catalogue]
        quotes = [t[1] for t in tokens(cell) if t[0] == 'quote']
        if kind is None or names:
            # A cell that names keys binds its quotes inline, as prose does.
            found += prose_bindings(cell, catalogue, None)
            if names:
                current = names
            continue
        if not current or not quotes:
            continue
        if len(current) > 1:
            if len(quotes) != len(current) or kind not in ('en', 'sq'):
                sys.exit(f'cannot pair {len(current)} keys with the texts of: {cell}')
            found += [(k, [(q, kind, 'table')]) for k, q in zip(current, quotes)]
            continue
        key = current[0]
        if kind in ('en', 'sq'):
            found.append((key, [(q, kind, 'table') for q in quotes]))
        elif kind == 'en-plural':
            # "one" form / "_other" form; a key without a plural twin has one text
            found.append((key, [(quotes[0], 'en', 'table')]))
            if len(quotes) == 2:
                found.append((key + '_other', [(quotes[1], 'en', 'table')]))
        elif kind in ('en/sq', 'sq/en'):
            langs = kind.split('/')
            if len(quotes) != 2:
                sys.exit(f'two-language cell without two texts: {cell}')
            found.append((key, [(q, l, 'table') for q, l in zip(quotes, langs)]))
        elif kind == 'text':
            if len(quotes) == 2:
                found.append((key, [(q, None, 'pair') for q in quotes]))
            else:
                found.append((key, [(q, None, 'single') for q in quotes]))
    return found


# ---------------------------------------------------------------- language

WORD = re.compile(r"[^\W\d_]+", re.UNICODE)


class LanguageGuesser:
    """Tells Albanian from English by the words of the texts already labelled."""

    def __init__(self, labelled: list[tuple[str, str]]):
        self.words = {'sq': collections.Counter(), 'en': collections.Counter()}
        for text, lang in labelled:
            self.words[lang].update(self.split(text))

    @staticmethod
    def split(text: str) -> list[str]:
        return WORD.findall(re.sub(r'\{\{\w+\}\}', ' ', text).lower())

    def score(self, text: str) -> float:
        """Positive for Albanian, negative for English, 0 when nothing tells."""
        score = 2.0 * len(re.findall('[ëËçÇ]', text))
        for w in self.split(text):
            sq, en = self.words['sq'][w], self.words['en'][w]
            if sq != en:
                score += (sq - en) / (sq + en)
        return score

    def guess(self, text: str) -> str | None:
        s = self.score(text)
        return None if s == 0 else ('sq' if s > 0 else 'en')


# -------------------------------------------------------------------- main

def main() -> None:
    args = sys.argv[1:]
    report_path = None
    if len(args) == 3 and args[1] == '--report':
        report_path = args[2]
    elif len(args) != 1:
        sys.exit(__doc__)
    docs = read_docs(args[0])
    keys, paths = read_catalogue(docs)
    catalogue = set(keys)
    with open(os.path.join(TOOLS, 'review.json'), encoding='utf-8') as f:
        review = json.load(f)
    ignore = set(review.get('ignore', []))
    decided = review.get('language', {})
    choose = review.get('choose', {})

    # Every binding: [key, text, lang or None, how, where, partner text, position in pair]
    raw = []
    for name, lines in docs:
        header_kinds = None
        paragraph_lang = None
        prefix = ''
        for n, line in enumerate(lines, 1):
            where = f'{name}:{n}'
            if not line.strip():
                paragraph_lang = None
            if line.startswith('Albanian texts of'):
                paragraph_lang = 'sq'
            hidden = hide_inner_quotes(line)
            if line.startswith('|'):
                if n == 1 or not lines[n - 2].startswith('|'):
                    header_kinds = [column_kind(c) for c in split_row(line)]
                    continue
                if re.match(r'^\|[-| :]+\|$', line.strip()):
                    continue
                cells = split_row(hidden)
                kinds = header_kinds + [None] * (len(cells) - len(header_kinds))
                if kinds[0] == 'prefix':
                    # Key prefix | "value" | texts: the key is the prefix and the
                    # value; an empty prefix cell repeats the one above.
                    m = KEY_TOKEN.search(cells[0])
                    if m:
                        prefix = m.group(1)
                    value = next(t[1] for t in tokens(cells[1]) if t[0] == 'quote')
                    cells[0], cells[1] = f'`{prefix}{value}`', ''
                found = table_bindings(cells, kinds, catalogue)
            else:
                header_kinds = None
                found = prose_bindings(hidden, catalogue, paragraph_lang)
            for key, texts in found:
                for i, (text, lang, how) in enumerate(texts):
                    partner = texts[1 - i][0] if len(texts) == 2 else None
                    raw.append([key, text, lang, how, where, partner, i])

    for extra in review.get('extra', []):
        text = extra['text']
        if not any(text in line for _, lines in docs for line in lines):
            sys.exit(f'extra text not in the documents: {extra["key"]}: {text!r}')
        raw.append([extra['key'], text, extra['lang'], 'extra', 'review.json', None, 0])

    raw = [r for r in raw if f'{r[0]}|{r[1]}' not in ignore]

    # Languages known from labelled sources, to settle the unlabelled ones.
    known = collections.defaultdict(set)
    for key, text, lang, *_ in raw:
        if lang:
            known[(key, text)].add(lang)

    guesser = LanguageGuesser([(r[1], r[2]) for r in raw if r[2] in ('sq', 'en')])
    report = []
    # Where the words of a pair do not tell its languages apart, the pair
    # takes the order of the nearest pair of the same document that they do.
    pair_orders = collections.defaultdict(list)
    undecided_pairs = []
    for r in raw:
        key, text, lang, how, where, partner, pos = r
        if lang:
            if partner is not None and pos == 0:
                doc, line = where.rsplit(':', 1)
                pair_orders[doc].append((int(line), lang == 'en'))
            continue
        d = decided.get(f'{key}|{text}')
        if d:
            r[2] = d
            continue
        k = known.get((key, text))
        if k and len(k) == 1:
            r[2] = next(iter(k))
            continue
        if how == 'pair' and partner is not None:
            kp = known.get((key, partner))
            if kp and len(kp) == 1:
                r[2] = 'en' if next(iter(kp)) == 'sq' else 'sq'
                continue
            diff = guesser.score(text) - guesser.score(partner)
            if diff == 0:
                undecided_pairs.append(r)
                continue
            r[2] = 'sq' if diff > 0 else 'en'
            if pos == 0:
                doc, line = where.rsplit(':', 1)
                pair_orders[doc].append((int(line), r[2] == 'en'))
            report.append(f'GUESS pair   {where:16} {key} [{r[2]}] {text!r} / {partner!r}')
            continue
        # The documents quote the English text where they give one language
        # only; the guess is printed so that an Albanian text can be caught.
        r[2] = guesser.guess(text) or 'en'
        report.append(f'GUESS single {where:16} {key} [{r[2]}] {text!r}')
    for r in undecided_pairs:
        key, text, _, _, where, partner, pos = r
        doc, line = where.rsplit(':', 1)
        orders = pair_orders.get(doc)
        if not orders:
            continue
        _, en_first = min(orders, key=lambda o: abs(o[0] - int(line)))
        r[2] = 'en' if en_first == (pos == 0) else 'sq'
        report.append(f'GUESS order  {where:16} {key} [{r[2]}] {text!r} / {partner!r}')

    collected = collections.defaultdict(lambda: collections.defaultdict(dict))
    for key, text, lang, how, where, *_ in raw:
        if lang == 'both':
            langs = ['sq', 'en']
        else:
            langs = [lang]
        if lang is None:
            report.append(f'UNDECIDED {where} {key} {text!r}')
            continue
        if key not in catalogue:
            report.append(f'NOT IN CATALOGUE {where} {key} {text!r}')
            continue
        for lang in langs:
            collected[key][lang].setdefault(text, []).append(where)

    reference = {}
    for key in keys:
        entry = {}
        for lang in ('sq', 'en'):
            texts = collected.get(key, {}).get(lang, {})
            if not texts:
                continue
            if len(texts) > 1:
                pick = choose.get(f'{key}|{lang}')
                if pick not in texts:
                    report.append(f'CONFLICT {key} [{lang}]')
                    for t, w in texts.items():
                        report.append(f'    {t!r}  <- {", ".join(w)}')
                    continue
                entry[lang] = pick
            else:
                entry[lang] = next(iter(texts))
        if entry:
            reference[key] = entry

    missing = [f'{k} [{l}]' for k in keys for l in ('sq', 'en') if l not in reference.get(k, {})]
    report.append(f'{len(missing)} key/language pairs without a quoted text:')
    report += ['    ' + m for m in missing]

    os.makedirs(RESOURCES, exist_ok=True)
    write_json(os.path.join(RESOURCES, 'keys.json'), keys)
    write_json(os.path.join(TOOLS, 'key-paths.json'), paths)
    write_json(os.path.join(RESOURCES, 'reference-texts.json'), reference)
    if report_path:
        with open(report_path, 'w', encoding='utf-8') as f:
            f.write('\n'.join(report) + '\n')
    conflicts = sum(1 for l in report if l.startswith('CONFLICT'))
    print(f'{len(keys)} keys, {len(reference)} with a quoted text, '
          f'{len(missing)} key/language pairs to write, {conflicts} conflicts')


def write_json(path: str, value) -> None:
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(value, f, ensure_ascii=False, indent=2)
        f.write('\n')


if __name__ == '__main__':
    main()
