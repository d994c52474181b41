// The rows of each table in a saved backup file, read in pieces as the import's check reads it: a
// file of any size, never whole in memory.
import { createReadStream } from 'node:fs';
import { JsonScanner } from '../backup/jsonScan';

export async function countBackupRows(file: string): Promise<Record<string, number>> {
  const counts: Record<string, number> = {};
  const scanner = JsonScanner.forFile({
    listBegins: (key) => {
      counts[key] = 0;
      return true;
    },
    rows: (key, rows) => {
      counts[key] += rows.length;
    },
  });
  for await (const piece of createReadStream(file, { highWaterMark: 4 << 20 })) scanner.push(piece as Buffer);
  scanner.end();
  return counts;
}
