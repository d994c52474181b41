// A generated backup of this application's format, as large as asked: patients only, their rows
// written as the export writes them, one line each, with a medical history of the length given.
import { createWriteStream } from 'node:fs';
import { once } from 'node:events';

/** About 13 KB of medical history: 8,000 patients of it make a file of more than 100 MB. */
export const LONG_HISTORY = Array.from(
  { length: 190 },
  (_, i) => `Vizita ${i}: kollë e lehtë, temperaturë 37.${i % 10}°C, "pushim" dhe lëngje.`,
).join(' ');

function patientRow(i: number, history: string): string {
  return JSON.stringify({
    id: i + 1,
    first_name: `Pacient ${i}`,
    last_name: 'Madh',
    personal_number: `L${String(i).padStart(9, '0')}`,
    date_of_birth: '1980-01-01',
    gender: i % 2 ? 'female' : 'male',
    phone: '0690000000',
    city: 'Durrës',
    ...(history ? { medical_history: `${i} ${history}` } : {}),
    sync_id: `10000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
  });
}

/** Writes a backup of `patients` patients, each with `history` (none when empty), to `target`. */
export async function writeLargeBackup(target: string, patients: number, history: string): Promise<void> {
  const out = createWriteStream(target);
  const write = async (text: string) => {
    if (!out.write(text)) await once(out, 'drain');
  };
  await write('{"version": "5.0", "appVersion": "1.0.0", "exportedAt": "2024-05-01T10:00:00.000Z", "app": "sanvelora-v2", "data": {"patients": [\n');
  // Written a thousand rows at a time: a write per row costs more than the rows.
  for (let first = 0; first < patients; first += 1000) {
    const rows: string[] = [];
    for (let i = first; i < Math.min(patients, first + 1000); i++) rows.push(patientRow(i, history));
    await write(`${first ? ',\n' : ''}${rows.join(',\n')}`);
  }
  await write('\n], "sessions": []}}');
  out.end();
  await once(out, 'finish');
}
