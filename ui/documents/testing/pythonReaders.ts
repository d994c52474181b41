// A PDF file as Debian's pypdf and pdfminer.six read it, for the documents' outside checks.
import { execFileSync } from 'node:child_process';

/** The file as pypdf (strict) and pdfminer.six read it: the language its catalogue names, and
 *  pdfminer's text of every page. Debian's Python, which has both. */
export function pythonReaders(file: string): { language: string | null; text: string } {
  const script = [
    'import json, sys, pypdf',
    'from pdfminer.high_level import extract_text',
    'reader = pypdf.PdfReader(sys.argv[1], strict=True)',
    'language = reader.trailer["/Root"].get("/Lang")',
    'print(json.dumps({"language": None if language is None else str(language), "text": extract_text(sys.argv[1])}))',
  ].join('\n');
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, file], { encoding: 'utf8', maxBuffer: 64 << 20 }));
}
