import { describe, expect, it } from 'vitest';
import en from './resources/en.json';
import keys from './resources/keys.json';
import referenceTexts from './resources/reference-texts.json';
import sq from './resources/sq.json';
import writtenTexts from './resources/written-texts.json';

// The resources are checked against two committed companions: the texts quoted in the design
// documents (reference-texts.json, collected by tools/i18n/collect_texts.py) and the texts written
// for this application where the documents quote none (written-texts.json).

type Language = 'sq' | 'en';
type Texts = Partial<Record<Language, string>>;

const resources: Record<Language, unknown> = { sq, en };
const languages: Language[] = ['sq', 'en'];
const reference = referenceTexts as Record<string, Texts>;
const written = writtenTexts as Record<string, Texts>;

/** [key, text] pairs in resource order; a leaf that is not a text is reported as an error. */
function flatten(tree: unknown, prefix = ''): Array<[string, string]> {
  if (typeof tree !== 'object' || tree === null || Array.isArray(tree)) {
    throw new Error(`${prefix || 'resource'} is not a record`);
  }
  return Object.entries(tree).flatMap(([name, value]): Array<[string, string]> => {
    const key = prefix ? `${prefix}.${name}` : name;
    return typeof value === 'string' ? [[key, value]] : flatten(value, key);
  });
}

const flat = {
  sq: new Map(flatten(sq)),
  en: new Map(flatten(en)),
};

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{(.*?)\}\}/g)].map((m) => m[1]).sort();
}

describe('translation resources', () => {
  it.each(languages)('the %s resource holds exactly the catalogue keys, in catalogue order', (lang) => {
    expect(flatten(resources[lang]).map(([key]) => key)).toEqual(keys);
  });

  it.each(languages)('no %s text is empty', (lang) => {
    const empty = [...flat[lang]].filter(([, text]) => text.trim() === '').map(([key]) => key);
    expect(empty).toEqual([]);
  });

  it('each key carries the same placeholders in both languages, each a plain {{name}}', () => {
    for (const key of keys) {
      const sqNames = placeholders(flat.sq.get(key) ?? '');
      const enNames = placeholders(flat.en.get(key) ?? '');
      expect(enNames, key).toEqual(sqNames);
      for (const name of sqNames) expect(name, key).toMatch(/^\w+$/);
    }
  });

  it('every plural variant has its base key, and the Albanian pair reads the same', () => {
    const plurals = keys.filter((key) => key.endsWith('_other'));
    expect(plurals.length).toBeGreaterThan(0);
    for (const key of plurals) {
      const base = key.slice(0, -'_other'.length);
      expect(keys, key).toContain(base);
      expect(placeholders(flat.en.get(base)!), key).toContain('count');
      expect(flat.sq.get(key), key).toBe(flat.sq.get(base));
    }
  });

  it('every text quoted in the design documents stands in the resources unchanged', () => {
    const differing: string[] = [];
    for (const [key, texts] of Object.entries(reference)) {
      for (const lang of languages) {
        const quoted = texts[lang];
        if (quoted !== undefined && flat[lang].get(key) !== quoted) differing.push(`${key} [${lang}]`);
      }
    }
    expect(differing).toEqual([]);
  });

  it('every text without a quoted one is listed as written, with the text the resource holds', () => {
    const unlisted: string[] = [];
    const doubly: string[] = [];
    for (const key of keys) {
      for (const lang of languages) {
        const quoted = reference[key]?.[lang];
        const own = written[key]?.[lang];
        if (quoted === undefined && own !== flat[lang].get(key)) unlisted.push(`${key} [${lang}]`);
        if (quoted !== undefined && own !== undefined) doubly.push(`${key} [${lang}]`);
      }
    }
    expect(unlisted).toEqual([]);
    expect(doubly).toEqual([]);
    expect(Object.keys(written).filter((key) => !flat.en.has(key))).toEqual([]);
  });
});
