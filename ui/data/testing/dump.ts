// A full text dump of a database: its schema objects, its schema version and every row of every
// table in row-id order. Two equal dumps mean nothing was changed, a rebuilt index included
// (rebuilding one bumps the schema version).
import type { Database, Row } from '../store/connection';

export async function dumpDatabase(db: Database): Promise<string> {
  const schema = await db.select<{ type: string; name: string; tbl_name: string; sql: string | null }>(
    'SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name',
  );
  const [version] = await db.select<{ schema_version: number }>('PRAGMA schema_version');
  const tables: Record<string, Row[]> = {};
  for (const object of schema) {
    if (object.type !== 'table') continue;
    const quoted = `"${object.name.replaceAll('"', '""')}"`;
    const [listed] = await db.select<{ wr: number }>('SELECT wr FROM pragma_table_list WHERE name = $1', [object.name]);
    // A table without row ids is read in its key's order.
    tables[object.name] = await db.select(`SELECT * FROM ${quoted}${listed?.wr ? '' : ' ORDER BY rowid'}`);
  }
  return JSON.stringify({ schema, schemaVersion: version.schema_version, tables }, null, 1);
}

/** Runs a script of statements separated by ";" at line ends (fixtures written as SQL text). */
export async function runScript(db: Database, script: string): Promise<void> {
  for (const statement of script.split(/;\s*\n/)) {
    if (statement.trim() !== '') await db.execute(statement);
  }
}
