// The printable form of a consultation's prescriptions: a JSON list of drugs becomes one line per
// drug; any other text, and a list that cannot be read, prints as stored.


function textOf(value: unknown): string {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
}

function lineOf(element: Record<string, unknown>): string {
  let instructions: string;
  if ('instructions' in element) instructions = textOf(element.instructions);
  else if ('notes' in element) instructions = textOf(element.notes);
  else instructions = [textOf(element.frequency), textOf(element.duration)].filter((part) => part !== '').join(' · ');
  return [textOf(element.drug), textOf(element.dose), instructions].filter((part) => part !== '').join(' — ');
}

export function formatPrescriptionsText(text: string | null | undefined): string {
  if (!text) return '';
  const trimmed = text.trim();
  if (!trimmed.startsWith('[')) return text;
  let list: unknown;
  try {
    list = JSON.parse(trimmed);
  } catch {
    return text;
  }
  if (!Array.isArray(list)) return text;
  const lines: string[] = [];
  for (const element of list) {
    if (element === null || typeof element !== 'object') return text;
    const line = lineOf(element as Record<string, unknown>);
    if (line !== '') lines.push(line);
  }
  return lines.join('\n');
}
