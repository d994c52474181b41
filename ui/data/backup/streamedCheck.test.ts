import { afterEach, describe, expect, it, vi } from 'vitest';
import { bytesReader } from '../fixtures/backup/fileBytes';
import { olderBackupFile } from '../fixtures/backup/olderFile';
import { type BackupCheck, checkBackupText } from './checkBackupText';
import { checkBackupBytes, readList, type StreamedCheck } from './streamedCheck';

afterEach(() => {
  vi.restoreAllMocks();
});

/** The two checks' answers in one shape: the refusal, or the counts of the file that passed. */
function answerOf(check: BackupCheck | StreamedCheck): unknown {
  if (!check.ok) return check;
  if ('backup' in check) {
    const { data } = check.backup;
    return { ok: true, version: check.version, exportedAt: check.backup.exportedAt, patients: data.patients?.length ?? 0, sessions: data.sessions?.length ?? 0 };
  }
  return { ok: true, version: check.version, ...check.summary };
}

async function bothAnswers(text: string, pieceBytes: number, batchBytes: number): Promise<[unknown, unknown]> {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  // The whole text as the file's bytes decode: a leading byte-order mark is dropped.
  const whole = answerOf(checkBackupText(new TextDecoder().decode(new TextEncoder().encode(text))));
  const inPieces = answerOf(await checkBackupBytes(bytesReader(text), { pieceBytes, batchBytes }));
  return [inPieces, whole];
}

// A small file with what the reading must not stumble on: escaped quotes and backslashes, text
// beyond ASCII, nested values, empty lists and objects, numbers in every form, members outside
// the tables, whitespace of every kind JSON allows.
const SMALL = [
  '\uFEFF{ "app":"sanvelora-v2",\t"version" : "5.0",\r\n "exportedAt":"2024-05-01T10:00:00.000Z", "extra": {"a": [1, {"b": "}]"}]},',
  '"data": {"patients": [ {"id":1,"first_name":"Ëra \\"e\\" Çela\\\\","city":"Fier 🏔","phone":-1.5e3},',
  '{"id":2,"first_name":"\\u00cbra","notes_legacy":{"x":[[],{}]}} ] ,"unknown_member":[[1,2],[3]], "sessions":[],',
  '"session_services":[{"id":1,"session_id":1,"name":"K","form_data":{"plan":"a,b]}"}}], "services": null } }\n',
].join('');

describe('a file read in pieces is checked as its whole text is', () => {
  it.each([1, 2, 3, 7, 64])('with pieces of %i bytes, cut into batches anywhere', async (pieceBytes) => {
    for (const batchBytes of [1, 5, 1 << 20]) {
      const [inPieces, whole] = await bothAnswers(SMALL, pieceBytes, batchBytes);
      expect(inPieces).toEqual(whole);
    }
    expect(answerOf(checkBackupText(SMALL.slice(1)))).toMatchObject({ ok: true, patients: 2 });
  });

  it('answers as the whole text for the file cut off after every one of its bytes', async () => {
    const bytes = new TextEncoder().encode(SMALL);
    const decoder = new TextDecoder();
    for (let length = 0; length < bytes.length; length++) {
      const text = decoder.decode(bytes.subarray(0, length));
      const [inPieces, whole] = await bothAnswers(text, 5, 3);
      expect(inPieces, `the first ${length} bytes`).toEqual(whole);
    }
  });

  const tagged = (data: string, head = '"app":"sanvelora-v2","version":"5.0"') => `{${head},"data":${data}}`;
  const patient = '{"id":1,"first_name":"Era"}';
  it.each([
    ['a comma after the last row', tagged(`{"patients":[${patient},]}`)],
    ['a comma before the first row', tagged(`{"patients":[,${patient}]}`)],
    ['two commas between rows', tagged(`{"patients":[${patient},,${patient}]}`)],
    ['a comma after the last member', tagged('{"patients":[],}')],
    ['a member without its colon', tagged('{"patients" []}')],
    ['a key that is not text', tagged('{patients:[]}')],
    ['a list closed by a brace', tagged('{"patients":[}')],
    ['an object closed by a bracket', tagged('{"patients":[]]')],
    ['text after the object', `${tagged('{"patients":[]}')} x`],
    ['a second object after the first', `${tagged('{"patients":[]}')}{}`],
    ['a byte-order mark after a comma', tagged(`{"patients":[${patient},\uFEFF${patient}]}`)],
    ['a byte-order mark at the start', `\uFEFF${tagged('{"patients":[]}')}`],
    ['a form feed as whitespace', tagged('{"patients":\f[]}')],
    ['a line break inside a text', tagged('{"patients":[{"id":1,"city":"a\nb"}]}')],
    ['a number written with a leading zero', tagged('{"patients":[{"id":01}]}')],
    ['the data as a list', tagged('[1,2]')],
    ['the data as text', tagged('"rows"')],
    ['the data given twice, an object last', `{"app":"sanvelora-v2","version":"5.0","data":"rows","data":{"patients":[]}}`],
    ['the data given twice, text last', `{"app":"sanvelora-v2","version":"5.0","data":{"patients":[]},"data":"rows"}`],
    ['a table given twice, the faulty rows first', tagged(`{"patients":[{"id":1,"city":["Fier"]}],"patients":[${patient}]}`)],
    ['a table given twice, the faulty rows last', tagged(`{"patients":[${patient}],"patients":[{"id":1,"city":["Fier"]}]}`)],
    ['a table given as a list, then as null', tagged(`{"patients":[{"id":1,"city":["Fier"]}],"patients":null}`)],
    ['a table given as an object', tagged('{"patients":{"id":1}}')],
    ['the version after the data, of an older release', tagged(`{"patients":[${patient}],"sessions":[{"id":1,"status":"checked_out","checked_in_at":{"x":1}}]}`, '"app":"sanvelora-v2"') .replace(/}$/, ',"version":"3.1"}')],
    ['the version given twice', tagged(`{"patients":[${patient}]}`, '"app":"sanvelora-v2","version":"5.0"').replace(/}$/, ',"version":"6.0"}')],
    ['the tag given twice, another last', tagged('{"patients":[]}').replace(/}$/, ',"app":"other"}')],
    ['a nested list as the top object', '[[1],[2,[3]]]'],
    ['a file of only whitespace', ' \n\t '],
    ['an empty file', ''],
    ['bytes that are not UTF-8 inside a text', tagged(`{"patients":[{"id":1,"city":"F\u00ffier"}]}`)],
  ])('%s', async (_, text) => {
    const [inPieces, whole] = await bothAnswers(text, 4, 2);
    expect(inPieces).toEqual(whole);
  });

  it('reads bytes that are not UTF-8 as the whole text does: each a replacement character', async () => {
    const head = new TextEncoder().encode('{"app":"sanvelora-v2","version":"5.0","data":{"patients":[{"id":1,"city":"F');
    const tail = new TextEncoder().encode('ier"}]}}');
    const bytes = new Uint8Array([...head, 0xc3, 0xff, 0xe2, 0x82, ...tail]);
    const rows: unknown[] = [];
    const check = await checkBackupBytes(bytesReader(bytes), { pieceBytes: 3, batchBytes: 1 });
    expect(check.ok).toBe(true);
    if (!check.ok) return;
    await readList(bytesReader(bytes), check.plan.lists.patients!, (batch) => void rows.push(...batch), { pieceBytes: 2 });
    expect(rows).toEqual([JSON.parse(new TextDecoder().decode(bytes)).data.patients[0]]);
  });
});

describe('what the check keeps of a file', () => {
  it('counts the rows the import meets after the upgrade, and reads no piece larger than asked', async () => {
    const text = JSON.stringify(olderBackupFile());
    const reader = bytesReader(text);
    const check = await checkBackupBytes(reader, { pieceBytes: 256, batchBytes: 100 });
    const whole = checkBackupText(text);
    if (!check.ok || !whole.ok) throw new Error('the file was refused');
    for (const [table, count] of Object.entries(check.plan.counts)) {
      expect(count, table).toBe((whole.backup.data as Record<string, unknown[] | undefined>)[table]?.length ?? 0);
    }
    expect(check.plan.counts.patient_guardians).toBeGreaterThan(0);
    expect(check.plan.counts.general_consultation_service).toBeGreaterThan(0);
    expect(reader.reads.every(([from, to]) => to - from <= 256)).toBe(true);
    // The file once, and its patients again for the guardians their parent names become.
    const patients = check.plan.lists.patients!;
    expect(reader.reads.reduce((sum, [from, to]) => sum + to - from, 0)).toBe(reader.size + patients.to - patients.from);
  });

  it('tells how far it has read, up to the whole file', async () => {
    const text = `{"app":"sanvelora-v2","version":"5.0","data":{"patients":[${'{"id":1},'.repeat(1000)}{"id":2}]}}`;
    const seen: Array<[number, number]> = [];
    await checkBackupBytes(bytesReader(text), { pieceBytes: 1000, onProgress: (read, total) => seen.push([read, total]) });
    expect(seen.at(-1)).toEqual([text.length, text.length]);
    expect(seen.every(([read], i) => i === 0 || read > seen[i - 1][0])).toBe(true);
  });
});
